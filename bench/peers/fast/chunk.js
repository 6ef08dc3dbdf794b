'use strict';
// One piece of the original string, [start, end) in UTF-16 code units, with what the edits made
// of it. `edited` is kept equal to `content !== original` by every change, so the hot paths
// never compare texts.

class Chunk {
  constructor(start, end, original) {
    this.start = start;
    this.end = end;
    this.original = original;
    this.content = original;
    this.intro = '';
    this.outro = '';
    this.edited = false;
    this.next = null;
    this.previous = null;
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
