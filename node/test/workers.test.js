'use strict';
// The module is context-aware: each worker thread loads its own class and uses its instances.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { Worker } = require('node:worker_threads');

const entry = path.resolve(__dirname, '../..');

function runWorker(source, workerData) {
  return new Promise((resolve, reject) => {
    const worker = new Worker(source, { eval: true, workerData });
    worker.once('message', resolve);
    worker.once('error', reject);
    worker.once('exit', (code) => code !== 0 && reject(new Error(`worker exited with ${code}`)));
  });
}

const EDITING_WORKER = `
  const { parentPort, workerData } = require('node:worker_threads');
  const { Quillet } = require(workerData.entry);
  const q = new Quillet('abcdef'.repeat(1000));
  for (let i = 1; i < 6000; i += 7) q.appendLeft(i, '[' + workerData.id + ']');
  let failure;
  try { Quillet.prototype.toString.call({}); } catch (error) { failure = error.code; }
  parentPort.postMessage({ length: q.length(), text: q.toString().slice(0, 40), failure });
`;

test('instances work inside worker threads, several at once', async () => {
  const results = await Promise.all([0, 1, 2, 3].map((id) => runWorker(EDITING_WORKER, { entry, id })));
  results.forEach((result, id) => {
    assert.equal(result.failure, 'InvalidArg');
    assert.ok(result.text.startsWith(`a[${id}]bcdefab[${id}]`), result.text);
  });
  // The main thread's class is its own and still works after the workers are gone.
  const { Quillet } = require(entry);
  assert.equal(new Quillet('x').append('y').toString(), 'xy');
});

test('a worker terminated while it edits leaves the process sound', async () => {
  const worker = new Worker(`
    const { parentPort, workerData } = require('node:worker_threads');
    const { Quillet } = require(workerData.entry);
    parentPort.postMessage('ready');
    for (;;) { const q = new Quillet('x'.repeat(10000)); for (let i = 1; i < 10000; i += 3) q.appendRight(i, 'y'); q.toString(); }
  `, { eval: true, workerData: { entry } });
  await new Promise((resolve) => worker.once('message', resolve));
  assert.equal(await worker.terminate(), 1);
});
