'use strict';
// The edited text held plainly: the original (UTF-8 bytes) and what the edits attached to it.
// All offsets are byte offsets into the original; a position p (0 to n, the byte length) lies
// between bytes p - 1 and p.
//
// - At every position, the text inserted on its left side (`left`: it stays with the text that
//   ends there) and on its right side (`right`: it stays with the text that starts there). A
//   right insert at n, and a left insert past n, has no text to stay with: it is part of the
//   object's `outro`, or `intro`, the texts before and after everything.
// - For every byte of the original, whether it is kept, removed, or holds a replacement (the
//   first byte of an overwritten range, which renders as the overwrite's text while the rest of
//   the range is removed).
// - The positions that edits have cut: every position an insert, an overwrite or a removal
//   named. The cuts divide the original into stretches, and three rules of the byte class
//   concern a whole stretch rather than a byte: a cut inside a stretch whose text was replaced
//   or trimmed is refused (DoubleSplit) unless nothing of it is left; an overwrite whose text
//   equals the original of the stretch it starts keeps that stretch as it was; and the map has
//   a segment at the start of every stretch. Position 0 is no cut until an edit names it, and
//   n always bounds the last stretch.
//
// Rendered, the text is the intro, the left text at 0, then for every stretch [a, b) in order
// the right text at a, the stretch's content and the left text at b, and last the outro.
//
// Invariants: inserted texts sit at cuts only; a replacement is non-empty and differs from the
// original of its stretch; within a stretch the kept bytes are contiguous (only trims remove
// part of a stretch, and only at its ends); exactly the stretches whose content is non-empty
// and differs from their original are locked, each position inside them marked so.

const { EngineError, REASONS } = require('../support/errors');
const { characters, isContinuation, isWhiteSpace } = require('./text');

const EMPTY = Buffer.alloc(0);

// What `marks` holds for each position: bit flags.
const CUT = 1;
const LOCKED = 2; // inside a stretch that refuses cuts
const REMOVED = 4; // the byte at this offset does not render
const HELD = 8; // the byte at this offset holds a replacement (the range's first byte)

class EditedText {
  constructor(original) {
    this.original = original;
    this.intro = EMPTY;
    this.outro = EMPTY;
    this.left = new Map();
    this.right = new Map();
    this.replacements = new Map();
    this.marks = new Uint8Array(original.length + 1);
    this.marks[original.length] = CUT;
  }

  get size() {
    return this.original.length;
  }

  isCut(position) {
    return position >= this.size || (this.marks[position] & CUT) !== 0;
  }

  // The end of the stretch that holds the byte at `offset`.
  stretchEnd(offset) {
    let end = offset + 1;
    while (!this.isCut(end)) end++;
    return end;
  }

  *stretches() {
    for (let start = 0; start < this.size;) {
      const end = this.stretchEnd(start);
      yield [start, end];
      start = end;
    }
  }

  isKept(offset) {
    return (this.marks[offset] & (REMOVED | HELD)) === 0;
  }

  // What renders in place of the stretch [start, end): its replacement, or its kept bytes.
  content(start, end) {
    if (this.marks[start] & HELD) return this.replacements.get(start);
    let from = start;
    while (from < end && !this.isKept(from)) from++;
    let to = end;
    while (to > from && !this.isKept(to - 1)) to--;
    return this.original.subarray(from, to);
  }

  // The kept bytes of the stretch, [from, to), when it holds no replacement.
  keptRange(start, end) {
    if (this.marks[start] & HELD) return null;
    const kept = this.content(start, end);
    const from = kept.byteOffset - this.original.byteOffset;
    return [from, from + kept.length];
  }

  // The stretches in the order they render: the original's, or after a move (chained.js) that
  // of `order`, the original's bytes in output order.
  *renderedStretches() {
    if (this.order === undefined) {
      yield* this.stretches();
      return;
    }
    for (const start of this.order) if (start === 0 || this.isCut(start)) yield [start, this.stretchEnd(start)];
  }

  // The pieces of the rendered text in order, each a place that holds text: an inserted text
  // ({ side, at }) or the content of a stretch ({ start, end }).
  *pieces() {
    yield { side: 'intro' };
    yield { side: 'left', at: 0 };
    for (const [start, end] of this.renderedStretches()) {
      yield { side: 'right', at: start };
      yield { start, end };
      yield { side: 'left', at: end };
    }
    yield { side: 'outro' };
  }

  textOf(piece) {
    if (piece.side === undefined) return this.content(piece.start, piece.end);
    if (piece.side === 'intro' || piece.side === 'outro') return this[piece.side];
    return this[piece.side].get(piece.at) ?? EMPTY;
  }

  setInserted(piece, text) {
    if (piece.side === 'intro' || piece.side === 'outro') this[piece.side] = text;
    else if (text.length === 0) this[piece.side].delete(piece.at);
    else this[piece.side].set(piece.at, text);
  }

  render() {
    return Buffer.concat(Array.from(this.pieces(), (piece) => this.textOf(piece)));
  }

