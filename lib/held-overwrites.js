'use strict';
// The overwrites of `quillet/utf16` instances that their class holds back, to hand them to the
// engine in one call (a native call costs more than the edit it makes). Only an overwrite the
// engine cannot refuse is held back, so that holding it changes nothing a caller sees: every
// member but such an overwrite first makes the held ones, in the order they came, and a refusal
// is still thrown by the call that caused it.
//
// The engine refuses an overwrite of [start, end) with start < end, both in the original, only
// where a position falls between the halves of a surrogate pair or strictly inside text an
// earlier edit replaced (a replaced chunk is never cut). An instance's `frontier` is a UTF-16
// index of the original at or past the end of every range an edit replaced: overwrites, removes
// and what the instance was cloned from bound it; trims, moves and replace, whose ranges the
// class does not follow, make it Infinity, and nothing is held back from then on. Inserts and
// indent replace no range. So an overwrite that starts at or past the frontier, with integer
// positions and no surrogate pair split, is held back.
//
// The class holds the overwrites of one instance at a time, in one batch it keeps: a build tool
// edits one file's object, then reads it, so the batch is made once and reused. An overwrite held
// for another instance first makes those held for the one before. What is still held when the
// running task ends is made then, in a microtask, so that the batch never keeps a dropped
// instance from its collector past that.

const { CONTENT_ONLY, STORE_NAME, OverwriteBatch } = require('./overwrite-batch.js');

// Overwrites held back at most: a longer run is made in batches of this many, which bounds what
// the batch holds (16 bytes an overwrite, its content aside).
const MOST_HELD = 4096;

// Whether `index` falls between the halves of a surrogate pair of `original`, or may: the unit
// there is a second half.
function maySplitPair(original, index) {
  return (original.charCodeAt(index) & 0xfc00) === 0xdc00;
}

function defineHeldOverwrites(native, done) {
  let batch;
  // The instance whose overwrites the batch holds, null while it holds none.
  let holder = null;

  // Makes the held overwrites. The batch is emptied first, so that a refusal (which none should
  // be) leaves nothing held.
  function makeHeld() {
    const { handle } = holder;
    holder = null;
    const [numbers, contents] = batch.packed();
    batch.clear();
    if (numbers.length === 4) {
      const [start, end, , flags] = numbers;
      const contentOnly = (flags & CONTENT_ONLY) !== 0;
      done(native.overwrite(handle, start, end, contents, contentOnly, (flags & STORE_NAME) !== 0));
    } else {
      done(native.overwriteBatch(handle, numbers, contents));
    }
  }

  const makeLeftHeld = () => {
    if (holder !== null) makeHeld();
  };

  return class HeldOverwrites {
    constructor(handle, original, frontier) {
      this.handle = handle;
      this.original = original;
      this.frontier = frontier;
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
      if (holder !== this) {
        if (holder !== null) makeHeld();
        batch ??= new OverwriteBatch(MOST_HELD);
        holder = this;
        queueMicrotask(makeLeftHeld);
      }
      batch.add(start, end, content, (contentOnly ? CONTENT_ONLY : 0) | (storeName ? STORE_NAME : 0));
      this.frontier = end;
      if (batch.size === MOST_HELD) makeHeld();
      return true;
    }

    // The native handle, once the overwrites held back for the instance are made.
    flushed() {
      if (holder === this) makeHeld();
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
