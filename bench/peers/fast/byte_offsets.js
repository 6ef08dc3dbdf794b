'use strict';
// Byte offsets of a text's UTF-8 form turned into indices of the JavaScript string (UTF-16 code
// units). An ASCII text needs nothing: offset and index agree. Otherwise the non-ASCII
// characters are listed in rising order with their byte ranges and the units of difference
// they add, and an offset is found by a binary search among them.

const NON_ASCII = /[^\x00-\x7f]/gu;

// Index of an offset that falls inside a character: no string index stands for it.
const INSIDE_CHARACTER = -1;

class ByteOffsets {
  constructor(text) {
    this.units = text.length;
    // Byte offset where each non-ASCII character starts, and where it ends.
    const starts = [];
    const ends = [];
    // Bytes less code units up to the end of each non-ASCII character.
    const excess = [];
    let extra = 0;
    for (const match of text.matchAll(NON_ASCII)) {
      const codePoint = match[0].codePointAt(0);
      const bytes = codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
      const start = match.index + extra;
      extra += bytes - match[0].length;
      starts.push(start);
      ends.push(start + bytes);
      excess.push(extra);
    }
    this.byteLength = text.length + extra;
    this.starts = Int32Array.from(starts);
    this.ends = Int32Array.from(ends);
    this.excess = Int32Array.from(excess);
  }

  // The string index of a byte offset from 0 up; INSIDE_CHARACTER for an offset within a
  // character. Offsets at or past the end keep their order: the end itself gives the string's
  // length, any later offset one more (never a chunk boundary).
  index(offset) {
    if (offset >= this.byteLength) return offset === this.byteLength ? this.units : this.units + 1;
    const starts = this.starts;
    // The number of non-ASCII characters that start before the offset.
    let low = 0;
    let high = starts.length;
    while (low < high) {
      const middle = (low + high) >>> 1;
      if (starts[middle] < offset) low = middle + 1;
      else high = middle;
    }
    if (low === 0) return offset;
    if (offset < this.ends[low - 1]) return INSIDE_CHARACTER;
    return offset - this.excess[low - 1];
  }
}

module.exports = { ByteOffsets, INSIDE_CHARACTER };
