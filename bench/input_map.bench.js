'use strict';
// quillet/utf16's inputMap: a banner prepended to three.core.js (1.5 MB, one chunk), its map
// composed through an input map of about 300,000 segments (one every five characters of each
// line) handed over as a JSON text. Against the ways without the option: composeMaps of the
// edit's hires map and the input map, and @jridgewell/remapping of the same two; and the floor of
// the input map's own decoding, JSON.parse plus @jridgewell/sourcemap-codec's decode.
const { decode, encode } = require('@jridgewell/sourcemap-codec');
const remapping = require('@jridgewell/remapping');
const { Quillet, composeMaps } = require('../utf16');
const { loaded } = require('..');
const { large } = require('./fixtures');
const { measure } = require('./harness');

function inputMapOf(text) {
  const mappings = text.split('\n').map((line, number) => {
    const segments = [];
    for (let column = 0; column < line.length; column += 5) segments.push([column, 0, number, column]);
    return segments;
  });
  return JSON.stringify({ version: 3, sources: ['three.ts'], names: [], mappings: encode(mappings) });
}

async function main() {
  const { text } = large();
  const inputMap = inputMapOf(text);
  const q = new Quillet(text).prepend('/* banner */\n');
  const segments = decode(JSON.parse(inputMap).mappings).reduce((n, line) => n + line.length, 0);
  console.log(`\nBuild: ${loaded}. Input map: ${segments} segments`);
  const options = { file: 'out.js', includeContent: false, hires: false };
  const hires = () => q.toSourcemapString({ ...options, hires: true });
  const { results } = await measure(
    'a banner on three.core.js, its map through an input map',
    [
      {
        name: 'toSourcemapString with inputMap',
        run: () => q.toSourcemapString({ ...options, inputMap }),
        baseline: [
          'composeMaps of the hires map',
          '@jridgewell/remapping of the hires map',
          'floor: JSON.parse + decode of the input map',
        ],
      },
      { name: 'composeMaps of the hires map', run: () => composeMaps([hires(), inputMap]).mappings },
      {
        name: '@jridgewell/remapping of the hires map',
        run: () => remapping([hires(), inputMap], () => null).mappings,
        runs: 5,
      },
      { name: 'floor: JSON.parse + decode of the input map', run: () => decode(JSON.parse(inputMap).mappings).length },
    ],
    { rounds: 3 },
  );
  const ours = JSON.parse(results.get('toSourcemapString with inputMap')).mappings;
  if (
    ours !== results.get('composeMaps of the hires map') ||
    ours !== results.get('@jridgewell/remapping of the hires map')
  ) {
    throw new Error('the mappings differ');
  }
}

main();
