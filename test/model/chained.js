'use strict';
// The members only quillet/utf16 has, over the plain model's EditedText (edited_text.js), by byte
// offsets: hasChanged, clone, slice, move, indent, and the batch of overwrites replace and replaceAll
// make. Positions are BigInts in the signed 64-bit range, as EditedText.normalizeIndex reads
// them. Each throws an EngineError before it changes anything.
//
// A move keeps the output order of the original's bytes in `order` (absent while no move was
// made); pieces() renders the stretches in that order, the text attached left of 0 first.

const { EditedText, EMPTY, HELD } = require('./edited_text');
const { EngineError, REASONS } = require('../support/errors');

const INSIDE_EDITED = 'position is inside overwritten or removed text';
const INSIDE_MOVED = 'index is inside the range to move';
const UNORDERED = 'replacements must be in rising order and not overlap';

// True once the output is no longer the original by construction: some inserted text, a
// stretch whose content is not its original, or bytes out of the original's order.
function hasChanged(text) {
  if (text.intro.length > 0 || text.outro.length > 0 || text.left.size > 0 || text.right.size > 0) return true;
  if (text.marks.some((mark, offset) => offset < text.size && !text.isKept(offset))) return true;
  return text.order !== undefined && text.order.some((offset, i) => offset !== i);
}

function clone(text) {
  const copy = new EditedText(text.original);
  copy.intro = text.intro;
  copy.outro = text.outro;
  copy.left = new Map(text.left);
  copy.right = new Map(text.right);
  copy.replacements = new Map(text.replacements);
  copy.marks = Uint8Array.from(text.marks);
  copy.order = text.order && [...text.order];
  return copy;
}

// A stretch holds the original's text while it has no replacement and keeps a byte: a slice may
// start or end anywhere inside it.
function holdsOriginal(text, start, end) {
  return text.keptRange(start, end) !== null && text.content(start, end).length > 0;
}

function slice(text, startPosition, endPosition) {
  const from = text.normalizeIndex(startPosition);
  const to = text.normalizeIndex(endPosition);
  if (from > to) throw new EngineError('OutOfRange', REASONS.startAfterEnd);
  for (const [start, end] of text.stretches()) {
    for (const at of [from, to]) {
      if (start < at && at < end && !holdsOriginal(text, start, end))
        throw new EngineError('InsideEdited', INSIDE_EDITED);
    }
  }
  if (from === to) return EMPTY;
  const parts = [];
  for (const [start, end] of text.stretches()) {
    if (end <= from || start >= to) continue;
    if (start >= from) parts.push(text.textOf({ side: 'right', at: start }));
    const range = text.keptRange(start, end);
    if (range === null) {
      parts.push(text.content(start, end));
    } else {
      const [kept, keptEnd] = [Math.max(from, range[0]), Math.min(to, range[1])];
      if (kept < keptEnd) parts.push(text.original.subarray(kept, keptEnd));
    }
    if (end <= to) parts.push(text.textOf({ side: 'left', at: end }));
  }
  return Buffer.concat(parts);
}

function move(text, startPosition, endPosition, indexPosition) {
  const from = text.normalizeIndex(startPosition);
  const to = text.normalizeIndex(endPosition);
  if (from > to) throw new EngineError('OutOfRange', REASONS.startAfterEnd);
  const at = text.normalizeIndex(indexPosition);
  if (at > from && at < to) throw new EngineError('OutOfRange', INSIDE_MOVED);
  if (from === to) return;
  for (const position of [from, to, at]) text.checkCut(position);
  for (const position of [from, to, at]) text.cut(position);
  const stretches = [...text.renderedStretches()];
  const moved = stretches.filter(([start]) => start >= from && start < to).sort((a, b) => a[0] - b[0]);
  const kept = stretches.filter(([start]) => start < from || start >= to);
  let place = 0;
  if (at <= from) {
    place = at === 0 ? 0 : kept.findIndex(([, end]) => end === at) + 1;
  } else {
    place = at === text.size ? kept.length : kept.findIndex(([start]) => start === at);
  }
  kept.splice(place, 0, ...moved);
  text.order = kept.flatMap(([start, end]) => Array.from({ length: end - start }, (_, i) => start + i));
}

