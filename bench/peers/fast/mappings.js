'use strict';
// The mappings of the current chain, absolute: one list of [generated column, 0, original line,
// original column] per generated line. Every column counts UTF-16 code units. Inserted texts
// map to nothing; an edited chunk maps each non-empty line of its content to the chunk's start;
// an unedited one maps its first character and the first after each line feed, or with `hires`
// every character. Entries stop at the last line that holds a segment, except for the empty
// ones that line feeds of inserted text add.

const LINE_FEED = 0x0a;

// String index at which each line of the text begins.
function lineStartsOf(text) {
  const starts = [0];
  for (let feed = text.indexOf('\n'); feed !== -1; feed = text.indexOf('\n', feed + 1)) starts.push(feed + 1);
  return starts;
}

class MappingWalk {
  constructor(lineStarts, hires) {
    this.lineStarts = lineStarts;
    this.hires = hires;
    this.mappings = [];
    this.line = 0;
    this.column = 0;
    // Line of the original that holds the chunk being walked: chunks come in rising order.
    this.originalLine = 0;
  }

  segmentsOfLine() {
    const mappings = this.mappings;
    while (mappings.length <= this.line) mappings.push([]);
    return mappings[this.line];
  }

  advance(text) {
    if (text === '') return;
    let feed = text.indexOf('\n');
    if (feed === -1) {
      this.column += text.length;
      return;
    }
    let last;
    do {
      this.mappings.push([]);
      this.line += 1;
      last = feed;
      feed = text.indexOf('\n', feed + 1);
    } while (feed !== -1);
    this.column = text.length - last - 1;
  }

  // A content that is still the original's text (whole, or what trims kept of it) maps as the
  // original from where it begins; a replacement maps to the chunk's start.
  addChunk(chunk) {
    this.advance(chunk.intro);
    const original = chunk.keptFrom !== null && chunk.content !== '';
    const at = chunk.start + (original ? chunk.keptFrom : 0);
    const starts = this.lineStarts;
    while (this.originalLine + 1 < starts.length && starts[this.originalLine + 1] <= at) this.originalLine += 1;
    const line = this.originalLine;
    const column = at - starts[line];
    if (!original) this.addContent(chunk.content, line, column);
    else if (this.hires) this.addEveryCharacter(chunk.content, line, column);
    else this.addLineStarts(chunk.content, line, column);
    this.advance(chunk.outro);
  }

  addContent(content, line, column) {
    for (let from = 0; ;) {
      const feed = content.indexOf('\n', from);
      const end = feed === -1 ? content.length : feed;
      if (end > from) this.segmentsOfLine().push([this.column, 0, line, column]);
      if (feed === -1) {
        this.column += end - from;
        return;
      }
      this.line += 1;
      this.column = 0;
      from = feed + 1;
    }
  }

  addLineStarts(text, line, column) {
    if (text === '') return;
    this.segmentsOfLine().push([this.column, 0, line, column]);
    let from = 0;
    for (let feed = text.indexOf('\n'); feed !== -1; feed = text.indexOf('\n', from)) {
      from = feed + 1;
      line += 1;
      this.line += 1;
      this.column = 0;
      if (from < text.length) this.segmentsOfLine().push([0, 0, line, 0]);
    }
    this.column += text.length - from;
  }

  addEveryCharacter(text, line, column) {
    let segments = null;
    let generated = this.column;
    for (let at = 0; at < text.length;) {
      if (segments === null) segments = this.segmentsOfLine();
      segments.push([generated, 0, line, column]);
      const unit = text.charCodeAt(at);
      if (unit === LINE_FEED) {
        this.line += 1;
        line += 1;
        generated = 0;
        column = 0;
        segments = null;
        at += 1;
      } else {
        // A well-formed string: a high surrogate always starts a pair.
        const units = (unit & 0xfc00) === 0xd800 ? 2 : 1;
        generated += units;
        column += units;
        at += units;
      }
    }
    this.column = generated;
  }
}

function absoluteMappings(quillet, hires) {
  const walk = new MappingWalk(quillet.lineStarts, hires);
  walk.advance(quillet.intro);
  for (let chunk = quillet.firstChunk; chunk !== null; chunk = chunk.next) walk.addChunk(chunk);
  walk.advance(quillet.outro);
  return walk.mappings;
}

module.exports = { absoluteMappings, lineStartsOf };
