'use strict';
// Source maps of an engine's current state: the decoded map (relative segments), its Base64 VLQ
// encoding, the two JSON texts and the data URL.
//
// Columns, generated and original, count UTF-16 code units (a character above U+FFFF counts
// two); lines are split on line feeds only.

const { characters, splitLines, utf16Length, LINE_FEED } = require('./text');

// Line and column (UTF-16 code units from the line's start) of a byte offset of the original.
function locate(engine, offset) {
  const offsets = engine.lineOffsets;
  let low = 0;
  let high = offsets.length;
  while (low < high) {
    const middle = Math.floor((low + high) / 2);
    if (offsets[middle] <= offset) low = middle + 1;
    else high = middle;
  }
  const line = low - 1;
  return { line, column: utf16Length(engine.original.subarray(offsets[line], offset)) };
}

class MappingBuilder {
  constructor(hires) {
    this.hires = hires;
    this.generatedLine = 0;
    this.generatedColumn = 0;
    this.absoluteMappings = [];
  }

  // Inserted text: it moves the generated position and maps to nothing.
  advance(text) {
    const pieces = splitLines(text);
    for (let i = 1; i < pieces.length; i++) {
      this.absoluteMappings.push([]);
      this.generatedColumn = 0;
    }
    this.generatedLine += pieces.length - 1;
    this.generatedColumn += utf16Length(pieces[pieces.length - 1]);
  }

  addSegment(segment) {
    const lines = this.absoluteMappings;
    while (lines.length <= this.generatedLine) lines.push([]);
    lines[this.generatedLine].push(segment);
  }

  // `location` is that of the chunk's start for a replacement, and that of the content's start
  // for a content that is still the original's text.
  addChunk(chunk, location) {
    this.advance(chunk.intro);
    if (chunk.originalTextFrom() === null) {
      // Every piece of a replacement points at the chunk's start in the original.
      const pieces = splitLines(chunk.content);
      pieces.forEach((piece, i) => {
        if (piece.length > 0) {
          this.addSegment([this.generatedColumn, 0, location.line, location.column]);
        }
        if (i < pieces.length - 1) {
          this.generatedLine += 1;
          this.generatedColumn = 0;
        } else {
          this.generatedColumn += utf16Length(piece);
        }
      });
    } else {
      let line = location.line;
      let column = location.column;
      let lineStart = true;
      for (const { codePoint } of characters(chunk.content)) {
        if (this.hires || lineStart) {
          this.addSegment([this.generatedColumn, 0, line, column]);
        }
        if (codePoint === LINE_FEED) {
          this.generatedLine += 1;
          line += 1;
          this.generatedColumn = 0;
          column = 0;
          lineStart = true;
        } else {
          const units = codePoint > 0xffff ? 2 : 1;
          this.generatedColumn += units;
          column += units;
          lineStart = false;
        }
      }
    }
    this.advance(chunk.outro);
  }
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
      const relative = [
        segment[0] - generated,
        segment[1] - source,
        segment[2] - line,
        segment[3] - column,
      ];
      [generated, source, line, column] = segment;
      return relative;
    });
  });
}

function generateDecodedMap(engine, options) {
  const builder = new MappingBuilder(options.hires);
  builder.advance(engine.intro);
  for (const chunk of engine.chunks()) {
    builder.addChunk(chunk, locate(engine, chunk.start + (chunk.originalTextFrom() ?? 0)));
  }
  builder.advance(engine.outro);
  return {
    file: options.file,
    sources: [options.source],
    sourceRoot: options.sourceRoot,
    sourcesContent: options.includeContent ? [engine.original.toString('utf8')] : [],
    names: [],
    mappings: toRelativeMappings(builder.absoluteMappings),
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
  return mappings
    .map((segments) => segments.map((segment) => segment.map(encodeVlq).join('')).join(','))
    .join(';');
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
    else if (character < ' ')
      out += '\\u00' + character.charCodeAt(0).toString(16).padStart(2, '0');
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
  return (
    'data:application/json;charset=utf-8;base64,' + Buffer.from(json, 'utf8').toString('base64')
  );
}

module.exports = {
  generateDecodedMap,
  encodeVlq,
  sourceMapJson,
  decodedMapJson,
  sourceMapUrl,
};
