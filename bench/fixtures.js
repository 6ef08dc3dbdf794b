'use strict';
// Real inputs for the benchmarks, taken from packages installed as dev dependencies, and the
// helpers that turn them into edit positions (byte offsets into the UTF-8 text).
const fs = require('node:fs');
const path = require('node:path');
const acorn = require('acorn');
const { seededRandom, shuffled } = require('../test/support/random');

// Read from node_modules directly: the packages' export maps do not expose these files.
function load(relative) {
  const file = path.join(__dirname, '..', 'node_modules', relative);
  const text = fs.readFileSync(file, 'utf8');
  return { file, text, bytes: Buffer.byteLength(text) };
}

// three.js's core bundle: about 1.5 MB of readable JavaScript, with non-ASCII characters.
const large = () => load('three/build/three.core.js');
// ECharts' minified bundle: one line of about 1 MB carries almost all of it.
const minified = () => load('echarts/dist/echarts.min.js');

// Byte offset of every UTF-16 index in `indices` (rising order), in one pass over the text.
function byteOffsets(text, indices) {
  const offsets = new Array(indices.length);
  let bytes = 0;
  let at = 0;
  for (let i = 0; i < indices.length; i++) {
    bytes += Buffer.byteLength(text.slice(at, indices[i]));
    at = indices[i];
    offsets[i] = bytes;
  }
  return offsets;
}

// Identifier tokens in source order, with their byte ranges and their UTF-16 ranges.
function identifiers(text) {
  const names = [];
  for (const token of acorn.tokenizer(text, { ecmaVersion: 'latest', sourceType: 'module' })) {
    if (token.type.label === 'name') names.push(token);
  }
  const starts = byteOffsets(
    text,
    names.map((t) => t.start),
  );
  return names.map((token, i) => ({
    name: token.value,
    start: starts[i],
    end: starts[i] + Buffer.byteLength(text.slice(token.start, token.end)),
    utf16Start: token.start,
    utf16End: token.end,
  }));
}

// `count` character boundaries spread evenly over the text, rising.
function boundaries(text, count) {
  const buffer = Buffer.from(text);
  const offsets = [];
  const step = buffer.length / count;
  for (let i = 0; i < count; i++) {
    let at = Math.floor(i * step);
    while ((buffer[at] & 0xc0) === 0x80) at++;
    offsets.push(at);
  }
  return offsets;
}

// `count` character boundaries at seeded random places, in the order drawn.
function randomBoundaries(text, count, seed = 1) {
  const buffer = Buffer.from(text);
  const random = seededRandom(seed);
  return Array.from({ length: count }, () => {
    let at = Math.floor(random() * buffer.length);
    while ((buffer[at] & 0xc0) === 0x80) at++;
    return at;
  });
}

// Takes `count` items spread evenly over the list.
function sample(items, count) {
  if (items.length <= count) return items;
  const step = items.length / count;
  return Array.from({ length: count }, (_, i) => items[Math.floor(i * step)]);
}

module.exports = {
  large,
  minified,
  byteOffsets,
  identifiers,
  boundaries,
  randomBoundaries,
  seededRandom,
  shuffled,
  sample,
};
