'use strict';
// A JavaScript `Quillet` written for speed, as a library author would write it: the same twenty
// members and the same results as the native class. Texts are JavaScript strings sliced by V8;
// positions arrive as UTF-8 byte offsets of the original and are turned into string indices
// once, at the boundary, so the chain, its two maps and every column work in UTF-16 code units.
// A split finds its chunk by walking the chain from the chunk of the last split.
//
// Unlike the native class, the members do not check their receiver.

const { ByteOffsets, INSIDE_CHARACTER } = require('./byte_offsets');
const { Chunk } = require('./chunk');
const { REASONS, bindingError, fail } = require('./failure');
const { absoluteMappings, lineStartsOf } = require('./mappings');
const { decodedMapJson, sourceMapJson, sourceMapUrl } = require('./map_texts');
const trim = require('./trim');
const { readOverwriteOptions, readSourceMapOptions, readOptionalText } = require('../../../test/support/arguments');
const { messages } = require('../../../lib/quillet.js').argumentRules;

// Strings as the native side reads them: lone surrogates become U+FFFD.
function readText(value) {
  if (typeof value !== 'string') throw bindingError('StringExpected', messages.TEXT_EXPECTED);
  return value.isWellFormed() ? value : value.toWellFormed();
}

// An index: ToUint32.
function readIndex(value) {
  if (typeof value !== 'number') {
    throw bindingError('NumberExpected', messages.U32_EXPECTED);
  }
  return value >>> 0;
}

// A position: truncated toward zero, NaN and the infinities 0. (The native class saturates at
// the signed 64-bit range; beyond 2^53 every position is out of range either way.)
function readPosition(value) {
  if (typeof value !== 'number') {
    throw bindingError('NumberExpected', messages.I64_EXPECTED);
  }
  return Number.isFinite(value) ? Math.trunc(value) : 0;
}

// The string index of a byte offset given to an edit.
function boundary(quillet, offset) {
  const index = quillet.offsets.index(offset);
  if (index === INSIDE_CHARACTER) fail('OutOfRange', REASONS.insideCharacter);
  return index;
}

// A position counted back once from the end when negative, as a string index.
function normalize(quillet, position) {
  const length = quillet.offsets.byteLength;
  const offset = position < 0 ? position + length : position;
  if (offset < 0 || offset > length) fail('OutOfRange', REASONS.indexOutOfRange);
  return boundary(quillet, offset);
}

// The chunk a string index lies inside, or null when it is a boundary already or past the end;
// refuses an index inside an edited chunk that holds text.
function chunkToCut(quillet, index) {
  if (quillet.chunkByEnd.has(index) || quillet.chunkByStart.has(index)) return null;
  let chunk = quillet.lastSearchedChunk;
  if (chunk.start < index) {
    while (chunk.end <= index) {
      chunk = chunk.next;
      if (chunk === null) return null;
    }
  } else {
    while (chunk.start > index) chunk = chunk.previous;
    // Only the first chunk can start at the index without having it registered.
    if (index >= chunk.end) return null;
  }
  if (chunk.edited && chunk.content !== '') fail('DoubleSplit');
  return chunk;
}

// Makes a string index a chunk boundary when it lies inside a chunk.
function split(quillet, index) {
  const chunk = chunkToCut(quillet, index);
  if (chunk !== null) splitChunk(quillet, chunk, index);
}

// Both ends of a range are checked before either is cut, so a refused range changes nothing.
function splitRange(quillet, first, last) {
  chunkToCut(quillet, last);
  split(quillet, first);
  split(quillet, last);
}

function splitChunk(quillet, chunk, index) {
  const cut = index - chunk.start;
  const before = chunk.original.slice(0, cut);
  const tail = new Chunk(index, chunk.end, chunk.original.slice(cut));
  tail.outro = chunk.outro;
  chunk.outro = '';
  chunk.original = before;
  if (chunk.edited) {
    tail.setContent('');
    chunk.setContent('');
  } else {
    chunk.content = before;
  }
  chunk.end = index;
  tail.next = chunk.next;
  if (tail.next !== null) tail.next.previous = tail;
  chunk.next = tail;
  tail.previous = chunk;
  quillet.chunkByEnd.set(index, chunk);
  quillet.chunkByStart.set(index, tail);
  quillet.chunkByEnd.set(tail.end, tail);
  if (quillet.lastChunk === chunk) quillet.lastChunk = tail;
  quillet.lastSearchedChunk = chunk;
}