// Every replacement or none: the positions of all ranges are checked, then the cuts they make
// against the state before the first is made; an empty range inserts as appendLeft does.
function overwriteAll(text, batch) {
  let reached = -1;
  const ranges = batch.map(({ start, end }) => {
    const from = text.normalizeIndex(start);
    const to = text.normalizeIndex(end);
    if (from > to) throw new EngineError('OutOfRange', REASONS.startAfterEnd);
    if (from < reached) throw new EngineError('OutOfRange', UNORDERED);
    reached = to;
    return [from, to];
  });
  for (const [from, to] of ranges) {
    text.checkCut(from);
    text.checkCut(to);
  }
  ranges.forEach(([from, to], i) => {
    if (from === to) text.appendLeft(from, batch[i].content);
    else text.overwrite(BigInt(from), BigInt(to), batch[i].content, false);
  });
}

const NEWLINE = 0x0a;
const RETURN = 0x0d;

// The indentation of the original: a tab where at least as many non-blank lines start with a tab
// as with a space, else the fewest spaces a non-blank line starts with.
function guessedIndentation(original) {
  const lines = original
    .toString('latin1')
    .split('\n')
    .filter((line) => {
      const rest = line.replace(/^[ \t]*/, '');
      return rest !== '' && rest[0] !== '\r';
    });
  const tabbed = lines.filter((line) => line.startsWith('\t')).length;
  const spaced = lines.filter((line) => line.startsWith(' ')).map((line) => /^ */.exec(line)[0].length);
  if (tabbed >= spaced.length) return Buffer.from('\t');
  return Buffer.from(' '.repeat(Math.min(...spaced)));
}

// `prefix` put at every line start of `bytes` whose first byte is no line end; `state.atStart`
// says whether `bytes` starts a line and is left as its end leaves it.
function prefixed(bytes, prefix, state) {
  const parts = [];
  let from = 0;
  for (let at = 0; at < bytes.length; at++) {
    if (state.atStart && bytes[at] !== NEWLINE && bytes[at] !== RETURN && prefix.length > 0) {
      parts.push(bytes.subarray(from, at), prefix);
      from = at;
    }
    state.atStart = bytes[at] === NEWLINE;
  }
  parts.push(bytes.subarray(from));
  return Buffer.concat(parts);
}

// Every piece of the rendered text in order: inserted texts and replaced contents take the
// prefix into their text; original text takes it as a right insert at each line start, a cut.
// A line starting at original offset o, or in a text attached right of o, is excluded where a
// range holds o; one in a text attached left of o where a range holds o - 1.
function indent(text, prefixGiven, rangePositions) {
  const ranges = rangePositions.map(([start, end]) => {
    const from = text.normalizeIndex(start);
    const to = text.normalizeIndex(end);
    if (from > to) throw new EngineError('OutOfRange', REASONS.startAfterEnd);
    return [from, to];
  });
  const prefix = prefixGiven ?? guessedIndentation(text.original);
  if (prefix.length === 0) return;
  const excluded = (offset) => ranges.some(([from, to]) => from <= offset && offset < to);
  const state = { atStart: true };
  const insertedText = (piece, skip) =>
    text.setInserted(piece, prefixed(text.textOf(piece), skip ? EMPTY : prefix, state));
  insertedText({ side: 'intro' }, false);
  insertedText({ side: 'left', at: 0 }, false);
  for (const [start, end] of [...text.renderedStretches()]) {
    insertedText({ side: 'right', at: start }, excluded(start));
    const unedited = text.content(start, end).equals(text.original.subarray(start, end));
    if (unedited) {
      for (let at = start; at < end; at++) {
        const byte = text.original[at];
        if (state.atStart && byte !== NEWLINE && byte !== RETURN && !excluded(at)) {
          if (at !== start) text.cut(at);
          text.setInserted({ side: 'right', at }, Buffer.concat([text.textOf({ side: 'right', at }), prefix]));
        }
        state.atStart = byte === NEWLINE;
      }
    } else {
      const content = text.content(start, end);
      const changed = prefixed(content, excluded(start) ? EMPTY : prefix, state);
      if (!changed.equals(content)) {
        text.clearRange(start, end, true);
        text.marks[start] |= HELD;
        text.replacements.set(start, changed);
        text.settle(start);
      }
    }
    insertedText({ side: 'left', at: end }, end > 0 && excluded(end - 1));
  }
  insertedText({ side: 'outro' }, false);
}

module.exports = { clone, hasChanged, indent, move, overwriteAll, slice };
