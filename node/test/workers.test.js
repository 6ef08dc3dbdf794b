'use strict';
// The module is context-aware: each worker thread loads its own class and uses its instances,
// and a worker torn down at any moment frees what its instances held.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { Worker, MessageChannel, markAsUncloneable } = require('node:worker_threads');

const { cannotStartItself } = require('../../test/support/environment');

const entry = path.resolve(__dirname, '../..');

function runWorker(source, workerData) {
  return new Promise((resolve, reject) => {
    const worker = new Worker(source, { eval: true, workerData });
    worker.once('message', resolve);
    worker.once('error', reject);
    worker.once('exit', (code) => code !== 0 && reject(new Error(`worker exited with ${code}`)));
  });
}

// A seeded run of edits of every kind, failing ones included, that gives the same text wherever
// it runs; the workers and the main thread each run it and must agree.
function editRun(Quillet, seed) {
  let state = seed >>> 0;
  const next = (bound) => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state % bound;
  };
  const text = 'let é = 1;\n中 x  \n'.repeat(400);
  const size = Buffer.byteLength(text);
  const q = new Quillet(text);
  let failures = 0;
  for (let i = 0; i < 3000; i++) {
    const at = next(size + 2);
    try {
      switch (next(7)) {
        case 0:
          q.appendLeft(at, `<${i}>`);
          break;
        case 1:
          q.prependRight(at, 'é');
          break;
        case 2:
          q.overwrite(at, at + next(8) - 2, `{${i}}`, { contentOnly: next(2) === 0 });
          break;
        case 3:
          q.remove(at - next(20), at);
          break;
        case 4:
          q.trim(next(2) ? undefined : '[x ]');
          break;
        case 5:
          q.generateDecodedMap(next(2) ? undefined : { includeContent: true, hires: true });
          break;
        default:
          q.append('\n');
      }
    } catch (error) {
      if (error.code !== 'GenericFailure') throw error;
      failures++;
    }
  }
  return {
    text: q.toString(),
    length: q.length(),
    failures,
    map: q.toSourcemapString({ includeContent: false, hires: true }),
  };
}

const EDITING_WORKER = `
  const { parentPort, workerData } = require('node:worker_threads');
  const { Quillet } = require(workerData.entry);
  const editRun = ${editRun};
  let receiver;
  try { Quillet.prototype.toString.call({}); } catch (error) { receiver = error.code; }
  parentPort.postMessage({ ...editRun(Quillet, workerData.seed), receiver });
`;

test('eight workers editing at once each get what the main thread gets', async () => {
  const seeds = [1, 2, 3, 4, 5, 6, 7, 8];
  const results = await Promise.all(seeds.map((seed) => runWorker(EDITING_WORKER, { entry, seed })));
  // The main thread's class is its own and works alongside and after the workers.
  const { Quillet } = require(entry);
  results.forEach((result, i) => {
    assert.equal(result.receiver, 'InvalidArg');
    const expected = editRun(Quillet, seeds[i]);
    assert.ok(expected.failures > 0, 'the run includes failing edits');
    assert.deepEqual({ ...result, receiver: undefined }, { ...expected, receiver: undefined }, `seed ${seeds[i]}`);
  });
});

// A worker that keeps a few large instances and edits them until it is stopped; most of its
// time goes to native calls (reading a large argument, rendering, splitting), so a termination
// mostly lands during one.
const BUSY_WORKER = `
  const { parentPort, workerData } = require('node:worker_threads');
  const { Quillet } = require(workerData.entry);
  const text = 'abcdefgh\\n'.repeat(1 << 20);
  const kept = [new Quillet(text), new Quillet(text)];
  parentPort.postMessage('ready');
  for (let i = 0; ; i++) {
    const q = new Quillet(text);
    for (let at = 1; at < 2000; at += 3) q.appendRight(at * 97, 'y').overwrite(at * 97 + 1, at * 97 + 2, 'z', { contentOnly: false });
    q.toString();
    kept[i % 2].append('x');
  }
`;

