'use strict';
// Peak resident size of two loops that make instances and drop them, each in a child process
// of every Node.js found: the one running this file, and any listed (paths of node binaries,
// separated by ":") in QUILLET_BENCH_NODES.
//
// - dropped with the event loop turning: 400 instances of one 10 MiB text, each edited and
//   measured, with a turn of the event loop after each one. They make next to no garbage on
//   the JavaScript heap, so the collector frees them only if it knows how much native memory
//   each one holds.
// - a synchronous loop: 20,000 instances of one 200 KiB text, edited and rendered, without
//   ever yielding. Their memory comes back only if the host runs finalizers during collection.
// - dropped results with the event loop turning: one instance of a 1 MiB text, edited once, then
//   2,000 calls of toString, and 2,000 of toSourcemapString with the content, each result
//   dropped at once. They make no garbage on the JavaScript heap but the results themselves.
//
// Each loop runs with the native module, with the model (a plain JavaScript peer), and as the
// floor: the same loop with no instance at all, which costs the host and the text (and, for the
// results, a string of the text's size made from a copy of its bytes at each call). The model
// makes a fiftieth of the results, since its maps take half a second each; it keeps none of
// them, so its peak is reached within the first few.
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { machine } = require('./harness');

const root = path.resolve(__dirname, '..');
const GOAL_MIB = 300;

const LOOPS = {
  'dropped with the event loop turning, 400 x 10 MiB': { count: 400, size: 10 << 20, yields: true },
  'synchronous, 20,000 x 200 KiB': { count: 20_000, size: 200 << 10, yields: false },
  'toString results dropped with the event loop turning, 2,000 x 1 MiB': {
    count: 2000,
    size: 1 << 20,
    yields: true,
    result: 'text',
  },
  'map results with the content dropped with the event loop turning, 2,000 x 1 MiB': {
    count: 2000,
    size: 1 << 20,
    yields: true,
    result: 'map',
  },
};

// The child: builds the text once, runs the loop, and prints its peak resident size in bytes.
const child = `
  const [entry, kind, count, size, yields, result] = process.argv.slice(1);
  const Class = kind === 'native' ? require(entry).Quillet
    : kind === 'model' ? require(entry + '/test/support/peers').Model : null;
  const line = 'const value = 1;\\n';
  const text = line.repeat(Math.ceil(Number(size) / line.length)).slice(0, Number(size));
  const peak = () => Number(require('fs').readFileSync('/proc/self/status', 'utf8').match(/VmHWM:\\s+(\\d+)/)[1]) * 1024;
  const edited = () => {
    const q = new Class(text);
    q.appendLeft(17, '/* a */');
    q.overwrite(34, 40, 'other', { contentOnly: false });
    return q;
  };
  const kept = Class && result ? edited() : null;
  const bytes = Buffer.from(text);
  (async () => {
    let rendered = 0;
    for (let i = 0; i < Number(count); i++) {
      if (result) {
        rendered += !kept ? bytes.toString('latin1').length
          : result === 'map' ? kept.toSourcemapString({ includeContent: true, hires: false, source: 'in.js' }).length
          : kept.toString().length;
      } else if (Class) {
        const q = edited();
        rendered += yields === 'true' ? q.length() : q.toString().length;
      } else {
        rendered += text.length;
      }
      if (yields === 'true') await new Promise(setImmediate);
    }
    console.log(JSON.stringify({ peak: peak(), rendered }));
  })();
`;

function peakOf(node, kind, { count, size, yields, result = '' }) {
  const calls = result && kind === 'model' ? count / 50 : count;
  const out = execFileSync(node, ['-e', child, root, kind, String(calls), String(size), String(yields), result], {
    encoding: 'utf8',
    maxBuffer: 1 << 20,
  });
  return JSON.parse(out).peak;
}

const mib = (bytes) => (bytes / 2 ** 20).toFixed(0);

function main() {
  const nodes = [process.execPath, ...(process.env.QUILLET_BENCH_NODES ?? '').split(':').filter(Boolean)];
  console.log(`\n## Peak resident size of instances made and dropped (goal: native at most ${GOAL_MIB} MiB)`);
  console.log(`\n${machine()}`);
  for (const [title, loop] of Object.entries(LOOPS)) {
    console.log(`\n### ${title}\n\n| Node.js | floor MiB | model MiB | native MiB |\n|---|---:|---:|---:|`);
    for (const node of nodes) {
      const version = execFileSync(node, ['-p', 'process.version'], { encoding: 'utf8' }).trim();
      const [floor, model, native] = ['floor', 'model', 'native'].map((kind) => mib(peakOf(node, kind, loop)));
      console.log(`| ${version} | ${floor} | ${model} | ${native} |`);
    }
  }
}

main();