  length() {
    return this.render().length;
  }

  isEmpty() {
    return characters(this.render()).every((c) => isWhiteSpace(c.codePoint));
  }

  append(content) {
    this.outro = Buffer.concat([this.outro, content]);
  }

  prepend(content) {
    this.intro = Buffer.concat([content, this.intro]);
  }

  // Offsets at or past the end are no character's inside and keep their own rules.
  checkCharacterBoundary(offset) {
    if (offset < this.size && isContinuation(this.original[offset])) {
      throw new EngineError('OutOfRange', REASONS.insideCharacter);
    }
  }

  checkCut(position) {
    if (position < this.size && this.marks[position] & LOCKED) throw new EngineError('DoubleSplit');
  }

  cut(position) {
    this.checkCut(position);
    if (position < this.size) this.marks[position] |= CUT;
  }

  // `side` is 'left' or 'right'; `grow` makes the new text from the old one.
  insert(index, side, grow) {
    this.checkCharacterBoundary(index);
    this.cut(index);
    const piece =
      side === 'left'
        ? index > this.size
          ? { side: 'intro' }
          : { side, at: index }
        : index >= this.size
          ? { side: 'outro' }
          : { side, at: index };
    this.setInserted(piece, grow(this.textOf(piece)));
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

  // A position (a BigInt in the signed 64-bit range) to a byte offset from 0 to n; a negative
  // one counts back from the end, once. The character check follows the range check, so start
  // fails on either before end is looked at.
  normalizeIndex(position) {
    const resolved = position < 0n ? position + BigInt(this.size) : position;
    if (resolved < 0n || resolved > BigInt(this.size)) {
      throw new EngineError('OutOfRange', REASONS.indexOutOfRange);
    }
    const offset = Number(resolved);
    this.checkCharacterBoundary(offset);
    return offset;
  }

  // Both ends are checked before either is cut, so a refused range changes nothing.
  cutRange(start, end) {
    if (start > end) throw new EngineError('OutOfRange', REASONS.startAfterEnd);
    this.checkCut(end);
    this.checkCut(start);
    this.cut(start);
    this.cut(end);
  }

  // Every byte of [start, end) removed, its replacements and locks gone; without `keepInserted`
  // the texts inserted inside the range and at its inner edges go too.
  clearRange(start, end, keepInserted) {
    for (let offset = start; offset < end; offset++) {
      this.marks[offset] = (this.marks[offset] & CUT) | REMOVED;
      this.replacements.delete(offset);
      if (!keepInserted) {
        this.right.delete(offset);
        this.left.delete(offset + 1);
      }
    }
  }

  overwrite(startPosition, endPosition, content, contentOnly) {
    const start = this.normalizeIndex(startPosition);
    const end = this.normalizeIndex(endPosition);
    if (start === end) throw new EngineError('OutOfRange', REASONS.sameStartAndEnd);
    this.cutRange(start, end);
    this.clearRange(start, end, contentOnly);
    if (content.length > 0) {
      this.marks[start] |= HELD;
      this.replacements.set(start, content);
    }
    this.settle(start);
  }

  remove(startPosition, endPosition) {
    const start = this.normalizeIndex(startPosition);
    const end = this.normalizeIndex(endPosition);
    if (start === end) return;
    this.cutRange(start, end);
    this.clearRange(start, end, false);
  }

  // Brings the stretch that starts at `start` back to the invariants after its content changed:
  // an empty replacement is a removal, one equal to the original keeps the original, and the
  // stretch is locked exactly when its content is non-empty and differs from its original.
  settle(start) {
    const end = this.stretchEnd(start);
    const content = this.content(start, end);
    const original = this.original.subarray(start, end);
    const edited = !content.equals(original);
    if (this.marks[start] & HELD && (content.length === 0 || !edited)) {
      this.replacements.delete(start);
      this.marks[start] &= ~HELD;
      if (!edited) for (let offset = start; offset < end; offset++) this.marks[offset] &= ~REMOVED;
    }
    for (let offset = start; offset < end; offset++) this.marks[offset] &= ~LOCKED;
    if (edited && content.length > 0) {
      // A stretch that starts at 0 before 0 is cut refuses that cut too.
      for (let offset = this.isCut(start) ? start + 1 : start; offset < end; offset++) {
        this.marks[offset] |= LOCKED;
      }
    }
  }

  // Takes `kept`, what a trim left of the stretch's content at its start or at its end, as the
  // content: a shorter replacement, or fewer kept bytes of the original.
  keepContent(start, end, kept, atStart) {
    if (this.marks[start] & HELD) {
      this.replacements.set(start, kept);
    } else {
      const [from, to] = this.keptRange(start, end);
      const [first, last] = atStart ? [from, to - kept.length] : [from + kept.length, to];
      for (let offset = first; offset < last; offset++) this.marks[offset] |= REMOVED;
    }
    this.settle(start);
  }
}

module.exports = { EditedText, EMPTY, HELD };
