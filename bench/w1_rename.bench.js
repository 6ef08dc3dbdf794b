'use strict';
// W1, rename: every identifier of three.core.js (found with acorn) overwritten by its name and
// "_", then toString and toSourcemapString with the content. Peers: the fast JavaScript peer,
// the JavaScript model, source-map's SourceNode building the same text and map, and the physical
// limits of the two results. Then the peak memory of the native run, measured in a child process of its own.
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const { decode } = require('@jridgewell/sourcemap-codec');
const { SourceNode } = require('source-map');
const { Quillet } = require('..');
const { Model } = require('../test/support/peers');
const { Quillet: FastPeer } = require('./peers/fast/quillet');
const { large, identifiers } = require('./fixtures');
const { measure } = require('./harness');
const { Wasm, wasmTasks } = require('./wasm');

const OPTIONS = { includeContent: true, hires: false, source: 'in.js', file: 'out.js' };
const OVERWRITE = { contentOnly: false };

// Records of one shape, written out: a spread would give each its own hidden class and make the
// loops that read them megamorphic.
const renamesOf = (text) =>
  identifiers(text).map(({ start, end, utf16Start, utf16End, name }) => ({
    start,
    end,
    utf16Start,
    utf16End,
    replacement: `${name}_`,
  }));

function edited(Class, text, renames) {
  const q = new Class(text);
  for (const id of renames) q.overwrite(id.start, id.end, id.replacement, OVERWRITE);
  return q;
}

const rename = (Class, text, renames) => () => {
  const q = edited(Class, text, renames);
  return [q.toString(), q.toSourcemapString(OPTIONS)];
};

// The same text and map through SourceNode: one node per renamed identifier, and one per line
// piece of the text between them, so that every line maps to its own place in the original as
// the native map does without hires. Positions are UTF-16 code units, lines counted from 1.
const sourceNode = (text, renames) => () => {
  const root = new SourceNode(null, null, null);
  let line = 1;
  let column = 0;
  const addOriginal = (piece) => {
    for (let from = 0; from < piece.length;) {
      const feed = piece.indexOf('\n', from);
      const end = feed === -1 ? piece.length : feed + 1;
      root.add(new SourceNode(line, column, OPTIONS.source, piece.slice(from, end)));
      if (feed === -1) {
        column += end - from;
      } else {
        line += 1;
        column = 0;
      }
      from = end;
    }
  };
  let at = 0;
  for (const id of renames) {
    addOriginal(text.slice(at, id.utf16Start));
    root.add(new SourceNode(line, column, OPTIONS.source, id.replacement));
    column += id.utf16End - id.utf16Start;
    at = id.utf16End;
  }
  addOriginal(text.slice(at));
  root.setSourceContent(OPTIONS.source, text);
  const { code, map } = root.toStringWithSourceMap({ file: OPTIONS.file });
  return [code, map.toString()];
};

// The floor of toString: the output bytes copied once and made into one string.
const copyAndString = (bytes) => () => Buffer.from(bytes).toString('utf8');

