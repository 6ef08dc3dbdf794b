'use strict';
// Converts between the UTF-16 indices that JavaScript parsers report and the UTF-8 byte offsets
// that Quillet takes, for one text.
//
// Invariants: between two non-ASCII characters the text is ASCII, where one UTF-16 code unit is
// one byte; so a position's byte offset is its index plus the extra bytes of the non-ASCII
// characters before it. The tables hold, for each non-ASCII character in text order (a surrogate
// pair is one character), the UTF-16 index and the byte offset of its start; both rise strictly,
// and their difference at entry k is the extra bytes of the k characters before it. A lone
// surrogate counts as three bytes, what the binding turns it into (U+FFFD).

const { RisingTable } = require('./rising-table.js');

const NON_ASCII = /[^\x00-\x7f]/g;
// ASCII units in a row after which the scan goes back to the regular expression.
const ASCII_RUN = 256;

function isHighSurrogate(unit) {
  return unit >= 0xd800 && unit <= 0xdbff;
}

function isLowSurrogate(unit) {
  return unit >= 0xdc00 && unit <= 0xdfff;
}

// UTF-8 bytes of the non-ASCII character whose first code unit is `unit`, followed by `next`.
function widthOf(unit, next) {
  if (unit < 0x800) return 2;
  return isHighSurrogate(unit) && isLowSurrogate(next) ? 4 : 3;
}

function grown(table) {
  const copy = new Uint32Array(table.length * 2);
  copy.set(table);
  return copy;
}

// How a refused argument appears in a message; never calls the caller's code.
function describe(value) {
  if (typeof value === 'string') return JSON.stringify(value);
  if (typeof value === 'bigint') return `${value}n`;
  if (typeof value === 'number') return String(value);
  return value === null ? 'null' : typeof value;
}

// The UTF-16 index and the byte offset of every non-ASCII character of `text`, and their extra
// bytes in all.
function scan(text) {
  // Grown by doubling, then copied at their size. Uint32 holds every index and byte offset of a
  // text Quillet can edit: its own offsets are 32-bit.
  let utf16Starts = new Uint32Array(16);
  let byteStarts = new Uint32Array(16);
  let count = 0;
  let extra = 0;
  // The regular expression skips long ASCII runs in native code, but each call costs far more
  // than a step of the loop; so once at a non-ASCII character, the loop walks on until
  // ASCII_RUN ASCII units in a row show that the text has gone sparse again.
  NON_ASCII.lastIndex = 0;
  while (NON_ASCII.test(text)) {
    let at = NON_ASCII.lastIndex - 1;
    for (let ascii = 0; ascii < ASCII_RUN && at < text.length;) {
      const unit = text.charCodeAt(at);
      if (unit <= 0x7f) {
        ascii++;
        at++;
        continue;
      }
      ascii = 0;
      if (count === utf16Starts.length) {
        utf16Starts = grown(utf16Starts);
        byteStarts = grown(byteStarts);
      }
      const width = widthOf(unit, text.charCodeAt(at + 1));
      const units = width === 4 ? 2 : 1;
      utf16Starts[count] = at;
      byteStarts[count] = at + extra;
      count++;
      extra += width - units;
      at += units;
    }
    NON_ASCII.lastIndex = at;
  }
  return { utf16Starts: utf16Starts.slice(0, count), byteStarts: byteStarts.slice(0, count), extra };
}

class ByteOffsets {
  #text;
  #byteLength;
  // Empty for ASCII text, where indices and byte offsets are the same numbers.
  #utf16Starts;
  #byteStarts;

  constructor(text) {
    if (typeof text !== 'string') {
      throw new TypeError(`ByteOffsets expects the text as a string, got ${describe(text)}`);
    }
    this.#text = text;
    const { utf16Starts, byteStarts, extra } = scan(text);
    this.#byteLength = text.length + extra;
    this.#utf16Starts = new RisingTable(utf16Starts, text.length);
    this.#byteStarts = new RisingTable(byteStarts, this.#byteLength);
  }

  // Byte offset of the UTF-16 index `index`, 0 to text.length.
  of(index) {
    const text = this.#text;
    if (!Number.isInteger(index) || index < 0 || index > text.length) {
      throw new RangeError(`index ${describe(index)} is not an integer from 0 to the text length, ${text.length}`);
    }
    const starts = this.#utf16Starts;
    if (starts.length === 0) return index;
    const before = starts.countBelow(index);
    if (before > 0 && this.#splitsPair(index, starts.at(before - 1))) {
      throw new RangeError(
        `index ${index} falls between the two halves of a surrogate pair (text length ${text.length})`,
      );
    }
    return index + this.#extraBefore(before);
  }

  // UTF-16 index of the byte offset `byteOffset`, 0 to the text's UTF-8 length.
  index(byteOffset) {
    const byteLength = this.#byteLength;
    if (!Number.isInteger(byteOffset) || byteOffset < 0 || byteOffset > byteLength) {
      throw new RangeError(
        `byte offset ${describe(byteOffset)} is not an integer from 0 to the text's byte length, ${byteLength} (text length ${this.#text.length})`,
      );
    }
    const starts = this.#byteStarts;
    if (starts.length === 0) return byteOffset;
    const before = starts.countBelow(byteOffset);
    const index = byteOffset - this.#extraBefore(before);
    // An offset past the end of the last character that starts before it maps to an index
    // beyond that character's start that splits no pair; one inside it maps to no such index.
    const lastStart = before > 0 ? this.#utf16Starts.at(before - 1) : -1;
    if (index <= lastStart || this.#splitsPair(index, lastStart)) {
      throw new RangeError(
        `byte offset ${byteOffset} falls inside a multi-byte character (text length ${this.#text.length}, ${byteLength} bytes)`,
      );
    }
    return index;
  }

  // Extra bytes of the first `count` non-ASCII characters.
  #extraBefore(count) {
    if (count === this.#utf16Starts.length) return this.#byteLength - this.#text.length;
    return this.#byteStarts.at(count) - this.#utf16Starts.at(count);
  }

  // Whether `index` falls inside the character that starts at `lastStart`, the last non-ASCII
  // one before it. The text is read only when that character starts just before `index`, so
  // most calls touch the tables alone.
  #splitsPair(index, lastStart) {
    const text = this.#text;
    return (
      lastStart === index - 1 && isLowSurrogate(text.charCodeAt(index)) && isHighSurrogate(text.charCodeAt(lastStart))
    );
  }
}

module.exports = { ByteOffsets };
