'use strict';
// composeMaps on a real chain: three.js (1.5 MB) with every identifier longer than three
// characters shortened, then a banner prepended, each map made by this package, composed from
// their JSON texts as a build tool holds them. Against @jridgewell/remapping on the same texts,
// and the floor of any JavaScript composer: JSON.parse of both texts and the decoding of both
// mappings. Then the peak growth of the resident size in one call, each in a process of its own.
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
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

// The growth of the resident size at the peak of one call, in MiB, in a process that holds only
// the maps' texts (read from `files`): for composeMaps, for remapping, and for holding the two
// maps decoded (JSON.parse, then the mappings decoded), the memory the goal is set against.
function peakGrowth(kind, files) {
  const maps = files.map((file) => fs.readFileSync(file, 'utf8'));
  const run = {
    quillet: () => composeMaps(maps),
    remapping: () => remapping(maps, () => null),
    decoded: () => maps.map((map) => ({ ...JSON.parse(map), mappings: decode(JSON.parse(map).mappings) })),
  }[kind];
  globalThis.gc();
  const before = process.memoryUsage.rss();
  const kept = run();
  const peak = process.resourceUsage().maxRSS * 1024;
  return { kind, growth: (peak - before) / 2 ** 20, kept: kept !== undefined };
}

async function main() {
  if (process.argv[2] === 'memory') {
    console.log(JSON.stringify(peakGrowth(process.argv[3], process.argv.slice(4))));
    return;
  }
  const maps = chain();
  const segments = maps.map((map) => decode(JSON.parse(map).mappings).reduce((n, line) => n + line.length, 0));
  console.log(`\nBuild: ${loaded}. Segments: ${segments.join(' and ')}`);
  const { results } = await measure(
    'composeMaps: three.js shortened, then bannered, from JSON texts',
    [
      {
        name: 'quillet composeMaps',
        run: () => composeMaps(maps).mappings,
        baseline: ['@jridgewell/remapping', 'floor: JSON.parse + decode'],
      },
      { name: '@jridgewell/remapping', run: () => remapping(maps, () => null).mappings },
      { name: 'floor: JSON.parse + decode', run: () => maps.map((map) => decode(JSON.parse(map).mappings)).length },
    ],
    { rounds: 3 },
  );
  if (results.get('quillet composeMaps') !== results.get('@jridgewell/remapping'))
    throw new Error('the mappings differ');
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'quillet-compose-'));
  const files = maps.map((map, i) => path.join(folder, `map${i}.json`));
  maps.forEach((map, i) => fs.writeFileSync(files[i], map));
  try {
    for (const kind of ['quillet', 'remapping', 'decoded']) {
      const out = execFileSync(process.execPath, ['--expose-gc', __filename, 'memory', kind, ...files], {
        encoding: 'utf8',
      });
      console.log(`peak resident growth, ${kind}: +${JSON.parse(out).growth.toFixed(1)} MiB`);
    }
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

main();
