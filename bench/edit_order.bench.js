'use strict';
// Cost of reading an object by the order its edits came in: 1,000,000 inserts into three.core.js
// at the same offsets, once in source order and once shuffled, then toString, length() and the
// maps of each. Both objects hold the same chunks and texts, so the shuffled one should cost
// what the in-order one does; the floor is the host's copy of a string as long as the result.
// The edit rows make a fresh object each run, the second adding one length(), which takes no
// walk. The rows of the first walk time one toString of a fresh object, made before each run:
// the walk that lays the shuffled object's chunks out in chain order.
const assert = require('node:assert/strict');
const { Quillet } = require('..');
const { large, boundaries, shuffled } = require('./fixtures');
const { measure } = require('./harness');

const INSERTS = 1_000_000;
const LOWRES = { hires: false, includeContent: false };
const HIRES = { hires: true, includeContent: false };

function edited(text, offsets) {
  const q = new Quillet(text);
  for (const at of offsets) q.appendLeft(at, '/**/');
  return q;
}

// A task that times `walk` on an object edited afresh, untimed, before each run.
function firstWalk(text, offsets, walk) {
  let q;
  return { setup: () => void (q = edited(text, offsets)), run: () => walk(q), runs: 5 };
}

async function main() {
  const { text, bytes } = large();
  const inOrder = boundaries(text, INSERTS);
  const randomOrder = shuffled(inOrder);
  console.log(`\n## Edit order (three.core.js, ${bytes} bytes, ${INSERTS.toLocaleString('en')} appendLeft)`);
  const ordered = edited(text, inOrder);
  const mixed = edited(text, randomOrder);
  const rendered = ordered.toString();
  assert.equal(mixed.toString(), rendered, 'the two orders render differently');
  assert.equal(mixed.toSourcemapString(HIRES), ordered.toSourcemapString(HIRES), 'the maps differ');
  const result = Buffer.from(rendered, 'latin1');

  const pairs = [
    ['edits', (offsets) => () => edited(text, offsets), { runs: 5 }],
    ['edits and one length()', (offsets) => () => edited(text, offsets).length(), { runs: 5 }],
    ['first toString', (offsets) => firstWalk(text, offsets, (q) => q.toString())],
    ['first length', (offsets) => firstWalk(text, offsets, (q) => q.length())],
    ['toString', (q) => () => q.toString()],
    ['length', (q) => () => q.length()],
    ['toSourcemapString', (q) => () => q.toSourcemapString(LOWRES)],
    ['toSourcemapString hires', (q) => () => q.toSourcemapString(HIRES)],
    ['generateDecodedMap', (q) => () => q.generateDecodedMap(LOWRES)],
  ];
  const tasks = [{ name: 'floor: host copy of the result', run: () => result.toString('latin1') }];
  // `make` gives a task's run, or the whole task.
  const task = (made) => (typeof made === 'function' ? { run: made } : made);
  for (const [name, make, extra] of pairs) {
    const fresh = name.startsWith('edits') || name.startsWith('first');
    const [a, b] = fresh ? [inOrder, randomOrder] : [ordered, mixed];
    tasks.push({ name: `${name}, in order`, ...task(make(a)), ...extra });
    tasks.push({ name: `${name}, shuffled`, ...task(make(b)), baseline: `${name}, in order`, ...extra });
  }
  const { median } = await measure('in source order and shuffled', tasks, { rounds: 2 });
  console.log('\n| member | shuffled / in order |\n|---|---:|');
  for (const [name] of pairs) {
    const ratio = median.get(`${name}, shuffled`) / median.get(`${name}, in order`);
    console.log(`| ${name} | ${ratio.toFixed(2)} |`);
  }
  console.log('\ngoal: within 1.5 for the members that walk the chain, the first walk included; the');
  console.log('edits themselves find their chunks at random places when shuffled');
}

main();
