'use strict';
// The overwrites of one `quillet/utf16` instance that its class holds back, to hand them to the
// engine in one call (a native call costs more than the edit it makes). Only an overwrite the
// engine cannot refuse is held back, so that holding it changes nothing a caller sees: every
// member but such an overwrite first makes the held ones, in the order they came, and a refusal
// is still thrown by the call that caused it.
//
// The engine refuses an overwrite of [start, end) with start < end, both in the original, only
// where a position falls between the halves of a surrogate pair or strictly inside text an
// earlier edit replaced (a replaced chunk is never cut). `frontier` is a UTF-16 index of the
// original at or past the end of every range an edit replaced: overwrites, removes and what the
// instance was cloned from bound it; trims, moves and replace, whose ranges the class does not
// follow, make it Infinity, and nothing is held back from then on. Inserts and indent replace no
// range. So an overwrite that starts at or past the frontier, with integer positions and no
// surrogate pair split, is held back.

const { CONTENT_ONLY, STORE_NAME, OverwriteBatch } = require('./overwrite_batch.js');

// Overwrites held back at most: a longer run is made in batches of this many, which bounds what
// the batch holds (some 24 bytes an overwrite, its content aside).
const MOST_HELD = 4096;

// Whether `index` falls between the halves of a surrogate pair of `original`, or may: the unit
// there is a second half.
function maySplitPair(original, index) {
  return (original.charCodeAt(index) & 0xfc00) === 0xdc00;
}

function defineHeldOverwrites(native, done) {
  return class HeldOverwrites {
    constructor(handle, original, frontier) {
      this.handle = handle;
      this.original = original;
      this.frontier = frontier;
      this.batch = new OverwriteBatch();
    }

    // Holds back the overwrite if the engine cannot refuse it; says whether it did.
    held(start, end, content, contentOnly, storeName) {
      if (
        !(start >= this.frontier && end > start && end <= this.original.length) ||
        start >>> 0 !== start ||
        end >>> 0 !== end ||
        maySplitPair(this.original, start) ||
        maySplitPair(this.original, end)
      ) {
        return false;
      }
      this.batch.add(start, end, content, (contentOnly ? CONTENT_ONLY : 0) | (storeName ? STORE_NAME : 0));
      this.frontier = end;
      if (this.batch.size === MOST_HELD) this.flushed();
      return true;
    }

    // The native handle, once the overwrites held back are made.
    flushed() {
      const batch = this.batch;
      if (batch.size === 0) return this.handle;
      this.batch = new OverwriteBatch();
      if (batch.size === 1) {
        const [start, end, , flags] = batch.numbers;
        const contentOnly = (flags & CONTENT_ONLY) !== 0;
        done(native.overwrite(this.handle, start, end, batch.contents[0], contentOnly, (flags & STORE_NAME) !== 0));
      } else {
        const [numbers, contents] = batch.packed();
        done(native.overwriteBatch(this.handle, numbers, contents));
      }
      return this.handle;
    }

    // After an edit made at once that replaced [start, end), or a range the class does not follow
    // where either is not a position of the original.
    replaced(start, end) {
      const bounded = start >>> 0 === start && end >>> 0 === end && start <= end;
      this.frontier = bounded ? Math.max(this.frontier, end) : Infinity;
    }

    // After an edit whose replaced ranges the class does not follow.
    replacedAnywhere() {
      this.frontier = Infinity;
    }
  };
}

module.exports = { defineHeldOverwrites };
