'use strict';
// Overwrites on an object of a million chunks: 20,000 overwrites of one range with texts whose
// lengths alternate, so that each one may leave its old text behind. Every overwrite should
// cost what it changes, whatever the chunk count: the floor is the same loop on an object of a
// single chunk, the peer the model on the million-chunk object.
const { Quillet } = require('..');
const { Model } = require('../test/support/peers');
const { measure } = require('./harness');

const CHUNKS = 1_000_000;
const OVERWRITES = 20_000;
const OVERWRITE = { contentOnly: false };
const original = 'x'.repeat(CHUNKS + 10);

function chunked(Class, chunks) {
  const q = new Class(original);
  for (let i = 1; i < chunks; i++) q.appendLeft(i, '');
  return q;
}

// The same range each time, so the object stays as it is apart from that range's content.
function overwrites(q, size) {
  const a = 'A'.repeat(size);
  const b = 'B'.repeat(size + 1);
  return () => {
    for (let i = 0; i < OVERWRITES; i++) q.overwrite(CHUNKS + 5, CHUNKS + 6, i % 2 ? a : b, OVERWRITE);
    return q.length();
  };
}

async function main() {
  const many = chunked(Quillet, CHUNKS);
  const one = chunked(Quillet, 1);
  const model = chunked(Model, CHUNKS);
  console.log(`\n## Overwrites on ${CHUNKS.toLocaleString('en')} chunks`);
  for (const size of [2000, 100]) {
    await measure(`${OVERWRITES.toLocaleString('en')} overwrites, texts of ${size} and ${size + 1} bytes`, [
      { name: 'model, 1,000,000 chunks', run: overwrites(model, size), runs: 5 },
      { name: 'native, 1 chunk (floor)', run: overwrites(one, size) },
      {
        name: 'native, 1,000,000 chunks',
        run: overwrites(many, size),
        baseline: ['model, 1,000,000 chunks', 'native, 1 chunk (floor)'],
      },
    ]);
  }
}

main();