const join = (text, added, inFront) => (inFront ? added + text : text + added);

// A positional insert. Left of the offset the text goes to the outro of the chunk that ends
// there, else to the object's intro; right of it to the intro of the chunk that starts there,
// else to the object's outro. `inFront` puts it before the texts already there.
function insert(quillet, index, content, left, inFront) {
  const offset = readIndex(index);
  const text = readText(content);
  const position = boundary(quillet, offset);
  split(quillet, position);
  if (left) {
    const chunk = quillet.chunkByEnd.get(position);
    if (chunk === undefined) quillet.intro = join(quillet.intro, text, inFront);
    else chunk.outro = join(chunk.outro, text, inFront);
  } else {
    const chunk = quillet.chunkByStart.get(position);
    if (chunk === undefined) quillet.outro = join(quillet.outro, text, inFront);
    else chunk.intro = join(chunk.intro, text, inFront);
  }
  return quillet;
}

const LEFT = true;
const RIGHT = false;
const IN_FRONT = true;
const AT_END = false;

// From the start of the edited text inwards: the intro, then chunk after chunk until one keeps
// some text, then the outro when the walk emptied the last chunk whole.
function trimStart(quillet, pattern) {
  quillet.intro = trim.trimStartText(quillet.intro, pattern);
  if (quillet.intro !== '') return;
  for (let chunk = quillet.firstChunk; chunk !== null; chunk = chunk.next) {
    quillet.lastSearchedChunk = chunk;
    trim.trimChunkStart(chunk, pattern);
    if (chunk.holdsText()) break;
  }
  if (quillet.lastSearchedChunk === quillet.lastChunk && !quillet.lastChunk.holdsText()) {
    quillet.outro = trim.trimStartText(quillet.outro, pattern);
  }
}

function trimEnd(quillet, pattern) {
  quillet.outro = trim.trimEndText(quillet.outro, pattern);
  if (quillet.outro !== '') return;
  for (let chunk = quillet.lastChunk; chunk !== null; chunk = chunk.previous) {
    quillet.lastSearchedChunk = chunk;
    trim.trimChunkEnd(chunk, pattern);
    if (chunk.holdsText()) break;
  }
  if (quillet.lastSearchedChunk === quillet.firstChunk && !quillet.firstChunk.holdsText()) {
    quillet.intro = trim.trimEndText(quillet.intro, pattern);
  }
}

function mappingsOf(quillet, hires) {
  if (quillet.lineStarts === null) quillet.lineStarts = lineStartsOf(quillet.original);
  return absoluteMappings(quillet, hires);
}

const FLATTEN = /^/;

// The class that turns the positions an edit is given into string indices, by the class of the
// instance: byte offsets here, string indices in the peer of quillet/utf16 (./utf16.js).
const POSITIONS = Symbol('positions');

// The operations above are functions, not methods, so the class has exactly the native members.
class Quillet {
  static [POSITIONS] = ByteOffsets;

  constructor(text) {
    const original = readText(text);
    this.original = original;
    this.offsets = new new.target[POSITIONS](original);
    // String index at which each line of the original begins; made by the first map.
    this.lineStarts = null;
    this.intro = '';
    this.outro = '';
    const first = new Chunk(0, original.length, original);
    // Keyed by string index. The first chunk is entered under its end only: its start becomes
    // a boundary by a split.
    this.chunkByStart = new Map();
    this.chunkByEnd = new Map();
    this.chunkByEnd.set(original.length, first);
    this.lastSearchedChunk = first;
    this.firstChunk = first;
    this.lastChunk = first;
  }

