'use strict';
// A batch of overwrites of `quillet/utf16` as the engine takes it in one call
// (node/src/utf16_chain_members.cpp): a Uint32Array of the start, end (UTF-16 indices of the
// original), content length (UTF-16 code units) and flags (CONTENT_ONLY, STORE_NAME) of each
// overwrite, and the contents joined. A content ending in the first half of a surrogate pair has
// it made U+FFFD first, as its conversion alone would make it: joined to a content that starts
// with a second half, the two would otherwise become one character.

const CONTENT_ONLY = 1;
const STORE_NAME = 2;

// Numbers of an overwrite, and the overwrites a batch has room for at first.
const NUMBERS = 4;
const FIRST_ROOM = 16;

class OverwriteBatch {
  // Room for `room` overwrites at first; more grow it.
  constructor(room = FIRST_ROOM) {
    this.numbers = new Uint32Array(NUMBERS * room);
    this.contents = [];
  }

  get size() {
    return this.contents.length;
  }

  add(start, end, content, flags) {
    const at = NUMBERS * this.contents.length;
    if (at === this.numbers.length) {
      const grown = new Uint32Array(2 * at);
      grown.set(this.numbers);
      this.numbers = grown;
    }
    const last = content.charCodeAt(content.length - 1);
    const whole = last >= 0xd800 && last <= 0xdbff ? `${content.slice(0, -1)}\ufffd` : content;
    const numbers = this.numbers;
    numbers[at] = start;
    numbers[at + 1] = end;
    numbers[at + 2] = whole.length;
    numbers[at + 3] = flags;
    this.contents[at / NUMBERS] = whole;
  }

  // The batch as the engine takes it; the numbers are a view of the batch's room, good until the
  // next add.
  packed() {
    return [this.numbers.subarray(0, NUMBERS * this.contents.length), this.contents.join('')];
  }

  // Empties the batch, keeping its room.
  clear() {
    this.contents = [];
  }
}

module.exports = { CONTENT_ONLY, STORE_NAME, OverwriteBatch };
