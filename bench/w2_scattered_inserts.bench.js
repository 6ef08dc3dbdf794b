'use strict';
// W2, scattered inserts: 100,000 appendLeft and prependRight (alternating) at seeded random
// offsets of three.core.js, then toString. The fast peer finds each chunk by walking the chain
// from the last one it split, as most JavaScript tools do, so its runs take seconds; the model
// keeps each insert under its offset, with no chain to walk. Each peer makes three runs.
const assert = require('node:assert/strict');
const { Quillet } = require('..');
const { Model } = require('../test/support/peers');
const { Quillet: FastPeer } = require('./peers/fast/quillet');
const { large, randomBoundaries } = require('./fixtures');
const { measure } = require('./harness');
const { Wasm, wasmTasks } = require('./wasm');

const INSERTS = 100_000;

async function main() {
  const { text, bytes } = large();
  const offsets = randomBoundaries(text, INSERTS);
  const run = (Class) => () => {
    const q = new Class(text);
    for (let i = 0; i < offsets.length; i++) {
      if (i % 2 === 0) q.appendLeft(offsets[i], '/*l*/');
      else q.prependRight(offsets[i], '/*r*/');
    }
    return q.toString();
  };
  console.log(`\n## W2 scattered inserts (three.core.js, ${bytes} bytes)`);
  const { results } = await measure(`${INSERTS.toLocaleString('en')} inserts at random offsets, then toString`, [
    { name: 'fast peer', run: run(FastPeer), runs: 3 },
    { name: 'model', run: run(Model), runs: 3 },
    { name: 'native', run: run(Quillet), baseline: ['fast peer', 'model'] },
    ...wasmTasks('wasm', run, ['native', 'fast peer', 'model']),
  ]);
  assert.equal(results.get('fast peer'), results.get('native'), 'native and fast peer outputs differ');
  assert.equal(results.get('model'), results.get('native'), 'native and model outputs differ');
  if (Wasm) assert.equal(results.get('wasm'), results.get('native'), 'native and wasm results differ');
}

main();