  append(content) {
    this.outro += readText(content);
    return this;
  }

  prepend(content) {
    this.intro = readText(content) + this.intro;
    return this;
  }

  appendLeft(index, content) {
    return insert(this, index, content, LEFT, AT_END);
  }

  appendRight(index, content) {
    return insert(this, index, content, RIGHT, AT_END);
  }

  prependLeft(index, content) {
    return insert(this, index, content, LEFT, IN_FRONT);
  }

  prependRight(index, content) {
    return insert(this, index, content, RIGHT, IN_FRONT);
  }

  overwrite(start, end, content, options) {
    const from = readPosition(start);
    const to = readPosition(end);
    const text = readText(content);
    const { contentOnly } = readOverwriteOptions(options);
    const first = normalize(this, from);
    const last = normalize(this, to);
    if (first === last) fail('OutOfRange', REASONS.sameStartAndEnd);
    if (first > last) fail('OutOfRange', REASONS.startAfterEnd);
    splitRange(this, first, last);
    const firstChunk = this.chunkByStart.get(first);
    if (firstChunk === undefined) return this;
    const lastChunk = this.chunkByEnd.get(last);
    firstChunk.setContent(text);
    if (!contentOnly) {
      firstChunk.intro = '';
      firstChunk.outro = '';
    }
    for (let chunk = firstChunk.next; chunk !== null; chunk = chunk.next) {
      if (lastChunk !== undefined && chunk.start >= lastChunk.end) break;
      chunk.setContent('');
      if (!contentOnly) {
        chunk.intro = '';
        chunk.outro = '';
      }
    }
    return this;
  }

  remove(start, end) {
    const first = normalize(this, readPosition(start));
    const last = normalize(this, readPosition(end));
    if (first === last) return this;
    if (first > last) fail('OutOfRange', REASONS.startAfterEnd);
    splitRange(this, first, last);
    const firstChunk = this.chunkByStart.get(first);
    if (firstChunk === undefined) return this;
    const lastChunk = this.chunkByEnd.get(last);
    for (let chunk = firstChunk; chunk !== null; chunk = chunk.next) {
      chunk.setContent('');
      chunk.intro = '';
      chunk.outro = '';
      if (chunk === lastChunk) break;
    }
    return this;
  }

  // Joined with `+`, V8 makes a rope, a tree of the pieces, and copies them into one flat string
  // at the first use of the result. The native member returns a flat string, so the copy is made
  // here, where it is timed: a RegExp flattens its subject before it matches.
  toString() {
    let text = this.intro;
    for (let chunk = this.firstChunk; chunk !== null; chunk = chunk.next)
      text += chunk.intro + chunk.content + chunk.outro;
    text += this.outro;
    FLATTEN.test(text);
    return text;
  }

  length() {
    return Buffer.byteLength(this.toString());
  }

  isEmpty() {
    return trim.WHITE_SPACE_ONLY.test(this.toString());
  }

  generateMap() {
    return undefined;
  }

  generateDecodedMap(options) {
    const read = readSourceMapOptions(options);
    return decodedMapJson(this, read, mappingsOf(this, read.hires));
  }

  toSourcemapString(options) {
    const read = readSourceMapOptions(options);
    return sourceMapJson(this, read, mappingsOf(this, read.hires));
  }

  toSourcemapUrl(options) {
    return sourceMapUrl(this.toSourcemapString(options));
  }

  trim(pattern) {
    const compiled = trim.patternOf(readOptionalText(pattern));
    trimStart(this, compiled);
    trimEnd(this, compiled);
    return this;
  }

  trimEnd(pattern) {
    trimEnd(this, trim.patternOf(readOptionalText(pattern)));
    return this;
  }

  trimLines() {
    trimStart(this, trim.LINE_FEED);
    trimEnd(this, trim.LINE_FEED);
    return this;
  }

  trimStart(pattern) {
    trimStart(this, trim.patternOf(readOptionalText(pattern)));
    return this;
  }
}

module.exports = { Quillet, POSITIONS };
