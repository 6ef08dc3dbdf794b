'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { Quillet, ByteOffsets } = require('..');

// The benchmarks' seeded generator, so that a failure repeats.
const { seededRandom, shuffled } = require('./support/random');

// Positions 0 to `last` in a random order; at most 2,000 of them, which keeps the quadratic
// reference check of long texts quick.
const positionsUpTo = (last, random) =>
  shuffled(
    Array.from({ length: last + 1 }, (_, i) => i),
    Math.floor(random() * 2 ** 32),
  ).slice(0, 2000);

// 1-, 2-, 3- and 4-byte characters, lone surrogates of both halves, and ASCII runs between,
// some long enough that the scan goes back to skipping ASCII.
function randomText(codePoints, random) {
  const pieces = ['a', 'ab\n', ' '.repeat(300), 'é', 'ß', '—', '中', '😀', '👋🏽', '\ud800', '\udfff', '\udc00\ud800'];
  return Array.from({ length: codePoints }, () => pieces[Math.floor(random() * pieces.length)]).join('');
}

function splitsPair(text, index) {
  return /^[\ud800-\udbff][\udc00-\udfff]$/.test(text.slice(index - 1, index + 1));
}

// UTF-16 indices and byte offsets of the text, each in a random order, against Buffer's count
// of the bytes before an index and of the UTF-16 units before a byte offset.
function checkAgainstBuffer(text, random) {
  const offsets = new ByteOffsets(text);
  for (const index of positionsUpTo(text.length, random)) {
    if (splitsPair(text, index)) {
      assert.throws(() => offsets.of(index), RangeError, `of(${index})`);
    } else {
      assert.equal(
        offsets.of(index),
        Buffer.byteLength(text.slice(0, index)),
        `of(${index}) in ${JSON.stringify(text)}`,
      );
    }
  }
  const utf8 = Buffer.from(text);
  for (const byteOffset of positionsUpTo(utf8.length, random)) {
    if ((utf8[byteOffset] & 0xc0) === 0x80) {
      assert.throws(() => offsets.index(byteOffset), /inside a multi-byte character/, `index(${byteOffset})`);
    } else {
      const index = utf8.subarray(0, byteOffset).toString().length;
      assert.equal(offsets.index(byteOffset), index, `index(${byteOffset}) in ${JSON.stringify(text)}`);
    }
  }
}

test('of and index agree with the UTF-8 length of every prefix, in any order', async (t) => {
  const random = seededRandom(7);
  const texts = [
    '',
    'plain ASCII text',
    'é',
    'caf\u00e9 au lait',
    'a—b中c',
    '😀',
    'x😀😀y',
    '\ud800',
    '\udfff',
    'a\udc00\ud800b',
    'ends on a high half \ud83d',
    '中文字符',
  ];
  for (const text of texts) {
    await t.test(JSON.stringify(text), () => checkAgainstBuffer(text, random));
  }
  await t.test('a long text of every kind', () => checkAgainstBuffer(randomText(2000, random), random));
});

test('positions converted with of() put Quillet edits where a string splice puts them', () => {
  const random = seededRandom(11);
  const text = randomText(400, random);
  const offsets = new ByteOffsets(text);
  const indices = positionsUpTo(text.length, random)
    .filter((i) => !splitsPair(text, i))
    .slice(0, 60);
  const q = new Quillet(text);
  for (const index of indices) q.appendLeft(offsets.of(index), `<${index}>`);
  const sorted = [...indices].sort((a, b) => a - b);
  let expected = '';
  let at = 0;
  for (const index of sorted) {
    expected += `${text.slice(at, index)}<${index}>`;
    at = index;
  }
  expected += text.slice(at);
  // Buffer turns lone surrogates into U+FFFD, as the binding does.
  assert.deepEqual(Buffer.from(q.toString()), Buffer.from(expected));
  assert.equal(q.length(), Buffer.byteLength(expected));
});

test('out-of-range and non-integer positions throw a RangeError naming the position and the length', async (t) => {
  const text = 'é😀z';
  const offsets = new ByteOffsets(text);
  const bad = [-1, text.length + 1, 1.5, NaN, Infinity, -Infinity, 2 ** 32, '1', null, undefined, 1n, {}];
  await t.test('of', () => {
    for (const index of bad) {
      assert.throws(
        () => offsets.of(index),
        (error) => {
          assert.ok(error instanceof RangeError, `of(${String(index)})`);
          assert.match(error.message, /^index .+ is not an integer from 0 to the text length, 4$/);
          return true;
        },
      );
    }
    assert.throws(() => offsets.of(5), {
      name: 'RangeError',
      message: 'index 5 is not an integer from 0 to the text length, 4',
    });
    assert.throws(() => offsets.of('1'), { message: 'index "1" is not an integer from 0 to the text length, 4' });
  });
  await t.test('index', () => {
    const bytes = Buffer.byteLength(text);
    for (const byteOffset of [...bad.filter((v) => v !== text.length + 1), bytes + 1]) {
      assert.throws(
        () => offsets.index(byteOffset),
        (error) => {
          assert.ok(error instanceof RangeError, `index(${String(byteOffset)})`);
          assert.match(
            error.message,
            /^byte offset .+ is not an integer from 0 to the text's byte length, 7 \(text length 4\)$/,
          );
          return true;
        },
      );
    }
  });
  await t.test('ASCII text checks the range as well', () => {
    const ascii = new ByteOffsets('abc');
    assert.equal(ascii.of(3), 3);
    assert.equal(ascii.index(3), 3);
    assert.throws(() => ascii.of(4), {
      name: 'RangeError',
      message: 'index 4 is not an integer from 0 to the text length, 3',
    });
    assert.throws(() => ascii.index(-1), RangeError);
  });
});

test('positions inside a character throw a RangeError that says so', () => {
  const offsets = new ByteOffsets('é😀z');
  assert.throws(() => offsets.of(2), {
    name: 'RangeError',
    message: 'index 2 falls between the two halves of a surrogate pair (text length 4)',
  });
  for (const byteOffset of [1, 3, 4, 5]) {
    assert.throws(() => offsets.index(byteOffset), {
      name: 'RangeError',
      message: `byte offset ${byteOffset} falls inside a multi-byte character (text length 4, 7 bytes)`,
    });
  }
});

test('the constructor takes only a string', () => {
  for (const value of [undefined, 42, null, new String('abc'), Buffer.from('abc')]) {
    assert.throws(() => new ByteOffsets(value), TypeError);
  }
  assert.throws(() => ByteOffsets('abc'), TypeError);
});

test('the ESM entry exports the same class', async () => {
  const esm = await import('../index.mjs');
  assert.equal(esm.ByteOffsets, ByteOffsets);
});
