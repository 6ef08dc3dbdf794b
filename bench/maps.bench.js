'use strict';
// Source-map output on a real 1.5 MB file with 50,000 identifier overwrites: the three map
// members against the JavaScript path a build tool would otherwise take with the same decoded
// mappings (@jridgewell/sourcemap-codec's encode, JSON.stringify, Buffer's Base64). The native
// rows include the walk over the chunks; the JavaScript rows start from mappings already built.
// Then a one-line minified file cut into 100,000 chunks, where the walk must stay linear.
const { encode } = require('@jridgewell/sourcemap-codec');
const { Quillet } = require('..');
const { large, minified, identifiers, boundaries, sample } = require('./fixtures');
const { measure } = require('./harness');

const PLAIN = { source: 'three.core.js', file: 'out.js', includeContent: true, hires: false };
const HIRES = { ...PLAIN, hires: true };
const NO_CONTENT = { ...PLAIN, includeContent: false };

// The decoded map's numbers are relative; sourcemap-codec takes them absolute.
function absoluteMappings(relative) {
  let [source, line, column] = [0, 0, 0];
  return relative.map((segments) => {
    let generated = 0;
    return segments.map(([g, s, l, c]) => [(generated += g), (source += s), (line += l), (column += c)]);
  });
}

// The JavaScript path from the same decoded map: encode, then the same JSON keys in order.
function javascriptPath(decodedJson) {
  const decoded = JSON.parse(decodedJson);
  const mappings = absoluteMappings(decoded.mappings);
  const json = () =>
    JSON.stringify({
      version: 3,
      mappings: encode(mappings),
      names: decoded.names,
      sources: decoded.sources,
      sourcesContent: decoded.sources_content,
      file: decoded.file,
    });
  return {
    decoded,
    json,
    url: () => `data:application/json;charset=utf-8;base64,${Buffer.from(json()).toString('base64')}`,
  };
}

async function main() {
  const { text, bytes } = large();
  const q = new Quillet(text);
  for (const id of sample(identifiers(text), 50_000))
    q.overwrite(id.start, id.end, `${id.name}_`, { contentOnly: false });
  const plain = javascriptPath(q.generateDecodedMap(PLAIN));
  const hires = javascriptPath(q.generateDecodedMap(HIRES));
  const bare = javascriptPath(q.generateDecodedMap(NO_CONTENT));
  console.log(`\n## Source maps (three.core.js, ${bytes} bytes, 50,000 overwrites, includeContent)`);
  await measure('map texts, native against the JavaScript path', [
    { name: 'JS: encode + JSON.stringify', run: plain.json },
    { name: 'toSourcemapString', run: () => q.toSourcemapString(PLAIN), baseline: 'JS: encode + JSON.stringify' },
    { name: 'JS: encode + JSON.stringify, no content', run: bare.json },
    {
      name: 'toSourcemapString, no content',
      run: () => q.toSourcemapString(NO_CONTENT),
      baseline: 'JS: encode + JSON.stringify, no content',
    },
    { name: 'JS: encode + JSON.stringify, hires', run: hires.json },
    {
      name: 'toSourcemapString, hires',
      run: () => q.toSourcemapString(HIRES),
      baseline: 'JS: encode + JSON.stringify, hires',
    },
    { name: 'JS: JSON.stringify of the decoded map', run: () => JSON.stringify(plain.decoded) },
    {
      name: 'generateDecodedMap',
      run: () => q.generateDecodedMap(PLAIN),
      baseline: 'JS: JSON.stringify of the decoded map',
    },
    { name: 'JS: encode + JSON.stringify + Buffer base64', run: plain.url },
    {
      name: 'toSourcemapUrl',
      run: () => q.toSourcemapUrl(PLAIN),
      baseline: 'JS: encode + JSON.stringify + Buffer base64',
    },
  ]);

  const flat = minified();
  const cut = new Quillet(flat.text);
  for (const at of boundaries(flat.text, 100_000)) cut.appendLeft(at, '');
  const flatOptions = { includeContent: false, hires: false };
  const flatPath = javascriptPath(cut.generateDecodedMap(flatOptions));
  console.log(`\n## One-line input (echarts.min.js, ${flat.bytes} bytes, 100,000 chunks)`);
  await measure('a long line cut into many chunks', [
    { name: 'JS: encode + JSON.stringify', run: flatPath.json },
    {
      name: 'toSourcemapString',
      run: () => cut.toSourcemapString(flatOptions),
      baseline: 'JS: encode + JSON.stringify',
    },
  ]);
}

main();
