'use strict';
// One piece of the original text, [start, end) in bytes, with what the edits made of it: the
// replacement `content` and the texts inserted right before (`intro`) and after (`outro`) it.
//
// Invariants: end - start === original.length; start and end fall on character boundaries;
// content equals original while the chunk is unedited. While the content is still the
// original's text, whole or the part that trims kept, `keptFrom` is the byte offset into
// `original` where it begins; once a replacement takes its place, `keptFrom` is null. The chain of chunks is linked both ways
// through `next` and `previous`; chunks are never removed, merged or reordered.

const EMPTY = Buffer.alloc(0);

class Chunk {
  constructor(start, end, original) {
    this.start = start;
    this.end = end;
    this.original = original;
    this.content = Buffer.from(original);
    this.keptFrom = 0;
    this.intro = EMPTY;
    this.outro = EMPTY;
    this.next = null;
    this.previous = null;
  }

  isEdited() {
    return !this.content.equals(this.original);
  }

  // A replacement equal to the original leaves the chunk unedited, its content the original's.
  replaceContent(content) {
    this.content = content;
    this.keptFrom = content.equals(this.original) ? 0 : null;
  }

  // Where the content begins in `original` while it is the original's text, else null. An
  // empty content maps nothing, so it counts as no text of the original.
  originalTextFrom() {
    if (!this.isEdited()) return 0;
    return this.content.length > 0 ? this.keptFrom : null;
  }

  render() {
    return Buffer.concat([this.intro, this.content, this.outro]);
  }

  holdsText() {
    return this.intro.length + this.content.length + this.outro.length > 0;
  }

  // Trims the chunk's texts from its start inwards: the intro, then (if the intro came out empty)
  // the content, then (if that came out empty too) the outro.
  trimStart(pattern) {
    this.intro = pattern.trimStartText(this.intro);
    if (this.intro.length > 0) return;
    const kept = pattern.trimStartText(this.content);
    if (this.keptFrom !== null) this.keptFrom += this.content.length - kept.length;
    this.content = kept;
    if (this.content.length > 0) return;
    this.outro = pattern.trimStartText(this.outro);
  }

  trimEnd(pattern) {
    this.outro = pattern.trimEndText(this.outro);
    if (this.outro.length > 0) return;
    this.content = pattern.trimEndText(this.content);
    if (this.content.length > 0) return;
    this.intro = pattern.trimEndText(this.intro);
  }
}

module.exports = { Chunk, EMPTY };
