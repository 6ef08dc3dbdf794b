'use strict';
// From the moment a member throws until it returns, the host holds the exception as the module's
// and would deliver it from any call into the module, a finalizer run by a collection included:
// the process would end with a fatal V8 error (exit 133). Each child drops thousands of
// instances for the collector while members throw, and must end on its own.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { execFile } = require('node:child_process');
const { promisify } = require('node:util');

const { loaded } = require('../..');
const { cannotStartItself, heavyTestsElsewhere } = require('../../test/support/environment');

const entry = path.resolve(__dirname, '../..');

const THROWS = {
  'an engine failure': `new Quillet('abc').remove(2, 1)`,
  'an argument of the wrong type': `new Quillet('abc').remove('x', 1)`,
  "a getter of the caller's options": `new Quillet('abc').overwrite(0, 1, 'a', { get contentOnly() { throw new Error('g'); } })`,
  // Results from 64 KiB on take another road to the host; some of them are dropped too.
  'an engine failure among dropped long results': `(i % 100 === 0 && new Quillet('y'.repeat(70000)).toString(), new Quillet('abc').remove(2, 1))`,
};

const loop = (call) => `
  const { Quillet } = require(process.argv[1]);
  for (let round = 0; round < 200; round++) {
    for (let i = 0; i < 2000; i++) new Quillet('x'.repeat(200));
    for (let i = 0; i < 2000; i++) { try { ${call}; } catch {} }
  }
  console.log('done');
`;

// The WebAssembly build's runtime runs finalizers as tasks of their own, never inside a call, on
// every Node.js line: there the outcome is the build's alone, and a check that runs the suite on
// several lines runs this, its longest test, once.
const onceOnWasm = loaded === 'wasm' && heavyTestsElsewhere();

test(
  'no throwing member ends the process while dropped instances await collection',
  { skip: cannotStartItself() || onceOnWasm },
  async () => {
    await Promise.all(
      Object.entries(THROWS).map(async ([kind, call]) => {
        const { stdout } = await promisify(execFile)(process.execPath, ['-e', loop(call), entry]).catch((error) => {
          assert.fail(`${kind}: exit ${error.code ?? error.signal}\n${error.stderr.slice(0, 400)}`);
        });
        assert.equal(stdout, 'done\n', kind);
      }),
    );
  },
);
