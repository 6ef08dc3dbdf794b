'use strict';
// Source maps of an edited text's current state: the decoded map (relative segments), its
// Base64 VLQ encoding, the two JSON texts and the data URL.
//
// Columns, generated and original, count UTF-16 code units (a character above U+FFFF counts
// two); lines are split on line feeds only.

const { characters, splitLines, utf16Length, LINE_FEED } = require('./text');

// Line and column (UTF-16 code units from the line's start) of byte offsets of the original,
// asked mostly in rising order; one below the last (a moved stretch) is counted from the start.
function originalLocator(original) {
  let offset = 0;
  let line = 0;
  let column = 0;
  return (to) => {
    if (to < offset) [offset, line, column] = [0, 0, 0];
    splitLines(original.subarray(offset, to)).forEach((piece, i) => {
      if (i > 0) {
        line += 1;
        column = 0;
      }
      column += utf16Length(piece);
    });
    offset = to;
    return { line, column };
  };
}

// The absolute segments of the map, one list per entry of "mappings", from the pieces of the
// edited text in render order:
// - inserted text maps to nothing;
// - a replacement has a segment at the start of each of its non-empty lines, all pointing at
//   the start of the stretch it stands in;
// - kept original text has a segment at the first kept character of each stretch and at each
//   character after a line feed, or at every character with `hires`.
// Every segment opens the entries up to its generated line; line feeds of inserted text open
// one entry each, those of kept or replacing text none, so text after the last segment adds
// entries for the former only.
function absoluteMappings(text, hires) {
  const entries = [];
  let line = 0;
  let column = 0;
  const locate = originalLocator(text.original);
  const addSegment = (at) => {
    while (entries.length <= line) entries.push([]);
    entries[line].push([column, 0, at.line, at.column]);
  };
  const advance = (inserted) => {
    const pieces = splitLines(inserted);
    for (let i = 1; i < pieces.length; i++) entries.push([]);
    line += pieces.length - 1;
    column = (pieces.length > 1 ? 0 : column) + utf16Length(pieces[pieces.length - 1]);
  };
  for (const piece of text.pieces()) {
    const content = text.textOf(piece);
    if (piece.side !== undefined) {
      advance(content);
      continue;
    }
    const kept = text.keptRange(piece.start, piece.end);
    if (kept === null) {
      const at = locate(piece.start);
      splitLines(content).forEach((part, i) => {
        if (i > 0) {
          line += 1;
          column = 0;
        }
        if (part.length > 0) addSegment(at);
        column += utf16Length(part);
      });
      continue;
    }
    if (content.length === 0) continue;
    const at = locate(kept[0]);
    let lineStart = true;
    for (const { codePoint } of characters(content)) {
      if (hires || lineStart) addSegment(at);
      if (codePoint === LINE_FEED) {
        line += 1;
        column = 0;
        at.line += 1;
        at.column = 0;
        lineStart = true;
      } else {
        const units = codePoint > 0xffff ? 2 : 1;
        column += units;
        at.column += units;
        lineStart = false;
      }
    }
  }
  return entries;
}

// Each segment's generated column relative to the one before it on its line, the other three
// numbers relative to the segment before it anywhere in the map.
function toRelativeMappings(absoluteMappings) {
  let source = 0;
  let line = 0;
  let column = 0;
  return absoluteMappings.map((segments) => {
    let generated = 0;
    return segments.map((segment) => {
      const relative = [segment[0] - generated, segment[1] - source, segment[2] - line, segment[3] - column];
      [generated, source, line, column] = segment;
      return relative;
    });
  });
}

function generateDecodedMap(text, options) {
  return {
    file: options.file,
    sources: [options.source],
    sourceRoot: options.sourceRoot,
    sourcesContent: options.includeContent ? [text.original.toString('utf8')] : [],
    names: [],
    mappings: toRelativeMappings(absoluteMappings(text, options.hires)),
  };
}

const BASE64_DIGITS = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';

function encodeVlq(value) {
  let rest = value < 0 ? -2 * value + 1 : 2 * value;
  let digits = '';
  do {
    let digit = rest % 32;
    rest = Math.floor(rest / 32);
    if (rest > 0) digit += 32;
    digits += BASE64_DIGITS[digit];
  } while (rest > 0);
  return digits;
}

function encodeMappings(mappings) {
  return mappings.map((segments) => segments.map((segment) => segment.map(encodeVlq).join('')).join(',')).join(';');
}

const SHORT_ESCAPES = {
  '"': '\\"',
  '\\': '\\\\',
  '\b': '\\b',
  '\t': '\\t',
  '\n': '\\n',
  '\f': '\\f',
  '\r': '\\r',
};

// Only these escapes: the short ones above and \u00xx (lower-case hex) for other controls;
// everything else, non-ASCII included, is written as it is.
function jsonString(text) {
  let out = '"';
  for (const character of text) {
    if (character in SHORT_ESCAPES) out += SHORT_ESCAPES[character];
    else if (character < ' ') out += '\\u00' + character.charCodeAt(0).toString(16).padStart(2, '0');
    else out += character;
  }
  return out + '"';
}

function jsonOptionalString(text) {
  return text === undefined ? 'null' : jsonString(text);
}

function jsonArray(items, write) {
  return '[' + items.map(write).join(',') + ']';
}

function sourceMapJson(decoded) {
  let json =
    '{"version":3' +
    ',"mappings":' +
    jsonString(encodeMappings(decoded.mappings)) +
    ',"names":' +
    jsonArray(decoded.names, jsonString) +
    ',"sources":' +
    jsonArray(decoded.sources, jsonOptionalString) +
    ',"sourcesContent":' +
    jsonArray(decoded.sourcesContent, jsonOptionalString) +
    ',"file":' +
    jsonOptionalString(decoded.file);
  if (decoded.sourceRoot !== undefined) json += ',"sourceRoot":' + jsonString(decoded.sourceRoot);
  return json + '}';
}

function decodedMapJson(decoded) {
  const writeSegment = (segment) => '[' + segment.join(',') + ']';
  return (
    '{"file":' +
    jsonOptionalString(decoded.file) +
    ',"sources":' +
    jsonArray(decoded.sources, jsonOptionalString) +
    ',"source_root":' +
    jsonOptionalString(decoded.sourceRoot) +
    ',"sources_content":' +
    jsonArray(decoded.sourcesContent, jsonOptionalString) +
    ',"names":' +
    jsonArray(decoded.names, jsonString) +
    ',"mappings":' +
    jsonArray(decoded.mappings, (line) => jsonArray(line, writeSegment)) +
    '}'
  );
}

function sourceMapUrl(json) {
  return 'data:application/json;charset=utf-8;base64,' + Buffer.from(json, 'utf8').toString('base64');
}

module.exports = {
  generateDecodedMap,
  encodeVlq,
  sourceMapJson,
  decodedMapJson,
  sourceMapUrl,
};
