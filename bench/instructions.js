'use strict';
// Instructions that one member call on the small object costs inside its callback, counted by
// callgrind, against the floor's callback for the same arguments (the calls and floors of
// bench/member_calls.js). The timed members benchmark moves by 10 to 20% from run to run on a
// shared machine, floors included; a count does not, so it tells whether a change made a call
// cheaper. What the host does around every callback, and the finalizers, are in neither count.
//
//   node bench/instructions.js          every row (needs valgrind; the counts run side by side,
//                                       a few minutes on a machine of several cores)
//   node bench/instructions.js trim     the rows whose member names contain "trim"
const { execFile, execFileSync } = require('node:child_process');
const os = require('node:os');
const { TEXT, CALLS, FLOORS, MEMBERS, CONSTRUCTION } = require('./member_calls');

// Objects made for each count, CALLS calls on each, as in the timed benchmark.
const OBJECTS = 20;

// The callbacks whose instructions are collected, as callgrind names them.
// A member's count is its native function's; what the class does in JavaScript around it is in
// neither count.
const MEMBER_CALLBACK = '*quillet::binding::(anonymous namespace)::native_function<*';
const CONSTRUCTOR_CALLBACK =
  '*quillet::binding::(anonymous namespace)::native_function<1ul, &quillet::binding::(anonymous namespace)::create>(*';
const floorCallback = (fn) => `(anonymous namespace)::${fn}(*`;

// In the child: the calls of one row (a member by its index, a floor by its name, or either
// constructor), and nothing else that the pattern could match.
function makeCalls([kind, which]) {
  const { Quillet } = require('..');
  const { Floor } = require('../build/bench/floor.node');
  for (let object = 0; object < OBJECTS; object++) {
    if (kind === 'member') {
      const call = MEMBERS[Number(which)][2];
      const q = new Quillet(TEXT);
      for (let i = 0; i < CALLS; i++) call(q);
    } else if (kind === 'floor') {
      const call = FLOORS.find(([name]) => name === which)[1];
      const f = new Floor(TEXT).tag();
      for (let i = 0; i < CALLS; i++) call(f);
    } else if (kind === 'construction') {
      for (let i = 0; i < CALLS; i++) new Quillet(TEXT);
    } else {
      for (let i = 0; i < CALLS; i++) new Floor(TEXT);
    }
  }
}

// Instructions per call collected in a child making the calls of one row.
const count = (pattern, ...row) =>
  new Promise((resolve, reject) => {
    const args = [
      '--tool=callgrind',
      '--callgrind-out-file=/dev/null',
      `--toggle-collect=${pattern}`,
      process.execPath,
      __filename,
      '--child',
      ...row,
    ];
    execFile('valgrind', args, { encoding: 'utf8' }, (error, stdout, stderr) => {
      const collected = /Collected : (\d+)/.exec(stderr);
      if (error || collected === null)
        reject(new Error(`callgrind failed on ${row.join(' ')}:\n${stderr.slice(-2000)}`));
      else resolve(Number(collected[1]) / (OBJECTS * CALLS));
    });
  });

// Runs the jobs (functions returning promises) at most `width` at a time, their results in order.
async function inParallel(jobs, width) {
  const results = new Array(jobs.length);
  let next = 0;
  const worker = async () => {
    while (next < jobs.length) {
      const at = next++;
      results[at] = await jobs[at]();
    }
  };
  await Promise.all(Array.from({ length: Math.min(width, jobs.length) }, worker));
  return results;
}

async function main() {
  try {
    execFileSync('valgrind', ['--version'], { stdio: 'ignore' });
  } catch {
    console.error('bench/instructions.js needs valgrind (Debian: apt-get install valgrind)');
    process.exit(1);
  }
  const filter = process.argv[2] ?? '';
  const rows = [
    [CONSTRUCTION, 'constructor', () => count(CONSTRUCTOR_CALLBACK, 'construction')],
    ...MEMBERS.map(([name, floor], index) => [name, floor, () => count(MEMBER_CALLBACK, 'member', String(index))]),
  ].filter(([name]) => name.includes(filter));
  const floors = [...new Set(rows.map(([, floor]) => floor))];
  const floorJob = (floor) => () =>
    floor === 'constructor'
      ? count(floorCallback('construct'), 'floor-construction')
      : count(floorCallback(FLOORS.find(([name]) => name === floor)[2]), 'floor', floor);
  // A count is the same however loaded the machine is, so they run one a core.
  const counts = await inParallel(
    [...rows.map(([, , job]) => job), ...floors.map(floorJob)],
    os.availableParallelism(),
  );
  const floorCounts = new Map(floors.map((floor, i) => [floor, counts[rows.length + i]]));
  const lines = rows.map(([name, floor], i) => {
    const bound = floorCounts.get(floor);
    return `| ${name} | ${Math.round(counts[i])} | ${floor} | ${Math.round(bound)} | ${(counts[i] / bound).toFixed(2)} |`;
  });
  console.log(
    `\n### Instructions a call inside its callback (callgrind, ${(OBJECTS * CALLS).toLocaleString('en')} calls)\n`,
  );
  console.log('| member | instructions | floor | floor instructions | member / floor |');
  console.log('|---|---:|---|---:|---:|');
  console.log(lines.join('\n'));
}

if (process.argv[2] === '--child') makeCalls(process.argv.slice(3));
else main();
