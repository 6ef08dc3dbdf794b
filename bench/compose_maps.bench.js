'use strict';
// composeMaps on a real chain: three.js (1.5 MB) with every identifier longer than three
// characters shortened, then a banner prepended, each map made by this package, composed from
// their JSON texts as a build tool holds them. Against @jridgewell/remapping on the same texts,
// and the floor of any JavaScript composer: JSON.parse of both texts and the decoding of both
// mappings. Then the peak extra memory of one call, in a process of its own.
const { execFileSync } = require('node:child_process');
const { decode } = require('@jridgewell/sourcemap-codec');
const remapping = require('@jridgewell/remapping');
const { Quillet, composeMaps, loaded } = require('..');
const { large, identifiers } = require('./fixtures');
const { measure } = require('./harness');

function chain() {
  const { text } = large();
  const renamed = new Quillet(text);
  for (const id of identifiers(text)) {
    if (id.name.length > 3) renamed.overwrite(id.start, id.end, id.name.slice(0, 2), { contentOnly: false });
  }
  const bannered = new Quillet(renamed.toString()).prepend('/* banner */\n');
  return [
    bannered.toSourcemapString({ source: 'renamed.js', file: 'bundle.js', includeContent: false, hires: false }),
    renamed.toSourcemapString({ source: 'three.core.js', file: 'renamed.js', includeContent: true, hires: false }),
  ];
}

// The heap and external growth at the peak of one call, in MiB, measured in this process alone.
function peakMemory(kind) {
  const maps = chain();
  globalThis.gc();
  const before = process.memoryUsage();
  const compose = kind === 'quillet' ? () => composeMaps(maps) : () => remapping(maps, () => null);
  const result = compose();
  const after = process.memoryUsage();
  const rss = process.resourceUsage().maxRSS / 1024;
  return { heap: (after.heapUsed - before.heapUsed) / 2 ** 20, peakRss: rss, length: result.mappings.length };
}

async function main() {
  if (process.argv[2] === 'memory') {
    console.log(JSON.stringify(peakMemory(process.argv[3])));
    return;
  }
  const maps = chain();
  const segments = maps.map((map) => decode(JSON.parse(map).mappings).reduce((n, line) => n + line.length, 0));
  console.log(`\nBuild: ${loaded}. Segments: ${segments.join(' and ')}`);
  const { results } = await measure('composeMaps: three.js shortened, then bannered, from JSON texts', [
    { name: 'quillet composeMaps', run: () => composeMaps(maps).mappings, baseline: ['@jridgewell/remapping', 'floor: JSON.parse + decode'] },
    { name: '@jridgewell/remapping', run: () => remapping(maps, () => null).mappings },
    { name: 'floor: JSON.parse + decode', run: () => maps.map((map) => decode(JSON.parse(map).mappings)).length },
  ], { rounds: 3 });
  if (results.get('quillet composeMaps') !== results.get('@jridgewell/remapping')) throw new Error('the mappings differ');
  for (const kind of ['quillet', 'remapping']) {
    const out = execFileSync(process.execPath, ['--expose-gc', __filename, 'memory', kind], { encoding: 'utf8' });
    const { heap, peakRss } = JSON.parse(out);
    console.log(`${kind}: heap after one call +${heap.toFixed(1)} MiB, peak resident ${peakRss.toFixed(0)} MiB`);
  }
}

main();
