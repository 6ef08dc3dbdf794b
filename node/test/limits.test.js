'use strict';
// Results past what JavaScript can hold: a text longer than the longest string, and a length
// past 2^32 - 1 bytes. Both need real texts of that size, so each runs only where the machine
// has the memory for it, and once per build in a check that runs the suite more than once.
const test = require('node:test');
const assert = require('node:assert/strict');
const os = require('node:os');
const { constants } = require('node:buffer');

const { Quillet, loaded } = require('../..');
const { heavyTestsElsewhere, notV8 } = require('../../test/support/environment');

const GIB = 2 ** 30;
const needs = (bytes) => heavyTestsElsewhere() || (os.freemem() < bytes && `needs ${bytes / GIB} GiB of free memory`);
// The texts past the longest string are sized by V8's, 2^29 - 24 UTF-16 code units; JavaScriptCore
// holds 2^31 - 1.
const pastLongest = notV8('the longest string these texts are sized by') || needs(4 * GIB);

test('a text longer than the longest JavaScript string throws a clear Error', { skip: pastLongest }, () => {
  const piece = 'x'.repeat(2 ** 27);
  const q = new Quillet(piece);
  for (let i = 0; i < 4; i++) q.append(piece);
  const bytes = 5 * 2 ** 27;
  assert.ok(bytes > constants.MAX_STRING_LENGTH);
  assert.equal(q.length(), bytes);
  assert.throws(
    () => q.toString(),
    (error) => {
      assert.equal(Object.getPrototypeOf(error), Error.prototype);
      assert.equal(error.code, 'GenericFailure');
      assert.equal(
        error.message,
        `Failed to convert native text into a JavaScript string: the text is ${bytes} bytes (${bytes} UTF-16 code units) long, more than a JavaScript string can hold`,
      );
      return true;
    },
  );
  // The failure is the result's alone: the object is as it was and goes on working.
  assert.equal(q.length(), bytes);
  assert.equal(
    q
      .remove(0, 2 ** 27)
      .trimEnd('x')
      .toString(),
    '',
  );
});

// 32-bit WebAssembly cannot hold such a text: there its appends fail with the coded error of a
// failed allocation, which wasm.test.js checks.
const past4GiB = loaded === 'wasm' ? 'a text past 4 GiB cannot exist in 32-bit WebAssembly memory' : needs(12 * GIB);

test('a rendered length past 2^32 - 1 bytes is refused, never wrapped', { skip: past4GiB }, () => {
  const piece = 'x'.repeat(2 ** 28);
  const q = new Quillet(piece);
  for (let i = 0; i < 15; i++) q.append(piece);
  q.append('é');
  const refusal = {
    code: 'GenericFailure',
    message:
      'Failed to convert native result into a JavaScript number: the rendered text is longer than 4294967295 bytes',
  };
  assert.throws(() => q.length(), refusal);
  // The text itself is past what the host takes in one string.
  assert.throws(() => q.toString(), {
    code: 'InvalidArg',
    message: /^Failed to convert native text into a JavaScript string: the text is 4294967298 bytes/,
  });
  assert.equal(q.isEmpty(), false);
  // 2^32 bytes is the first length refused, one byte fewer the last one taken.
  q.trimEnd('é');
  assert.throws(() => q.length(), refusal);
  assert.equal(q.remove(0, 1).length(), 2 ** 32 - 1);
});

// 180 million CJK characters are 540 million bytes of UTF-8, past the longest string's 2^29 - 24
// units, but only a third of it in UTF-16 code units, which is what a string's length counts.
// Two texts of 2^28 ASCII characters render one unit past the longest string.
test(
  'a result is measured against the host in UTF-16 code units, and a refusal leaks nothing',
  { skip: pastLongest },
  () => {
    const count = 180e6;
    const wide = new Quillet('中'.repeat(count));
    assert.ok(3 * count > constants.MAX_STRING_LENGTH && count < constants.MAX_STRING_LENGTH);
    const text = wide.toString();
    assert.equal(text.length, count);
    assert.equal(text.slice(-2), '中中');
    const map = JSON.parse(wide.toSourcemapString({ includeContent: true, hires: false, source: 'in.js' }));
    assert.equal(map.sourcesContent[0].length, count);

    const half = 2 ** 28;
    const long = new Quillet('x'.repeat(half)).append('y'.repeat(half));
    assert.ok(2 * half > constants.MAX_STRING_LENGTH);
    const refusal = {
      code: 'GenericFailure',
      message: `Failed to convert native text into a JavaScript string: the text is ${2 * half} bytes (${2 * half} UTF-16 code units) long, more than a JavaScript string can hold`,
    };
    assert.throws(() => long.toString(), refusal);
    const resident = process.memoryUsage().rss;
    for (let i = 0; i < 4; i++) assert.throws(() => long.toString(), refusal);
    assert.ok(process.memoryUsage().rss - resident < 256 * 2 ** 20, 'each refusal kept its rendered copy');
    assert.equal(long.remove(1, half).length(), 1 + half);
  },
);

// quillet/utf16 meets the same limit of the engine, in bytes: an ASCII text's length in UTF-16
// code units is its byte length, refused past 2^32 - 1 as the byte class refuses it.
test("quillet/utf16 states the engine's limit in bytes", { skip: past4GiB }, () => {
  const { Quillet: Utf16Quillet } = require('../../utf16.js');
  const piece = 'x'.repeat(2 ** 28);
  const q = new Utf16Quillet(piece);
  for (let i = 0; i < 16; i++) q.append(piece);
  assert.throws(() => q.length(), {
    code: 'GenericFailure',
    message:
      'Failed to convert native result into a JavaScript number: the rendered text is longer than 4294967295 bytes',
  });
  assert.equal(q.isEmpty(), false);
});