test('workers terminated at any moment leave the process sound', async () => {
  const { Quillet } = require(entry);
  for (let round = 0; round < 3; round++) {
    const workers = Array.from({ length: 8 }, () => new Worker(BUSY_WORKER, { eval: true, workerData: { entry } }));
    // Some are stopped before they load the module, the others while they work.
    await Promise.all(
      workers.map(async (worker, i) => {
        if (i % 4 !== 0) await new Promise((resolve) => worker.once('message', resolve));
        await new Promise((resolve) => setTimeout(resolve, i * 7));
        assert.equal(typeof (await worker.terminate()), 'number');
      }),
    );
  }
  assert.equal(new Quillet('x').append('y').toString(), 'xy');
});

// Long results, in the host's own forms, are still held when a worker's isolate ends, after its
// addons are unloaded.
test('a worker ends cleanly while it holds long results, whether it exits or is terminated', async () => {
  const holding = (exit) => `
    const { parentPort, workerData } = require('node:worker_threads');
    const { Quillet } = require(workerData.entry);
    const q = new Quillet('é中'.repeat(40000) + 'x'.repeat(70000));
    globalThis.kept = [q.toString(), q.toSourcemapString({ includeContent: true, hires: true }), new Quillet('ab'.repeat(40000)).toString()];
    parentPort.postMessage(kept.map((result) => result.length));
    ${exit ? '' : 'setInterval(() => {}, 1000);'}
  `;
  for (const exit of [true, false]) {
    const worker = new Worker(holding(exit), { eval: true, workerData: { entry } });
    // Listened for from the start: a worker that exits on its own may do so before its message
    // has been handled here.
    const exited = new Promise((resolve) => worker.once('exit', resolve));
    const lengths = await new Promise((resolve, reject) => worker.once('message', resolve).once('error', reject));
    assert.equal(lengths[0], 150000);
    const code = exit ? await exited : await worker.terminate();
    assert.equal(code, exit ? 0 : 1);
  }
});

test('a terminated worker frees what its instances held', { skip: cannotStartItself() }, () => {
  // In a child process of its own, so that its resident size is the workers' alone. If teardown
  // kept the instances, each round would leave about 110 MB behind: three instances of 9 MB in
  // each of four workers.
  const child = `
    const { Worker, MessageChannel, markAsUncloneable } = require('node:worker_threads');
    const source = ${JSON.stringify(BUSY_WORKER)};
    (async () => {
      const sizes = [];
      for (let round = 0; round < 14; round++) {
        const workers = Array.from({ length: 4 }, () => new Worker(source, { eval: true, workerData: { entry: process.argv[1] } }));
        await Promise.all(workers.map(async (worker) => {
          await new Promise((resolve) => worker.once('message', resolve));
          await new Promise((resolve) => setTimeout(resolve, 20));
          await worker.terminate();
        }));
        sizes.push(process.memoryUsage().rss);
      }
      console.log(JSON.stringify(sizes));
    })();
  `;
  const sizes = JSON.parse(execFileSync(process.execPath, ['-e', child, entry], { encoding: 'utf8' }));
  // Torn-down threads leave their allocator pools behind in steps of up to about 150 MB, but
  // never round after round; a leak would add over 600 MB from the middle rounds to the last.
  const growth = Math.max(...sizes.slice(10)) - Math.max(...sizes.slice(2, 5));
  assert.ok(growth < 300 * 2 ** 20, `resident size grew by ${growth} bytes: ${sizes}`);
});

// A clone would copy no native object, only an empty shell that every member refuses.
test('instances refuse structured cloning where the host lets them, and are empty shells elsewhere', async () => {
  for (const file of [entry, path.join(entry, 'utf16.js')]) {
    const { Quillet } = require(file);
    const q = new Quillet('abc');
    const { port1, port2 } = new MessageChannel();
    try {
      if (markAsUncloneable) {
        assert.throws(() => structuredClone(q), { name: 'DataCloneError' }, file);
        assert.throws(() => port1.postMessage(q), { name: 'DataCloneError' }, file);
      } else {
        const clone = structuredClone(q);
        assert.deepEqual(Object.keys(clone), []);
        assert.throws(() => Quillet.prototype.toString.call(clone), { code: 'InvalidArg' });
        port1.postMessage(q);
        const [message] = await Promise.all([new Promise((resolve) => port2.once('message', resolve))]);
        assert.deepEqual(message, {});
      }
    } finally {
      port1.close();
    }
    // The mark leaves the instance as it was: no own keys, every member at work.
    assert.deepEqual(Object.keys(q), []);
    assert.equal(q.append('d').toString(), 'abcd');
  }
});
