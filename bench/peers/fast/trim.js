'use strict';
// Trim patterns: which characters a trim removes. The default "\s" and the line feed of
// trimLines are tested directly; any other pattern is a JavaScript RegExp with the `u` flag,
// compiled when the first non-empty text is trimmed (so a bad pattern fails only then), and a
// character is removable when the RegExp finds a match in the text of that character alone.
//
// A RegExp reads most RE2 patterns the same way (classes, alternation, repetition, groups,
// anchors); it differs where the syntaxes differ: its "\s" also takes U+FEFF but not U+0085,
// "\d" and "\w" stay ASCII, and RE2-only forms ("[[:alpha:]]", "(?i)", "\pL", "\z") are syntax
// errors or mean something else.

const { fail } = require('./failure');

// The Unicode White_Space property.
function isWhiteSpace(unit) {
  return unit <= 0x20
    ? unit === 0x20 || (unit >= 0x09 && unit <= 0x0d)
    : unit === 0x85 ||
        unit === 0xa0 ||
        unit === 0x1680 ||
        (unit >= 0x2000 && unit <= 0x200a) ||
        unit === 0x2028 ||
        unit === 0x2029 ||
        unit === 0x202f ||
        unit === 0x205f ||
        unit === 0x3000;
}

// Each pattern answers `removable(text, index, units)` for the character of `units` code units
// at `index`; no White_Space character lies outside the Basic Multilingual Plane.
const WHITE_SPACE = { removable: (text, index, units) => units === 1 && isWhiteSpace(text.charCodeAt(index)) };
const LINE_FEED = { removable: (text, index) => text.charCodeAt(index) === 0x0a };

// Answers for characters of one code unit are kept, since a trim tests the same few
// characters over and over.
const UNKNOWN = 0;
const REMOVABLE = 1;
const KEPT = 2;

class RegExpPattern {
  constructor(source) {
    this.source = source;
    this.regexp = null;
    this.answers = null;
  }

  removable(text, index, units) {
    if (this.regexp === null) {
      try {
        this.regexp = new RegExp(this.source, 'u');
      } catch {
        fail('RegexSyntax');
      }
      this.answers = new Uint8Array(0x10000);
    }
    if (units === 2) return this.regexp.test(text.slice(index, index + 2));
    const unit = text.charCodeAt(index);
    if (this.answers[unit] === UNKNOWN) this.answers[unit] = this.regexp.test(text[index]) ? REMOVABLE : KEPT;
    return this.answers[unit] === REMOVABLE;
  }
}

const patternOf = (source) => (source === undefined || source === '\\s' ? WHITE_SPACE : new RegExpPattern(source));

const isHighSurrogate = (unit) => (unit & 0xfc00) === 0xd800;
const isLowSurrogate = (unit) => (unit & 0xfc00) === 0xdc00;

function trimStartText(text, pattern) {
  let at = 0;
  while (at < text.length) {
    const units = isHighSurrogate(text.charCodeAt(at)) ? 2 : 1;
    if (!pattern.removable(text, at, units)) break;
    at += units;
  }
  return at === 0 ? text : text.slice(at);
}

function trimEndText(text, pattern) {
  let at = text.length;
  while (at > 0) {
    const units = at > 1 && isLowSurrogate(text.charCodeAt(at - 1)) ? 2 : 1;
    if (!pattern.removable(text, at - units, units)) break;
    at -= units;
  }
  return at === text.length ? text : text.slice(0, at);
}

// A chunk's texts from its start inwards: intro, then content while the intro came out empty,
// then outro while the content did too.
function trimChunkStart(chunk, pattern) {
  chunk.intro = trimStartText(chunk.intro, pattern);
  if (chunk.intro !== '') return;
  const kept = trimStartText(chunk.content, pattern);
  chunk.keepContent(kept, chunk.content.length - kept.length);
  if (chunk.content !== '') return;
  chunk.outro = trimStartText(chunk.outro, pattern);
}

function trimChunkEnd(chunk, pattern) {
  chunk.outro = trimEndText(chunk.outro, pattern);
  if (chunk.outro !== '') return;
  chunk.keepContent(trimEndText(chunk.content, pattern), 0);
  if (chunk.content !== '') return;
  chunk.intro = trimEndText(chunk.intro, pattern);
}

const WHITE_SPACE_ONLY = /^[\t-\r \x85\xa0\u1680\u2000-\u200a\u2028\u2029\u202f\u205f\u3000]*$/;

module.exports = {
  LINE_FEED,
  WHITE_SPACE_ONLY,
  patternOf,
  trimStartText,
  trimEndText,
  trimChunkStart,
  trimChunkEnd,
};
