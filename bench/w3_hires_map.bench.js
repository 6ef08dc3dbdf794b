'use strict';
// W3, hires map: three.core.js unedited, toSourcemapString with a segment at every character.
const assert = require('node:assert/strict');
const { Quillet } = require('..');
const { Model } = require('../test/support/peers');
const { Quillet: FastPeer } = require('./peers/fast/quillet');
const { large } = require('./fixtures');
const { measure } = require('./harness');
const { Wasm, wasmTasks } = require('./wasm');

const HIRES = { hires: true, includeContent: false };

async function main() {
  const { text, bytes } = large();
  const native = new Quillet(text);
  const fast = new FastPeer(text);
  const model = new Model(text);
  console.log(`\n## W3 hires map (three.core.js unedited, ${bytes} bytes)`);
  const { results } = await measure('toSourcemapString({ hires: true, includeContent: false })', [
    { name: 'fast peer', run: () => fast.toSourcemapString(HIRES) },
    { name: 'model', run: () => model.toSourcemapString(HIRES), runs: 3 },
    { name: 'native', run: () => native.toSourcemapString(HIRES), baseline: ['fast peer', 'model'] },
    ...wasmTasks(
      'wasm',
      (Class) => {
        const wasm = new Class(text);
        return () => wasm.toSourcemapString(HIRES);
      },
      ['native', 'fast peer', 'model'],
    ),
  ]);
  assert.equal(results.get('fast peer'), results.get('native'), 'native and fast peer maps differ');
  assert.equal(results.get('model'), results.get('native'), 'native and model maps differ');
  if (Wasm) assert.equal(results.get('wasm'), results.get('native'), 'native and wasm maps differ');
}

main();
