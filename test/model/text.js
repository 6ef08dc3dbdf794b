'use strict';
// Helpers over UTF-8 texts held as Buffers. Every Buffer here comes from a JavaScript string
// (lone surrogates already turned into U+FFFD), so it is always valid UTF-8.

const LINE_FEED = 0x0a;

function isContinuation(byte) {
  return (byte & 0xc0) === 0x80;
}

function utf8Length(codePoint) {
  if (codePoint < 0x80) return 1;
  if (codePoint < 0x800) return 2;
  if (codePoint < 0x10000) return 3;
  return 4;
}

// The characters of a text in order, each with its code point and its UTF-8 byte length.
function characters(buffer) {
  const result = [];
  for (const character of buffer.toString('utf8')) {
    const codePoint = character.codePointAt(0);
    result.push({ codePoint, bytes: utf8Length(codePoint) });
  }
  return result;
}

// UTF-16 code units of a text: one per character below U+10000, two above.
function utf16Length(buffer) {
  return buffer.toString('utf8').length;
}

// The pieces of a text between line feed bytes; k line feeds give k + 1 pieces.
function splitLines(buffer) {
  const pieces = [];
  let start = 0;
  for (let i = 0; i < buffer.length; i++) {
    if (buffer[i] === LINE_FEED) {
      pieces.push(buffer.subarray(start, i));
      start = i + 1;
    }
  }
  pieces.push(buffer.subarray(start));
  return pieces;
}

// The Unicode White_Space property.
function isWhiteSpace(codePoint) {
  return (
    (codePoint >= 0x09 && codePoint <= 0x0d) ||
    codePoint === 0x20 ||
    codePoint === 0x85 ||
    codePoint === 0xa0 ||
    codePoint === 0x1680 ||
    (codePoint >= 0x2000 && codePoint <= 0x200a) ||
    codePoint === 0x2028 ||
    codePoint === 0x2029 ||
    codePoint === 0x202f ||
    codePoint === 0x205f ||
    codePoint === 0x3000
  );
}

module.exports = {
  LINE_FEED,
  isContinuation,
  utf8Length,
  characters,
  utf16Length,
  splitLines,
  isWhiteSpace,
};
