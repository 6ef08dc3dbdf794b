'use strict';
// The edited-string object: the original text (UTF-8 bytes), the chain of chunks that records
// every edit, the two index maps that find chunks by their boundaries, and the texts added
// before and after everything. All offsets are byte offsets into the original text.
//
// Failures are thrown as EngineError; every operation checks what can fail before it changes
// anything, so a failing call leaves the text, the chain and so the maps as they were.

const { Chunk, EMPTY } = require('./chunk');
const { EngineError, REASONS } = require('../support/errors');
const { LINE_FEED, characters, isContinuation, isWhiteSpace } = require('./text');

class Engine {
  constructor(original) {
    this.original = original;
    this.lineOffsets = [0];
    for (let i = 0; i < original.length; i++) {
      if (original[i] === LINE_FEED) this.lineOffsets.push(i + 1);
    }
    this.intro = EMPTY;
    this.outro = EMPTY;
    const first = new Chunk(0, original.length, original);
    // The first chunk is entered under its end only: offset 0 becomes registered by a split.
    this.chunkByStart = new Map();
    this.chunkByEnd = new Map([[original.length, first]]);
    this.lastSearchedChunk = first;
    this.firstChunk = first;
    this.lastChunk = first;
  }

  *chunks() {
    for (let chunk = this.firstChunk; chunk !== null; chunk = chunk.next) yield chunk;
  }

  append(content) {
    this.outro = Buffer.concat([this.outro, content]);
  }

  prepend(content) {
    this.intro = Buffer.concat([content, this.intro]);
  }

  render() {
    const parts = [this.intro];
    for (const chunk of this.chunks()) parts.push(chunk.render());
    parts.push(this.outro);
    return Buffer.concat(parts);
  }

  length() {
    return this.render().length;
  }

  isEmpty() {
    return characters(this.render()).every((c) => isWhiteSpace(c.codePoint));
  }

  // The chunk that `index` lies inside, or null when it is a boundary already or past the end.
  chunkToCut(index) {
    if (this.chunkByEnd.has(index) || this.chunkByStart.has(index)) return null;
    let chunk = this.lastSearchedChunk;
    const forward = chunk.start < index;
    for (;;) {
      if (chunk.start <= index && index < chunk.end) return chunk;
      const neighbour = forward
        ? this.chunkByStart.get(chunk.end)
        : this.chunkByEnd.get(chunk.start);
      if (neighbour === undefined) return null;
      chunk = neighbour;
    }
  }

  // An edited chunk that holds text cannot be cut.
  checkSplit(index) {
    const chunk = this.chunkToCut(index);
    if (chunk !== null && chunk.isEdited() && chunk.content.length > 0) {
      throw new EngineError('DoubleSplit');
    }
    return chunk;
  }

  // Makes `index` a chunk boundary when it lies inside a chunk.
  split(index) {
    const chunk = this.checkSplit(index);
    if (chunk !== null) this.splitChunk(chunk, index);
  }

  // Both ends of a range are checked before either is cut, so a refused range changes nothing.
  splitRange(start, end) {
    this.checkSplit(end);
    this.split(start);
    this.split(end);
  }

  splitChunk(chunk, index) {
    const edited = chunk.isEdited();
    const cut = index - chunk.start;
    const before = chunk.original.subarray(0, cut);
    const after = chunk.original.subarray(cut);
    const tail = new Chunk(index, chunk.end, after);
    tail.outro = chunk.outro;
    chunk.outro = EMPTY;
    if (edited) {
      tail.replaceContent(EMPTY);
      chunk.replaceContent(EMPTY);
    } else {
      chunk.content = Buffer.from(before);
    }
    chunk.original = before;
    chunk.end = index;

    tail.next = chunk.next;
    if (tail.next !== null) tail.next.previous = tail;
    chunk.next = tail;
    tail.previous = chunk;

    this.chunkByEnd.set(index, chunk);
    this.chunkByStart.set(index, tail);
    this.chunkByEnd.set(tail.end, tail);
    if (this.lastChunk === chunk) this.lastChunk = tail;
    this.lastSearchedChunk = chunk;
  }

  // A cut inside a character would break the text apart; offsets at or past the end are never
  // inside a chunk and keep their own rules.
  checkCharacterBoundary(offset) {
    if (offset < this.original.length && isContinuation(this.original[offset])) {
      throw new EngineError('OutOfRange', REASONS.insideCharacter);
    }
  }

  appendLeft(index, content) {
    this.insert(index, 'left', (text) => Buffer.concat([text, content]));
  }

  prependLeft(index, content) {
    this.insert(index, 'left', (text) => Buffer.concat([content, text]));
  }

