'use strict';
// ByteOffsets on three.core.js: building the tables against making a Quillet from the same text
// (goal: at most half), and single conversions at random positions (goal: at most 50 ns for one
// `of()`). The floors are what the host costs to look at the text: one native scan of every
// character for the build; for a conversion, the loop that calls it, and one `charCodeAt` at the
// same positions.
const assert = require('node:assert/strict');
const { Quillet, ByteOffsets } = require('..');
const { large, seededRandom } = require('./fixtures');
const { measure } = require('./harness');

const CALLS = 1_000_000;
const NON_ASCII = /[^\x00-\x7f]/;

// Random UTF-16 indices that split no surrogate pair, and the byte offsets they map to.
function positions(text, count) {
  const random = seededRandom(3);
  const indices = new Int32Array(count);
  for (let i = 0; i < count; i++) {
    let at = Math.floor(random() * (text.length + 1));
    if (text.charCodeAt(at) >= 0xdc00 && text.charCodeAt(at) <= 0xdfff) at--;
    indices[i] = at;
  }
  return indices;
}

async function main() {
  const { text, bytes } = large();
  const ascii = text.replace(/[^\x00-\x7f]/g, '?');
  const offsets = new ByteOffsets(text);
  const indices = positions(text, CALLS);
  const byteOffsets = indices.map((index) => offsets.of(index));
  for (let i = 0; i < 1000; i++) {
    assert.equal(byteOffsets[i], Buffer.byteLength(text.slice(0, indices[i])));
    assert.equal(offsets.index(byteOffsets[i]), indices[i]);
  }
  const nonAscii = [...text].filter((c) => NON_ASCII.test(c)).length;
  console.log(
    `\n## ByteOffsets (three.core.js, ${bytes.toLocaleString('en')} bytes, ${nonAscii} non-ASCII characters)`,
  );

  await measure('Building the tables', [
    { name: 'new Quillet(text)', run: () => new Quillet(text) },
    { name: 'new ByteOffsets(text)', run: () => new ByteOffsets(text), baseline: 'new Quillet(text)' },
    {
      name: 'new ByteOffsets(ascii), the same text made ASCII',
      run: () => new ByteOffsets(ascii),
      baseline: 'new Quillet(text)',
    },
    {
      name: 'floor: one regular-expression scan of the text',
      run: () => NON_ASCII.test(ascii),
      baseline: 'new Quillet(text)',
    },
  ]);
  // Where the tables are large: about one character in thirteen is non-ASCII.
  const dense = text.replace(/e/g, 'é');
  await measure('Building the tables for dense non-ASCII text (three.core.js with every e made é)', [
    { name: 'new Quillet(dense)', run: () => new Quillet(dense) },
    { name: 'new ByteOffsets(dense)', run: () => new ByteOffsets(dense), baseline: 'new Quillet(dense)' },
  ]);

  const loop = (convert, inputs) => () => {
    let sum = 0;
    for (let i = 0; i < inputs.length; i++) sum += convert(inputs[i]);
    return sum;
  };
  const asciiOffsets = new ByteOffsets(ascii);
  const { median } = await measure(`${CALLS.toLocaleString('en')} conversions at random positions`, [
    { name: 'of(index)', run: loop((i) => offsets.of(i), indices) },
    { name: 'index(byteOffset)', run: loop((b) => offsets.index(b), byteOffsets) },
    { name: 'of(index) on the ASCII text', run: loop((i) => asciiOffsets.of(i), indices) },
    { name: 'floor: the loop alone, (index) => index', run: loop((i) => i, indices) },
    { name: 'floor: text.charCodeAt(index)', run: loop((i) => text.charCodeAt(i), indices) },
  ]);
  console.log('\nPer call:');
  for (const [name, ms] of median) console.log(`- ${name}: ${((ms * 1e6) / CALLS).toFixed(1)} ns`);
}

main();
