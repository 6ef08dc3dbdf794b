'use strict';
// Positional inserts, overwrite and remove as JavaScript calls them: order rules, fallbacks,
// ranges, every failure with its message, and the reading of the overwrite options.
const test = require('node:test');
const assert = require('node:assert/strict');

const { Quillet } = require('../..');

const NO_OPTIONS = { contentOnly: false };
const OUT_OF_RANGE = '[quillet] Quillet Out of Range Error, ';

function edited(text, edits) {
  const q = new Quillet(text);
  for (const edit of edits) edit(q);
  return q.toString();
}

test('inserts at one offset render left before right, whatever the call order', () => {
  const four = [
    (q) => q.appendLeft(3, 'X'),
    (q) => q.appendRight(3, 'Y'),
    (q) => q.prependLeft(3, 'Z'),
    (q) => q.prependRight(3, 'W'),
  ];
  const permutations = (items) =>
    items.length <= 1
      ? [items]
      : items.flatMap((item, i) => permutations(items.filter((_, j) => j !== i)).map((rest) => [item, ...rest]));
  for (const order of permutations(four)) assert.equal(edited('abcdef', order), 'abcZXWYdef');
});

test('inserts without a chunk at their offset fall back to the object intro and outro', () => {
  const cases = [
    ['abc', (q) => q.appendLeft(0, 'X').appendRight(0, 'Y'), 'XYabc'],
    ['abc', (q) => q.prependLeft(0, 'X').prepend('P'), 'PXabc'],
    ['abc', (q) => q.prepend('P').prependLeft(0, 'X'), 'PXabc'],
    ['abc', (q) => q.appendRight(3, 'X').prependRight(3, 'Y'), 'abcYX'],
    ['abc', (q) => q.appendRight(3, 'X').append('Z'), 'abcXZ'],
    ['abc', (q) => q.append('Z').appendRight(3, 'X'), 'abcZX'],
    ['abc', (q) => q.appendLeft(3, 'X').append('Z'), 'abcXZ'],
    ['abc', (q) => q.appendLeft(7, 'X'), 'Xabc'],
    ['abc', (q) => q.appendRight(7, 'Y'), 'abcY'],
    ['', (q) => q.appendRight(0, 'R').appendLeft(0, 'L').prependLeft(2, 'I'), 'ILR'],
    ['abc', (q) => q.appendLeft(4294967295, 'X'), 'Xabc'],
  ];
  for (const [text, edit, expected] of cases) assert.equal(edited(text, [edit]), expected);
});

test('overwrite and remove', () => {
  const around = (q) => q.appendLeft(2, 'L').appendRight(2, 'R').appendLeft(4, 'M').appendRight(4, 'N');
  const cases = [
    [(q) => q.overwrite(1, 4, 'XY', NO_OPTIONS), 'aXYef'],
    [(q) => q.overwrite(-5, -2, 'XY', NO_OPTIONS), 'aXYef'],
    [(q) => q.overwrite(0, 6, '', NO_OPTIONS), ''],
    [(q) => q.remove(0, 6), ''],
    [(q) => q.remove(6, 6).remove(-1, -1), 'abcdef'],
    [(q) => around(q).overwrite(2, 4, 'X', NO_OPTIONS), 'abLXNef'],
    [(q) => around(q).overwrite(2, 4, 'X', { contentOnly: true }), 'abLRXMNef'],
    [(q) => around(q).remove(2, 4), 'abLNef'],
    [(q) => q.overwrite(1, 3, 'X', NO_OPTIONS).overwrite(1, 3, 'Z', NO_OPTIONS), 'aZdef'],
    [(q) => q.overwrite(1, 3, 'X', NO_OPTIONS).overwrite(0, 6, 'W', NO_OPTIONS), 'W'],
    [(q) => q.remove(1, 3).overwrite(2, 5, 'Y', NO_OPTIONS), 'aYf'],
    [(q) => q.remove(1, 3).appendLeft(2, 'X'), 'aXdef'],
    // Fractions truncate toward zero, and -0 is 0 rather than a count from the end.
    [(q) => q.overwrite(1.9, 6, 'X', NO_OPTIONS).remove(-0, 1), 'X'],
  ];
  for (const [edit, expected] of cases) assert.equal(edited('abcdef', [edit]), expected);
});

