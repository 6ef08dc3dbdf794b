'use strict';
// One piece of the original string, [start, end) in UTF-16 code units, with what the edits made
// of it. `edited` is kept equal to `content !== original` by every change, so the hot paths
// never compare texts.

class Chunk {
  constructor(start, end, original) {
    // The fields a search reads at every step come first, so that a step touches one cache line.
    this.start = start;
    this.end = end;
    this.next = null;
    this.previous = null;
    this.original = original;
    this.content = original;
    this.intro = '';
    this.outro = '';
    this.edited = false;
  }

  setContent(content) {
    this.content = content;
    this.edited = content !== this.original;
  }

  holdsText() {
    return this.intro !== '' || this.content !== '' || this.outro !== '';
  }
}

module.exports = { Chunk };
