'use strict';
// Per-call cost of every member on a small object, against the floor (the host's own share of a
// call with the same arguments: bench/floor/floor.cpp, whose methods say what each does) and
// against a JavaScript peer. Each run makes CALLS calls on an object made for that run (the calls
// and their floors: bench/member_calls.js).
const { Quillet } = require('..');
const { Floor } = require('../build/bench/floor.node');
const { measure } = require('./harness');
const { TEXT, CALLS, FLOORS, MEMBERS, CONSTRUCTION } = require('./member_calls');

const { Model, FastPeer } = require('../test/support/peers');

// The fast JavaScript peer where it is present, else the plain model.
const peer = FastPeer ? { name: 'fast peer', Class: FastPeer } : { name: 'model', Class: Model };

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
    { name: CONSTRUCTION, run: () => { for (let i = 0; i < CALLS; i++) new Quillet(TEXT); }, baseline: 'floor: constructor' },
    { name: `${peer.name}: ${CONSTRUCTION}`, run: () => { for (let i = 0; i < CALLS; i++) new peer.Class(TEXT); } },
  ];
  for (const [name, floorOf, call] of MEMBERS) {
    tasks.push({ name, run: loop(() => new Quillet(TEXT), call), baseline: floorName(floorOf) });
    tasks.push({ name: `${peer.name}: ${name}`, run: loop(() => new peer.Class(TEXT), call) });
  }
  console.log(`\n## Members on a small object (${CALLS.toLocaleString('en')} calls a run)`);
  const { median } = await measure('ns per call; speed-up is the floor\'s time over the member\'s', tasks, { calls: CALLS, time: 300, rounds: 3 });

  const rows = [[CONSTRUCTION, 'constructor'], ...MEMBERS].map(([name, floorOf]) => {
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
