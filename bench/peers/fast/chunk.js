'use strict';
// One piece of the original string, [start, end) in UTF-16 code units, with what the edits made
// of it. `edited` is kept equal to `content !== original` by every change, so the hot paths
// never compare texts. While the content is still the original's text, whole or the part that
// trims kept, `keptFrom` is the index into `original` where it begins; after a replacement it is
// null.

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
    this.keptFrom = 0;
  }

  setContent(content) {
    this.content = content;
    this.edited = content !== this.original;
    this.keptFrom = this.edited ? null : 0;
  }

  // What a trim keeps of the content: `from` code units dropped at its start, the rest ending
  // where `kept` ends.
  keepContent(kept, from) {
    const keptFrom = this.keptFrom;
    this.setContent(kept);
    if (keptFrom !== null && this.edited) this.keptFrom = keptFrom + from;
  }

  holdsText() {
    return this.intro !== '' || this.content !== '' || this.outro !== '';
  }
}

module.exports = { Chunk };
