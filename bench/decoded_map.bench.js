'use strict';
// Decoded maps across Node-API: three.core.js unedited, with a segment per line and per character.
// quillet/utf16's generateDecodedMap (flat numbers from native, made into arrays in JavaScript)
// against the two other ways to the same arrays: JSON.parse of a JSON text of them made natively
// (the byte class's generateDecodedMap, whose numbers are relative: the parse alone is timed, the
// sums it would still need are not), and @jridgewell/sourcemap-codec's decode of the map's text.
const assert = require('node:assert/strict');
const { decode } = require('@jridgewell/sourcemap-codec');
const { Quillet: ByteQuillet } = require('..');
const { Quillet } = require('../utf16.js');
const { large } = require('./fixtures');
const { measure } = require('./harness');

async function main() {
  const { text, bytes } = large();
  const q = new Quillet(text);
  const b = new ByteQuillet(text);
  console.log(`\n## Decoded maps (three.core.js unedited, ${bytes} bytes)`);
  for (const hires of [false, true]) {
    const { results } = await measure(`hires: ${hires}`, [
      { name: 'generateDecodedMap', run: () => q.generateDecodedMap({ hires }).mappings },
      {
        name: 'JSON.parse of a native JSON text',
        run: () => JSON.parse(b.generateDecodedMap({ includeContent: false, hires })).mappings,
        baseline: 'generateDecodedMap',
      },
      {
        name: 'decode of generateMap().mappings',
        run: () => decode(q.generateMap({ hires }).mappings),
        baseline: 'generateDecodedMap',
      },
    ]);
    assert.deepEqual(results.get('generateDecodedMap'), results.get('decode of generateMap().mappings'));
  }
}

main();
