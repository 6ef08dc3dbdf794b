'use strict';
// The three texts of a map: the Source Map v3 JSON (mappings encoded by
// @jridgewell/sourcemap-codec), its data URL, and the decoded map's JSON, whose numbers are
// relative as in the encoded form. JSON.stringify escapes exactly the characters the native
// writer does (strings here are well-formed, so no lone surrogate is ever escaped).

const { encode } = require('@jridgewell/sourcemap-codec');

const optional = (text) => (text === undefined ? 'null' : JSON.stringify(text));

function sourcesContent(quillet, options) {
  return options.includeContent ? `[${JSON.stringify(quillet.original)}]` : '[]';
}

function sourceMapJson(quillet, options, mappings) {
  const root = options.sourceRoot === undefined ? '' : `,"sourceRoot":${JSON.stringify(options.sourceRoot)}`;
  return (
    `{"version":3,"mappings":"${encode(mappings)}","names":[],"sources":[${optional(options.source)}]` +
    `,"sourcesContent":${sourcesContent(quillet, options)},"file":${optional(options.file)}${root}}`
  );
}

const sourceMapUrl = (json) => `data:application/json;charset=utf-8;base64,${Buffer.from(json).toString('base64')}`;

// Generated columns relative to the segment before on the same line; the other numbers relative
// to the segment before anywhere.
function relativeMappingsJson(mappings) {
  let source = 0;
  let line = 0;
  let column = 0;
  const lines = new Array(mappings.length);
  for (let i = 0; i < mappings.length; i++) {
    const segments = mappings[i];
    const texts = new Array(segments.length);
    let generated = 0;
    for (let j = 0; j < segments.length; j++) {
      const segment = segments[j];
      texts[j] = `[${segment[0] - generated},${segment[1] - source},${segment[2] - line},${segment[3] - column}]`;
      generated = segment[0];
      source = segment[1];
      line = segment[2];
      column = segment[3];
    }
    lines[i] = `[${texts.join(',')}]`;
  }
  return `[${lines.join(',')}]`;
}

function decodedMapJson(quillet, options, mappings) {
  return (
    `{"file":${optional(options.file)},"sources":[${optional(options.source)}],"source_root":${optional(options.sourceRoot)}` +
    `,"sources_content":${sourcesContent(quillet, options)},"names":[],"mappings":${relativeMappingsJson(mappings)}}`
  );
}

module.exports = { sourceMapJson, sourceMapUrl, decodedMapJson };
