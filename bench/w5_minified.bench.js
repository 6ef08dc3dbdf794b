'use strict';
// W5, minified: ECharts' minified bundle, whose one line of about 945 KB carries almost all of
// it; 20,000 of its identifiers (spread evenly) overwritten, then the map with the content.
const assert = require('node:assert/strict');
const { Quillet } = require('..');
const { Model } = require('../test/support/peers');
const { Quillet: FastPeer } = require('./peers/fast/quillet');
const { minified, identifiers, sample } = require('./fixtures');
const { measure } = require('./harness');
const { Wasm, wasmTasks } = require('./wasm');

const OVERWRITES = 20_000;
const OPTIONS = { includeContent: true, hires: false, source: 'in.js', file: 'out.js' };
const OVERWRITE = { contentOnly: false };

async function main() {
  const { text, bytes } = minified();
  // Written out, not spread: records of one hidden class keep the loop's reads monomorphic.
  const renames = sample(identifiers(text), OVERWRITES).map(({ start, end, name }) => ({
    start,
    end,
    replacement: `${name}_`,
  }));
  const run = (Class) => () => {
    const q = new Class(text);
    for (const id of renames) q.overwrite(id.start, id.end, id.replacement, OVERWRITE);
    return q.toSourcemapString(OPTIONS);
  };
  console.log(`\n## W5 minified (echarts.min.js, ${bytes} bytes)`);
  const { results } = await measure(`${OVERWRITES.toLocaleString('en')} overwrites, then toSourcemapString`, [
    { name: 'fast peer', run: run(FastPeer) },
    { name: 'model', run: run(Model), runs: 3 },
    { name: 'native', run: run(Quillet), baseline: ['fast peer', 'model'] },
    ...wasmTasks('wasm', run, ['native', 'fast peer', 'model']),
  ]);
  assert.equal(results.get('fast peer'), results.get('native'), 'native and fast peer maps differ');
  assert.equal(results.get('model'), results.get('native'), 'native and model maps differ');
  if (Wasm) assert.equal(results.get('wasm'), results.get('native'), 'native and wasm maps differ');
}

main();
