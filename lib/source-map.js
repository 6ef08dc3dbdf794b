'use strict';
// The map objects of `quillet/utf16` and its Bundle, made from the pieces the binding hands over
// (node/src/map_pieces.h): plain objects with the fields of a Source Map revision 3, which
// bundlers and consumers read as they are. A map leaves out `file` and `sourceRoot` when none
// was given, `sourcesContent` when the content is not included, and `ignoreList` and `debugId`
// when not asked for.

// The pieces, by position.
const MAPPINGS = 0;
const NAMES = 1;
const SOURCES = 2;
const SOURCES_CONTENT = 3;
const FILE = 4;
const SOURCE_ROOT = 5;
const IGNORE_LIST = 6;
const DEBUG_ID = 7;

// Numbers per segment in the decoded mappings the binding hands over: four, then the name's
// index or -1. A segment of a map composed through an input map may have no source (-1), and
// is then its generated column alone.
const SEGMENT_NUMBERS = 5;

// The fields in the order the map holds them, so that JSON.stringify writes them so.
function fill(map, pieces, mappings) {
  map.version = 3;
  if (pieces[FILE] !== null) map.file = pieces[FILE];
  map.sources = pieces[SOURCES];
  if (pieces[SOURCE_ROOT] !== null) map.sourceRoot = pieces[SOURCE_ROOT];
  if (pieces[SOURCES_CONTENT].length > 0) map.sourcesContent = pieces[SOURCES_CONTENT];
  map.names = pieces[NAMES];
  map.mappings = mappings;
  if (pieces[IGNORE_LIST].length > 0) map.ignoreList = pieces[IGNORE_LIST];
  if (pieces[DEBUG_ID] !== null) map.debugId = pieces[DEBUG_ID];
}

// The arrays a source-map decoder gives, from the flat numbers (core/src/mapping.h's
// SegmentNumbers): SEGMENT_NUMBERS numbers per segment, the cumulative segment count of each
// line, then the number of lines L.
function decodedMappings(numbers) {
  const lineCount = numbers[numbers.length - 1];
  const lines = new Array(lineCount);
  const ends = numbers.length - 1 - lineCount;
  let at = 0;
  let begin = 0;
  for (let line = 0; line < lineCount; line++) {
    const end = numbers[ends + line];
    const segments = new Array(end - begin);
    for (let i = 0; i < segments.length; i++, at += SEGMENT_NUMBERS) {
      const name = numbers[at + 4];
      segments[i] =
        numbers[at + 1] < 0
          ? [numbers[at]]
          : name < 0
            ? [numbers[at], numbers[at + 1], numbers[at + 2], numbers[at + 3]]
            : [numbers[at], numbers[at + 1], numbers[at + 2], numbers[at + 3], name];
    }
    lines[line] = segments;
    begin = end;
  }
  return lines;
}

// `dataUrl(json)` gives the data: URL of a JSON text (the binding's).
function mapClasses(dataUrl) {
  // A map with its mappings as a Base64 VLQ text.
  class SourceMap {
    constructor(pieces) {
      fill(this, pieces, pieces[MAPPINGS]);
    }

    // The map's JSON, as JSON.stringify writes the map.
    toString() {
      return JSON.stringify(this);
    }

    // That JSON as "data:application/json;charset=utf-8;base64,..." of its UTF-8 bytes.
    toUrl() {
      return dataUrl(this.toString());
    }
  }

  // A plain object with the mappings decoded: an array per line of absolute segments.
  function decodedMap(pieces) {
    const map = {};
    fill(map, pieces, decodedMappings(pieces[MAPPINGS]));
    return map;
  }

  return { SourceMap, decodedMap };
}

module.exports = { mapClasses };