  appendRight(index, content) {
    this.insert(index, 'right', (text) => Buffer.concat([text, content]));
  }

  prependRight(index, content) {
    this.insert(index, 'right', (text) => Buffer.concat([content, text]));
  }

  // Left-side inserts go to the outro of the chunk that ends at `index`, else to the object's
  // intro; right-side ones to the intro of the chunk that starts there, else to the object's
  // outro. `grow` makes the new text from the old one.
  insert(index, side, grow) {
    this.checkCharacterBoundary(index);
    this.split(index);
    const chunk = (side === 'left' ? this.chunkByEnd : this.chunkByStart).get(index);
    if (side === 'left') {
      if (chunk === undefined) this.intro = grow(this.intro);
      else chunk.outro = grow(chunk.outro);
    } else if (chunk === undefined) {
      this.outro = grow(this.outro);
    } else {
      chunk.intro = grow(chunk.intro);
    }
  }

  // A position (a BigInt in the signed 64-bit range) to a byte offset from 0 to the length; a
  // negative one counts back from the end, once. The character check follows the range check,
  // so start fails on either before end is looked at.
  normalizeIndex(position) {
    const length = BigInt(this.original.length);
    const resolved = position < 0n ? position + length : position;
    if (resolved < 0n || resolved > length) {
      throw new EngineError('OutOfRange', REASONS.indexOutOfRange);
    }
    const offset = Number(resolved);
    this.checkCharacterBoundary(offset);
    return offset;
  }

  overwrite(startPosition, endPosition, content, contentOnly) {
    const start = this.normalizeIndex(startPosition);
    const end = this.normalizeIndex(endPosition);
    if (start === end) throw new EngineError('OutOfRange', REASONS.sameStartAndEnd);
    if (start > end) throw new EngineError('OutOfRange', REASONS.startAfterEnd);
    this.splitRange(start, end);
    const first = this.chunkByStart.get(start);
    const last = this.chunkByEnd.get(end);
    if (first === undefined) return;
    if (first.end < end) {
      const following = this.chunkByStart.get(first.end);
      // The chain and the index agree after every split; a model that breaks that is no oracle.
      if ((first.next ?? undefined) !== following) throw new Error(`the model's chain and index disagree at ${first.end}`);
    }
    first.replaceContent(Buffer.from(content));
    if (!contentOnly) {
      first.intro = EMPTY;
      first.outro = EMPTY;
    }
    for (let chunk = first.next; chunk !== null; chunk = chunk.next) {
      if (last !== undefined && chunk.start >= last.end) break;
      chunk.replaceContent(EMPTY);
      if (!contentOnly) {
        chunk.intro = EMPTY;
        chunk.outro = EMPTY;
      }
    }
  }

  remove(startPosition, endPosition) {
    const start = this.normalizeIndex(startPosition);
    const end = this.normalizeIndex(endPosition);
    if (start === end) return;
    if (start > end) throw new EngineError('OutOfRange', REASONS.startAfterEnd);
    this.splitRange(start, end);
    const first = this.chunkByStart.get(start);
    const last = this.chunkByEnd.get(end);
    if (first === undefined) return;
    for (let chunk = first; chunk !== null; chunk = chunk.next) {
      chunk.replaceContent(EMPTY);
      chunk.intro = EMPTY;
      chunk.outro = EMPTY;
      if (chunk === last) break;
    }
  }

  // Trims from the start of the edited text: the object's intro, then chunk after chunk until
  // one keeps some text, then the object's outro when the walk emptied the last chunk's content.
  // The pattern compiles at the first non-empty text; every text before it was empty, so a
  // failure changes nothing visible.
  trimStart(pattern) {
    this.intro = pattern.trimStartText(this.intro);
    if (this.intro.length > 0) return;
    for (let chunk = this.firstChunk; chunk !== null; chunk = chunk.next) {
      this.lastSearchedChunk = chunk;
      chunk.trimStart(pattern);
      if (chunk.holdsText()) break;
    }
    if (this.lastSearchedChunk === this.lastChunk && this.lastChunk.content.length === 0) {
      this.outro = pattern.trimStartText(this.outro);
    }
  }

  trimEnd(pattern) {
    this.outro = pattern.trimEndText(this.outro);
    if (this.outro.length > 0) return;
    for (let chunk = this.lastChunk; chunk !== null; chunk = chunk.previous) {
      this.lastSearchedChunk = chunk;
      chunk.trimEnd(pattern);
      if (chunk.holdsText()) break;
    }
    if (this.lastSearchedChunk === this.firstChunk && this.firstChunk.content.length === 0) {
      this.intro = pattern.trimEndText(this.intro);
    }
  }
}

module.exports = { Engine };
