'use strict';
// Trimming of an EditedText: the removable characters at the start (or the end) of the rendered
// text go, piece after piece in render order (inserted texts, replacements and kept original
// alike), until a piece keeps some text.
//
// The pattern compiles at the first non-empty piece; every piece before it was empty, so a
// pattern that fails to compile changes nothing.

function trimPieces(text, pieces, pattern, atStart) {
  for (const piece of pieces) {
    const before = text.textOf(piece);
    const kept = atStart ? pattern.trimStartText(before) : pattern.trimEndText(before);
    if (kept.length !== before.length) {
      if (piece.side !== undefined) text.setInserted(piece, kept);
      else text.keepContent(piece.start, piece.end, kept, atStart);
    }
    if (kept.length > 0) return;
  }
}

function trimStart(text, pattern) {
  trimPieces(text, text.pieces(), pattern, true);
}

function trimEnd(text, pattern) {
  trimPieces(text, Array.from(text.pieces()).reverse(), pattern, false);
}

module.exports = { trimStart, trimEnd };