test('every failed edit throws its message and kind and leaves the text and the map as they were', () => {
  const doubleSplit = '[quillet] Quillet Double Split Error';
  const inside = `${OUT_OF_RANGE}index is inside a multi-byte character`;
  const cases = [
    ['abcdef', null, (q) => q.remove(-7, 2), `${OUT_OF_RANGE}index out of range`],
    ['abcdef', null, (q) => q.overwrite(2, 7, 'x', NO_OPTIONS), `${OUT_OF_RANGE}index out of range`],
    ['abcdefghij', null, (q) => q.remove(20, 20), `${OUT_OF_RANGE}index out of range`],
    ['abcdef', null, (q) => q.remove(4, 2), `${OUT_OF_RANGE}Start must be greater than end.`],
    [
      'abcdef',
      null,
      (q) => q.overwrite(3, 3, 'x', NO_OPTIONS),
      `${OUT_OF_RANGE}Start and end should not be the same. Please consider using \`append_(left|right)\` or \`prepend_(left|right)\` instead`,
    ],
    ['abcdef', (q) => q.overwrite(1, 3, 'X', NO_OPTIONS), (q) => q.overwrite(2, 5, 'Y', NO_OPTIONS), doubleSplit],
    ['abcd', (q) => q.overwrite(1, 3, 'Q', NO_OPTIONS), (q) => q.appendLeft(2, 'X'), doubleSplit],
    // The start could be cut, the end not: the range is refused before either.
    ['abcdef', (q) => q.overwrite(2, 4, 'XY', NO_OPTIONS), (q) => q.overwrite(1, 3, 'Z', NO_OPTIONS), doubleSplit],
    ['abcdef', (q) => q.overwrite(2, 4, 'XY', NO_OPTIONS), (q) => q.remove(1, 3), doubleSplit],
    ['aéz', null, (q) => q.appendLeft(2, 'X'), inside],
    ['a€', null, (q) => q.overwrite(0, -1, 'X', NO_OPTIONS), inside],
    ['😀', null, (q) => q.remove(1, 4), inside],
    ['x😀', null, (q) => q.prependRight(3, 'X'), inside],
  ];
  for (const [text, before, failing, message] of cases) {
    const q = new Quillet(text);
    if (before) before(q);
    const rendered = q.toString();
    const map = q.toSourcemapString();
    assert.throws(
      () => failing(q),
      (error) => {
        assert.ok(error instanceof Error);
        assert.equal(error.code, 'GenericFailure');
        assert.equal(error.message, message);
        // The kind by name, beside the byte class's code and message.
        assert.equal(error.kind, message === doubleSplit ? 'DoubleSplit' : 'OutOfRange');
        return true;
      },
    );
    assert.equal(q.toString(), rendered, message);
    assert.equal(q.toSourcemapString(), map, message);
  }
  // Once refused, the text takes edits at real boundaries again.
  assert.equal(
    edited('abcd', [(q) => q.overwrite(1, 3, 'Q', NO_OPTIONS).appendLeft(3, 'X').appendRight(1, 'Y')]),
    'aYQXd',
  );
  assert.equal(edited('aéz', [(q) => q.appendLeft(1, '[').appendRight(3, ']')]), 'a[é]z');
});

test('indices and positions follow the host number conversions', () => {
  // Indices are unsigned 32-bit: -1 wraps to the largest index, past the end of any text.
  assert.equal(edited('abc', [(q) => q.appendLeft(-1, 'X')]), 'Xabc');
  assert.equal(edited('abc', [(q) => q.appendRight(NaN, 'X')]), 'Xabc');
  assert.equal(edited('abc', [(q) => q.appendRight(2 ** 32 + 1, 'X')]), 'aXbc');
  // Positions are signed 64-bit; non-finite numbers read as 0.
  assert.equal(edited('abc', [(q) => q.remove(Infinity, 2)]), 'c');
  assert.throws(() => new Quillet('abc').remove(0, 2 ** 53), { message: `${OUT_OF_RANGE}index out of range` });
});

test('the overwrite options are read strictly', () => {
  const cases = [
    ['three arguments', undefined, TypeError],
    ['null', null, TypeError],
    ['an empty object', {}, { code: 'InvalidArg', message: 'Field contentOnly should exist' }],
    ['contentOnly null', { contentOnly: null }, { code: 'InvalidArg', message: 'Field contentOnly should exist' }],
    [
      'a number flag',
      { contentOnly: 1 },
      { code: 'BooleanExpected', message: 'Failed to convert JavaScript value into a boolean' },
    ],
    ['a string flag', { contentOnly: 'true' }, { code: 'BooleanExpected' }],
    ['a primitive', 5, { code: 'InvalidArg', message: 'Field contentOnly should exist' }],
  ];
  for (const [what, options, expected] of cases) {
    const q = new Quillet('abcdef');
    assert.throws(() => q.overwrite(1, 2, 'x', options), expected, what);
    assert.equal(q.toString(), 'abcdef', what);
  }
  const inherited = Object.create({ contentOnly: true });
  assert.equal(new Quillet('abc').appendRight(1, 'R').overwrite(1, 2, 'x', inherited).toString(), 'aRxc');
});

test('a throwing getter is the exception the caller sees, and later arguments are not read', () => {
  const thrown = new RangeError('from the getter');
  const q = new Quillet('abcdef');
  assert.throws(
    () =>
      q.overwrite(1, 2, 'x', {
        get contentOnly() {
          throw thrown;
        },
      }),
    (error) => error === thrown,
  );
  const proxy = new Proxy(
    {},
    {
      get() {
        throw thrown;
      },
    },
  );
  assert.throws(
    () => q.overwrite(1, 2, 'x', proxy),
    (error) => error === thrown,
  );
  let read = false;
  assert.throws(
    () =>
      q.overwrite(1, 2, 5, {
        get contentOnly() {
          read = true;
          return false;
        },
      }),
    { code: 'StringExpected' },
  );
  assert.equal(read, false);
  assert.equal(q.toString(), 'abcdef');
});

test('edit members return the instance they were called on', () => {
  const q = new Quillet('abcdef');
  for (const result of [
    q.appendLeft(1, 'a'),
    q.appendRight(1, 'b'),
    q.prependLeft(1, 'c'),
    q.prependRight(1, 'd'),
    q.overwrite(2, 3, 'e', NO_OPTIONS),
    q.remove(4, 5),
  ])
    assert.equal(result, q);
});