async function main() {
  const { text, bytes } = large();
  const renames = renamesOf(text);
  console.log(`\n## W1 rename (three.core.js, ${bytes} bytes, ${renames.length} identifiers)`);

  const whole = await measure('overwrite every identifier, then toString and toSourcemapString', [
    { name: 'fast peer', run: rename(FastPeer, text, renames) },
    { name: 'model', run: rename(Model, text, renames), runs: 3 },
    { name: 'SourceNode', run: sourceNode(text, renames) },
    { name: 'native', run: rename(Quillet, text, renames), baseline: ['fast peer', 'model', 'SourceNode'] },
    ...wasmTasks('wasm', (Class) => rename(Class, text, renames), ['native', 'fast peer', 'model', 'SourceNode']),
  ]);
  const [code, json] = whole.results.get('native');
  assert.deepEqual(whole.results.get('fast peer'), [code, json], 'native and fast peer results differ');
  assert.deepEqual(whole.results.get('model'), [code, json], 'native and model results differ');
  if (Wasm) assert.deepEqual(whole.results.get('wasm'), [code, json], 'native and wasm results differ');
  const [nodeCode, nodeJson] = whole.results.get('SourceNode');
  assert.equal(nodeCode, code, 'SourceNode built another text');
  assert.deepEqual(
    decode(JSON.parse(nodeJson).mappings),
    decode(JSON.parse(json).mappings),
    'SourceNode built another map',
  );

  const native = edited(Quillet, text, renames);
  const fast = edited(FastPeer, text, renames);
  const model = edited(Model, text, renames);
  const wasm = Wasm && edited(Wasm, text, renames);
  const output = Buffer.from(code);
  const texts = await measure('toString of the edited object, and its floor', [
    { name: 'fast peer toString', run: () => fast.toString() },
    { name: 'model toString', run: () => model.toString() },
    { name: 'copy and string (floor)', run: copyAndString(output) },
    {
      name: 'native toString',
      run: () => native.toString(),
      baseline: ['fast peer toString', 'model toString', 'copy and string (floor)'],
    },
    ...wasmTasks('wasm toString', () => () => wasm.toString(), [
      'native toString',
      'fast peer toString',
      'model toString',
      'copy and string (floor)',
    ]),
  ]);
  const toFloor = texts.median.get('native toString') / texts.median.get('copy and string (floor)');
  console.log(`\nnative toString / floor: ${toFloor.toFixed(2)} (goal: at most 2)`);

  const urls = await measure('toSourcemapUrl of the edited object, and the Base64 of its JSON', [
    { name: 'fast peer toSourcemapUrl', run: () => fast.toSourcemapUrl(OPTIONS) },
    { name: 'model toSourcemapUrl', run: () => model.toSourcemapUrl(OPTIONS) },
    { name: 'Base64 of the JSON (floor)', run: () => Buffer.from(json).toString('base64') },
    {
      name: 'native toSourcemapUrl',
      run: () => native.toSourcemapUrl(OPTIONS),
      baseline: ['fast peer toSourcemapUrl', 'model toSourcemapUrl', 'Base64 of the JSON (floor)'],
    },
    ...wasmTasks('wasm toSourcemapUrl', () => () => wasm.toSourcemapUrl(OPTIONS), [
      'native toSourcemapUrl',
      'fast peer toSourcemapUrl',
      'model toSourcemapUrl',
      'Base64 of the JSON (floor)',
    ]),
  ]);
  const url = urls.results.get('native toSourcemapUrl');
  assert.equal(urls.results.get('fast peer toSourcemapUrl'), url, 'native and fast peer URLs differ');
  assert.equal(urls.results.get('model toSourcemapUrl'), url, 'native and model URLs differ');

  const mb = (n) => `${(n / 2 ** 20).toFixed(1)} MiB`;
  const report = (what, peak) => {
    const budget = 3 * (peak.input + peak.output);
    return (
      `${what}: resident growth ${mb(peak.growth)} (resident before ${mb(peak.before)}); ` +
      `3 x (input ${mb(peak.input)} + output ${mb(peak.output)}) = ${mb(budget)}: ` +
      `${(peak.growth / budget).toFixed(2)} of the budget`
    );
  };
  // The same text with its few characters above U+00FF replaced: the host then holds both
  // results one byte a character instead of two, which shows how much of the peak is theirs.
  const latin1 = text.replace(/[^\u0000-\u00ff]/g, '?');
  console.log(
    `\n### Peak memory of the native run\n\n${report('three.core.js', peakMemory(text, renames))}\n\n` +
      `${report('the same, Latin-1 only', peakMemory(latin1, renamesOf(latin1)))}`,
  );
}

function peakMemory(text, renames) {
  const input = JSON.stringify({
    text,
    renames: renames.map(({ start, end, replacement }) => ({ start, end, replacement })),
  });
  const output = execFileSync(process.execPath, ['--expose-gc', __filename, 'peak-memory'], {
    input,
    encoding: 'utf8',
  });
  return JSON.parse(output);
}

// Linux's high-water mark of this process's resident size, in bytes; writing 5 to clear_refs
// resets it to the current size. (getrusage's maxRSS would not do: it keeps the parent's size
// from before the exec.)
const highWaterMark = () => 1024 * Number(/VmHWM:\s+(\d+)/.exec(fs.readFileSync('/proc/self/status', 'utf8'))[1]);

// In a process of its own, with the text and the renames from the parent on stdin, so that
// little else lives in it. Growth is the high-water mark after the run less the resident size
// before it: it counts the transient peaks inside the calls, and can only overstate the run's
// own use (the host's own allocations during the run count too).
function measurePeakMemory() {
  const { text, renames } = JSON.parse(fs.readFileSync(0, 'utf8'));
  for (let i = 0; i < 3; i++) globalThis.gc();
  fs.writeFileSync('/proc/self/clear_refs', '5');
  const before = process.memoryUsage().rss;
  const [code, json] = rename(Quillet, text, renames)();
  const growth = highWaterMark() - before;
  const output = Buffer.byteLength(code) + Buffer.byteLength(json);
  console.log(JSON.stringify({ growth, before, input: Buffer.byteLength(text), output }));
}

if (process.argv[2] === 'peak-memory') measurePeakMemory();
else main();
