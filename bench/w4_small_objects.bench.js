'use strict';
// W4, many small objects: 20,000 objects made from pieces of three.core.js of about 2 KB (cut at
// line feeds, taken in turn), five edits on each, then toString and toSourcemapString(). Here
// the cost of crossing into the native module on every call weighs most.
const assert = require('node:assert/strict');
const { Quillet } = require('..');
const { Model } = require('../test/support/peers');
const { Quillet: FastPeer } = require('./peers/fast/quillet');
const { large, boundaries } = require('./fixtures');
const { measure } = require('./harness');
const { wasmTasks } = require('./wasm');

const OBJECTS = 20_000;
const PIECE = 2048;
const OVERWRITE = { contentOnly: false };

// Pieces of at least `size` UTF-16 code units, each ending after a line feed (the last one with
// the text).
function pieces(text, size) {
  const result = [];
  for (let at = 0; at < text.length;) {
    const feed = text.indexOf('\n', at + size);
    const end = feed === -1 ? text.length : feed + 1;
    result.push(text.slice(at, end));
    at = end;
  }
  return result;
}

// Five byte offsets spread over the piece, the first at 0; the edits land between them.
const editsOf = (piece) => ({ piece, at: boundaries(piece, 5) });

function edit(Class, { piece, at }) {
  const q = new Class(piece);
  q.prependRight(at[1], '/* a */');
  q.appendLeft(at[2], '/* b */');
  q.overwrite(at[2], at[3], 'replaced', OVERWRITE);
  q.remove(at[3], at[4]);
  q.prepend('// piece\n');
  return [q.toString(), q.toSourcemapString()];
}

async function main() {
  const { text } = large();
  const inputs = pieces(text, PIECE).map(editsOf);
  for (const input of inputs) {
    const expected = edit(Quillet, input);
    assert.deepEqual(edit(FastPeer, input), expected, 'native and fast peer results differ');
    assert.deepEqual(edit(Model, input), expected, 'native and model results differ');
  }
  const run = (Class) => () => {
    let last;
    for (let i = 0; i < OBJECTS; i++) last = edit(Class, inputs[i % inputs.length]);
    return last;
  };
  console.log(`\n## W4 many small objects (${inputs.length} pieces of three.core.js, about ${PIECE} bytes each)`);
  await measure(`${OBJECTS.toLocaleString('en')} objects, five edits each, toString and toSourcemapString()`, [
    { name: 'fast peer', run: run(FastPeer) },
    { name: 'model', run: run(Model) },
    { name: 'native', run: run(Quillet), baseline: ['fast peer', 'model'] },
    ...wasmTasks('wasm', run, ['native', 'fast peer', 'model']),
  ]);
}

main();
