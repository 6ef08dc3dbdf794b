'use strict';
// Per-call cost of every member on a small object, against the floor (the host's own share of a
// call with the same arguments: bench/floor/floor.cpp, whose methods say what each does) and
// against a JavaScript peer. Each run makes 10,000 calls on an object made for that run from one
// line of 19 bytes (one chunk until an edit splits it).
const fs = require('node:fs');
const path = require('node:path');
const { Quillet } = require('..');
const { Floor } = require('../build/bench/floor.node');
const { measure } = require('./harness');

// The fast JavaScript peer where it is present, else the plain model.
const fastPeer = path.join(__dirname, 'peers', 'fast', 'quillet.js');
const peer = fs.existsSync(fastPeer)
  ? { name: 'fast peer', Class: require(fastPeer).Quillet }
  : { name: 'model', Class: require('../test/model/quillet').Quillet };

const CALLS = 10_000;
const TEXT = 'const answer = 42;\n';
const OVERWRITE = { contentOnly: false };

// Each member with the floor that takes the same arguments and the call made on an instance.
// The floors' own rows call a Floor the same way.
const FLOORS = [
  ['nothing', (f) => f.nothing()],
  ['unwrap', (f) => f.unwrap()],
  ['tagged unwrap', (f) => f.taggedUnwrap()],
  ['string result', (f) => f.string()],
  ['text', (f) => f.text('x')],
  ['number, text', (f) => f.numberText(3, 'x')],
  ['two numbers', (f) => f.twoNumbers(6, 12)],
  ['number, text, option', (f) => f.numberTextOption(6, 'x', OVERWRITE)],
];
const MEMBERS = [
  ['length()', 'unwrap', (q) => q.length()],
  ['isEmpty()', 'unwrap', (q) => q.isEmpty()],
  ['toString()', 'string result', (q) => q.toString()],
  ['generateMap()', 'unwrap', (q) => q.generateMap()],
  ['trimLines()', 'unwrap', (q) => q.trimLines()],
  ['trim()', 'unwrap', (q) => q.trim()],
  ['trimStart()', 'unwrap', (q) => q.trimStart()],
  ['trimEnd()', 'unwrap', (q) => q.trimEnd()],
  ['append(\'x\')', 'text', (q) => q.append('x')],
  ['prepend(\'x\')', 'text', (q) => q.prepend('x')],
  ['appendLeft(3, \'x\')', 'number, text', (q) => q.appendLeft(3, 'x')],
  ['appendRight(3, \'x\')', 'number, text', (q) => q.appendRight(3, 'x')],
  ['prependLeft(3, \'x\')', 'number, text', (q) => q.prependLeft(3, 'x')],
  ['prependRight(3, \'x\')', 'number, text', (q) => q.prependRight(3, 'x')],
  ['remove(6, 12)', 'two numbers', (q) => q.remove(6, 12)],
  ['overwrite(6, 12, \'x\', options)', 'number, text, option', (q) => q.overwrite(6, 12, 'x', OVERWRITE)],
  ['toSourcemapString()', 'string result', (q) => q.toSourcemapString()],
  ['toSourcemapUrl()', 'string result', (q) => q.toSourcemapUrl()],
  ['generateDecodedMap()', 'string result', (q) => q.generateDecodedMap()],
];

const loop = (make, call) => () => {
  const object = make();
  for (let i = 0; i < CALLS; i++) call(object);
  return object;
};

async function main() {
  const floor = () => new Floor(TEXT).tag();
  const floorName = (name) => `floor: ${name}`;
  const tasks = [
    ...FLOORS.map(([name, call]) => ({ name: floorName(name), run: loop(floor, call) })),
    { name: 'floor: constructor', run: () => { for (let i = 0; i < CALLS; i++) new Floor(TEXT); } },
    { name: 'new Quillet(text)', run: () => { for (let i = 0; i < CALLS; i++) new Quillet(TEXT); }, baseline: 'floor: constructor' },
    { name: `${peer.name}: new Quillet(text)`, run: () => { for (let i = 0; i < CALLS; i++) new peer.Class(TEXT); } },
  ];
  for (const [name, floorOf, call] of MEMBERS) {
    tasks.push({ name, run: loop(() => new Quillet(TEXT), call), baseline: floorName(floorOf) });
    tasks.push({ name: `${peer.name}: ${name}`, run: loop(() => new peer.Class(TEXT), call) });
  }
  console.log(`\n## Members on a small object (${CALLS.toLocaleString('en')} calls a run)`);
  const { median } = await measure('ns per call; speed-up is the floor\'s time over the member\'s', tasks, { calls: CALLS, time: 300, rounds: 3 });

  const rows = [['new Quillet(text)', 'constructor'], ...MEMBERS].map(([name, floorOf]) => {
    const native = median.get(name);
    const bound = median.get(floorName(floorOf));
    const theirs = median.get(`${peer.name}: ${name}`);
    const ratio = native / bound;
    return `| ${name} | ${native.toFixed(1)} | ${floorOf} | ${bound.toFixed(1)} | ${ratio.toFixed(2)}${ratio <= 1.3 ? '' : ' (over 1.3)'} | ${theirs.toFixed(1)} | ${(theirs / native).toFixed(2)}x |`;
  });
  console.log(`\n### Against the floor (goal: within 1.3 times) and the ${peer.name}\n`);
  console.log(`| member | native ns | floor | floor ns | native / floor | ${peer.name} ns | ${peer.name} / native |`);
  console.log('|---|---:|---|---:|---:|---:|---:|');
  console.log(rows.join('\n'));
}

main();
