'use strict';
// Per-call cost of every member on a small object, against its floor (a JavaScript method that
// calls a native function doing nothing with the member's arguments: bench/floor/floor.js), against
// the floor of a native method (the host's own share of a native member's call with the same
// arguments, bench/floor/floor.cpp, whose methods say what each does) and against a JavaScript
// peer. Each run makes CALLS calls on an object made for that run (the calls
// and their floors: bench/member_calls.js).
const { Quillet } = require('..');
const { Floor } = require('../build/bench/floor.node');
const { JsFloor } = require('./floor/floor.js');
const { measure } = require('./harness');
const { TEXT, CALLS, FLOORS, JS_FLOORS, MEMBERS, CONSTRUCTION } = require('./member_calls');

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
  const jsFloorName = (name) => `JS floor: ${name}`;
  const tasks = [
    ...FLOORS.map(([name, call]) => ({ name: floorName(name), run: loop(floor, call) })),
    ...JS_FLOORS.map(([name, call]) => ({ name: jsFloorName(name), run: loop(() => new JsFloor(TEXT), call) })),
    {
      name: 'floor: constructor',
      run: () => {
        for (let i = 0; i < CALLS; i++) new Floor(TEXT);
      },
    },
    {
      name: jsFloorName('constructor'),
      run: () => {
        for (let i = 0; i < CALLS; i++) new JsFloor(TEXT);
      },
    },
    {
      name: CONSTRUCTION,
      run: () => {
        for (let i = 0; i < CALLS; i++) new Quillet(TEXT);
      },
      baseline: jsFloorName('constructor'),
    },
    {
      name: `${peer.name}: ${CONSTRUCTION}`,
      run: () => {
        for (let i = 0; i < CALLS; i++) new peer.Class(TEXT);
      },
    },
  ];
  for (const [name, , call, jsFloorOf] of MEMBERS) {
    tasks.push({ name, run: loop(() => new Quillet(TEXT), call), baseline: jsFloorName(jsFloorOf) });
    tasks.push({ name: `${peer.name}: ${name}`, run: loop(() => new peer.Class(TEXT), call) });
  }
  console.log(`\n## Members on a small object (${CALLS.toLocaleString('en')} calls a run)`);
  const { median } = await measure("ns per call; speed-up is the floor's time over the member's", tasks, {
    calls: CALLS,
    time: 300,
    rounds: 3,
  });

  const rows = [[CONSTRUCTION, 'constructor', null, 'constructor'], ...MEMBERS].map(([name, floorOf, , jsFloorOf]) => {
    const native = median.get(name);
    const bound = median.get(jsFloorName(jsFloorOf));
    const method = median.get(floorName(floorOf));
    const theirs = median.get(`${peer.name}: ${name}`);
    const ratio = native / bound;
    const against = native / method;
    return `| ${name} | ${native.toFixed(1)} | ${jsFloorOf} | ${bound.toFixed(1)} | ${ratio.toFixed(2)}${ratio <= 1.3 ? '' : ' (over 1.3)'} | ${method.toFixed(1)} | ${against.toFixed(2)}${against <= 1 ? '' : ' (slower)'} | ${theirs.toFixed(1)} | ${(theirs / native).toFixed(2)}x |`;
  });
  console.log(
    `\n### Against the floor (goal: within 1.3 times), the floor of a native method (goal: not slower) and the ${peer.name}\n`,
  );
  console.log(
    `| member | native ns | floor | floor ns | native / floor | native-method floor ns | native / that floor | ${peer.name} ns | ${peer.name} / native |`,
  );
  console.log('|---|---:|---|---:|---:|---:|---:|---:|---:|');
  console.log(rows.join('\n'));
}

main();
