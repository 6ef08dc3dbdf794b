'use strict';
// The model must be right before it can judge the native module: these cases pin its
// behaviour member by member.

const test = require('node:test');
const assert = require('node:assert/strict');

const { Quillet } = require('./quillet');
const { encodeVlq } = require('./source_map');
const { TrimPattern } = require('./trim_pattern');
const { METHODS } = require('../support/members');

const OVERWRITE = { contentOnly: false };
const HIRES = { includeContent: false, hires: true };

const engineFailure = (kind, reason) => ({
  name: 'Error',
  code: 'GenericFailure',
  message: '[quillet] ' + kind + (reason === undefined ? '' : ', ' + reason),
});
const OUT_OF_RANGE = 'Quillet Out of Range Error';
const INDEX_OUT_OF_RANGE = engineFailure(OUT_OF_RANGE, 'index out of range');
const INSIDE_CHARACTER = engineFailure(OUT_OF_RANGE, 'index is inside a multi-byte character');
const START_AFTER_END = engineFailure(OUT_OF_RANGE, 'Start must be greater than end.');
const SAME_START_AND_END = engineFailure(
  OUT_OF_RANGE,
  'Start and end should not be the same. Please consider using `append_(left|right)` or ' +
    '`prepend_(left|right)` instead',
);
const DOUBLE_SPLIT = engineFailure('Quillet Double Split Error');
const REGEX_SYNTAX = engineFailure('Regex Syntax Error');
const REGEX_TOO_BIG = engineFailure('Regex Compiled Too Big');
const STRING_EXPECTED = {
  code: 'StringExpected',
  message: 'Failed to convert JavaScript value into a string',
};
const NUMBER_EXPECTED_U32 = {
  code: 'NumberExpected',
  message: 'Failed to convert JavaScript value into an unsigned 32-bit integer',
};
const NUMBER_EXPECTED_I64 = {
  code: 'NumberExpected',
  message: 'Failed to convert JavaScript value into a signed 64-bit integer',
};
const BOOLEAN_EXPECTED = {
  code: 'BooleanExpected',
  message: 'Failed to convert JavaScript value into a boolean',
};
const missingField = (key) => ({ code: 'InvalidArg', message: `Field ${key} should exist` });
const NOT_AN_OBJECT = { name: 'TypeError', message: 'Cannot convert undefined or null to object' };

// Runs the edits on a fresh object and gives it back.
function edited(text, ...edits) {
  const quillet = new Quillet(text);
  for (const edit of edits) edit(quillet);
  return quillet;
}

const mappingsOf = (quillet, options) => JSON.parse(quillet.generateDecodedMap(options)).mappings;
const encodedOf = (quillet, options) => JSON.parse(quillet.toSourcemapString(options)).mappings;

// Asserts that the call fails as expected and leaves the rendered text and the map as they were.
function assertFailsUnchanged(quillet, call, expected) {
  const before = [quillet.toString(), encodedOf(quillet)];
  assert.throws(() => call(quillet), expected);
  assert.deepEqual([quillet.toString(), encodedOf(quillet)], before);
}

test('class shape: nineteen methods in byte order, fixed and hidden', () => {
  const names = Object.keys(METHODS);
  assert.equal(names.length, 19);
  assert.equal(Quillet.name, 'Quillet');
  assert.deepEqual(Object.getOwnPropertyNames(Quillet.prototype), ['constructor', ...names]);
  assert.deepEqual(Object.keys(Quillet.prototype), []);
  for (const name of names) {
    const descriptor = Object.getOwnPropertyDescriptor(Quillet.prototype, name);
    assert.equal(typeof descriptor.value, 'function');
    assert.equal(descriptor.value.name, name);
    assert.deepEqual([descriptor.writable, descriptor.enumerable, descriptor.configurable], [false, false, false]);
  }
  const quillet = new Quillet('abc');
  assert.equal(typeof quillet.length, 'function');
  assert.equal(quillet.length(), 3);
  assert.throws(() => {
    'use strict';
    quillet.append = null;
  }, TypeError);
});

test('receivers that are not instances', () => {
  const quillet = new Quillet('abc');
  assert.throws(() => Quillet.prototype.toString.call({}), {
    code: 'InvalidArg',
    message: 'Failed to unwrap shared reference of `Quillet` type from napi value',
  });
  assert.throws(() => Quillet.prototype.append.call(undefined, 'x'), {
    code: 'InvalidArg',
    message: 'Failed to unwrap exclusive reference of `Quillet` type from napi value',
  });
  assert.throws(() => Quillet('abc'), { code: 'InvalidArg' });
  assert.throws(() => new quillet.append('x'), {
    code: 'InvalidArg',
    message: 'Failed to unwrap exclusive reference of `Quillet` type from napi value',
  });
  assert.throws(() => new quillet.toString(), {
    code: 'InvalidArg',
    message: 'Failed to unwrap shared reference of `Quillet` type from napi value',
  });
  class Derived extends Quillet {}
  assert.equal(new Derived('xy').append('z').toString(), 'xyz');
});

test('construction and text conversion', () => {
  assert.throws(() => new Quillet(), STRING_EXPECTED);
  assert.throws(() => new Quillet(5), STRING_EXPECTED);
  assert.throws(() => new Quillet(new String('a')), STRING_EXPECTED);
  for (const text of ['', 'a\u0000b', 'é中😀', 'x\r\ny']) {
    assert.equal(new Quillet(text).toString(), text);
  }
  // A lone surrogate arrives as U+FFFD, three bytes.
  const lone = new Quillet('a\ud800b');
  assert.equal(lone.toString(), 'a\ufffdb');
  assert.equal(lone.length(), 5);
  assert.equal(new Quillet('x').append('\udc00').toString(), 'x\ufffd');
});

test('length counts UTF-8 bytes of the rendered text', () => {
  assert.equal(new Quillet('').length(), 0);
  assert.equal(new Quillet('é').length(), 2);
  assert.equal(new Quillet('é').append('').length(), 2);
  assert.equal(new Quillet('😀').prepend('中').length(), 7);
});

test('isEmpty sees only White_Space as blank', () => {
  const cases = [
    ['', true],
    [' \t\n  ', true],
    ['\u00a0', true],
    ['\u3000', true],
    ['\u0085\u2028\u2029\u202f\u205f\u1680\u2000\u200a\u000b\u000c\r', true],
    ['\u200b', false],
    ['\ufeff', false],
    ['  x ', false],
  ];
  for (const [text, empty] of cases) assert.equal(new Quillet(text).isEmpty(), empty, JSON.stringify(text));
  assert.equal(new Quillet('   ').append('x').isEmpty(), false);
  assert.equal(new Quillet('x').remove(0, 1).isEmpty(), true);
});

test('append and prepend', () => {
  assert.equal(
    edited(
      'x',
      (q) => q.append('a'),
      (q) => q.append('b'),
    ).toString(),
    'xab',
  );
  assert.equal(
    edited(
      'x',
      (q) => q.prepend('a'),
      (q) => q.prepend('b'),
    ).toString(),
    'bax',
  );
  // The object's own texts stand outside every chunk's texts, whatever the call order.
  assert.equal(
    edited(
      'abc',
      (q) => q.append('Z'),
      (q) => q.appendLeft(3, 'X'),
    ).toString(),
    'abcXZ',
  );
  assert.equal(
    edited(
      'abc',
      (q) => q.prependLeft(0, 'X'),
      (q) => q.prepend('P'),
    ).toString(),
    'PXabc',
  );
  assert.equal(
    edited(
      'abc',
      (q) => q.prepend('P'),
      (q) => q.prependLeft(0, 'X'),
    ).toString(),
    'PXabc',
  );
  const quillet = new Quillet('a');
  assert.equal(quillet.append('b'), quillet);
  assert.equal(quillet.appendLeft(0, 'c'), quillet);
});

test('positional inserts keep their order rules at one offset in any call order', () => {
  const inserts = [
    (q) => q.appendLeft(3, 'X'),
    (q) => q.appendRight(3, 'Y'),
    (q) => q.prependLeft(3, 'Z'),
    (q) => q.prependRight(3, 'W'),
  ];
  const orders = (list) =>
    list.length <= 1
      ? [list]
      : list.flatMap((item, i) => orders(list.filter((_, j) => j !== i)).map((rest) => [item, ...rest]));
  for (const order of orders(inserts)) assert.equal(edited('abcdef', ...order).toString(), 'abcZXWYdef');
});

test('positional inserts at the edges and past the end', () => {
  const cases = [
    ['abc', [(q) => q.appendLeft(0, 'X')], 'Xabc'],
    ['abc', [(q) => q.appendLeft(0, 'X'), (q) => q.appendRight(0, 'Y')], 'XYabc'],
    ['abc', [(q) => q.appendRight(3, 'X')], 'abcX'],
    ['abc', [(q) => q.appendRight(3, 'X'), (q) => q.prependRight(3, 'Y')], 'abcYX'],
    ['abc', [(q) => q.appendRight(3, 'X'), (q) => q.append('Z')], 'abcXZ'],
    ['abc', [(q) => q.append('Z'), (q) => q.appendRight(3, 'X')], 'abcZX'],
    ['abc', [(q) => q.appendLeft(3, 'X'), (q) => q.append('Z')], 'abcXZ'],
    ['abc', [(q) => q.appendLeft(1, ''), (q) => q.appendLeft(3, 'X'), (q) => q.append('Z')], 'abcXZ'],
    ['abc', [(q) => q.appendLeft(7, 'X')], 'Xabc'],
    ['abc', [(q) => q.appendRight(7, 'Y')], 'abcY'],
    ['abc', [(q) => q.prependLeft(7, 'X'), (q) => q.prepend('P')], 'PXabc'],
    // On the empty text left-side texts at 0 go to the one chunk's outro, other left-side ones
    // to the object's intro, right-side ones to the object's outro.
    ['', [(q) => q.appendRight(0, 'R'), (q) => q.appendLeft(0, 'L')], 'LR'],
    ['', [(q) => q.appendLeft(5, 'I'), (q) => q.appendLeft(0, 'L'), (q) => q.prependRight(0, 'R')], 'ILR'],
  ];
  for (const [text, edits, expected] of cases) assert.equal(edited(text, ...edits).toString(), expected);
});

test('positional inserts next to overwritten and removed ranges', () => {
  const overwritten = edited('abcd', (q) => q.overwrite(1, 3, 'Q', OVERWRITE));
  assertFailsUnchanged(overwritten, (q) => q.appendLeft(2, 'X'), DOUBLE_SPLIT);
  overwritten.appendLeft(3, 'X');
  assert.equal(overwritten.toString(), 'aQXd');
  overwritten.appendRight(1, 'Y');
  assert.equal(overwritten.toString(), 'aYQXd');
  assert.equal(
    edited(
      'abcd',
      (q) => q.remove(1, 3),
      (q) => q.appendLeft(2, 'X'),
    ).toString(),
    'aXd',
  );
  // The first chunk is not registered under 0, so trimming it makes a split at 0 a double split.
  const trimmed = edited('  ab', (q) => q.trimStart());
  assertFailsUnchanged(trimmed, (q) => q.appendLeft(0, 'X'), DOUBLE_SPLIT);
});

test('index conversion of the positional inserts', () => {
  const cases = [
    [-1, 'Xabc'], // 4294967295, past the end
    [2 ** 32 + 1, 'aXbc'],
    [NaN, 'Xabc'],
    [Infinity, 'Xabc'],
    [1.9, 'aXbc'],
    [-0, 'Xabc'],
  ];
  for (const [index, expected] of cases) assert.equal(new Quillet('abc').appendLeft(index, 'X').toString(), expected);
  const quillet = new Quillet('abc');
  assertFailsUnchanged(quillet, (q) => q.appendLeft('3', 'x'), NUMBER_EXPECTED_U32);
  assertFailsUnchanged(quillet, (q) => q.appendLeft(3n, 'x'), NUMBER_EXPECTED_U32);
  assertFailsUnchanged(quillet, (q) => q.appendLeft(3, 5), STRING_EXPECTED);
  assertFailsUnchanged(quillet, (q) => q.prependRight(3), STRING_EXPECTED);
  assertFailsUnchanged(quillet, (q) => q.appendRight(), NUMBER_EXPECTED_U32);
});

test('offsets inside a multi-byte character are refused', () => {
  // "aé😀" is a (0), é (1-2), 😀 (3-6): offsets 2, 4, 5 and 6 fall inside characters.
  const text = 'aé😀';
  for (const insert of ['appendLeft', 'appendRight', 'prependLeft', 'prependRight']) {
    for (const index of [2, 4, 5, 6]) {
      assertFailsUnchanged(new Quillet(text), (q) => q[insert](index, 'X'), INSIDE_CHARACTER);
    }
  }
  assert.equal(new Quillet(text).appendLeft(3, 'X').appendRight(1, 'Y').toString(), 'aYéX😀');
  assert.equal(new Quillet(text).appendLeft(8, 'X').toString(), 'Xaé😀');
  assert.equal(new Quillet(text).appendLeft(7, 'X').toString(), 'aé😀X');
  const cases = [
    [(q) => q.remove(2, 3), INSIDE_CHARACTER],
    [(q) => q.remove(0, 2), INSIDE_CHARACTER],
    [(q) => q.remove(-5, 7), INSIDE_CHARACTER], // -5 counts back to 2
    [(q) => q.overwrite(2, 9, 'x', OVERWRITE), INSIDE_CHARACTER], // start is checked first
    [(q) => q.overwrite(9, 2, 'x', OVERWRITE), INDEX_OUT_OF_RANGE],
    [(q) => q.overwrite(4, 4, 'x', OVERWRITE), INSIDE_CHARACTER], // before the equality check
    [(q) => q.remove(5, 1), INSIDE_CHARACTER], // before the order check
  ];
  for (const [call, expected] of cases) assertFailsUnchanged(new Quillet(text), call, expected);
  assert.equal(new Quillet(text).overwrite(1, 3, 'e', OVERWRITE).remove(3, 7).toString(), 'ae');
});

test('overwrite and remove', () => {
  const cases = [
    ['abcdef', [(q) => q.overwrite(1, 4, 'XY', OVERWRITE)], 'aXYef'],
    ['abcdef', [(q) => q.overwrite(-5, -2, 'XY', OVERWRITE)], 'aXYef'],
    ['abcdef', [(q) => q.overwrite(0, 6, '', OVERWRITE)], ''],
    ['abcdef', [(q) => q.remove(0, 6)], ''],
    ['abcdef', [(q) => q.remove(6, 6)], 'abcdef'],
    ['abcdef', [(q) => q.remove(-1, -1)], 'abcdef'],
    ['abcdef', [(q) => q.remove(1.9, 2.9)], 'acdef'],
    ['abcdef', [(q) => q.remove(-Infinity, NaN)], 'abcdef'],
    ['abcdef', [(q) => q.remove(Infinity, 1)], 'bcdef'],
    ['abcdef', [(q) => q.overwrite(1, 3, 'X', OVERWRITE), (q) => q.overwrite(1, 3, 'Z', OVERWRITE)], 'aZdef'],
    ['abcdef', [(q) => q.overwrite(1, 3, 'X', OVERWRITE), (q) => q.overwrite(0, 6, 'W', OVERWRITE)], 'W'],
    ['abcdef', [(q) => q.remove(1, 3), (q) => q.overwrite(2, 5, 'Y', OVERWRITE)], 'aYf'],
  ];
  for (const [text, edits, expected] of cases) assert.equal(edited(text, ...edits).toString(), expected);

  const inserts = [
    (q) => q.appendLeft(2, 'L'),
    (q) => q.appendRight(2, 'R'),
    (q) => q.appendLeft(4, 'M'),
    (q) => q.appendRight(4, 'N'),
  ];
  assert.equal(edited('abcdef', ...inserts, (q) => q.overwrite(2, 4, 'X', OVERWRITE)).toString(), 'abLXNef');
  assert.equal(
    edited('abcdef', ...inserts, (q) => q.overwrite(2, 4, 'X', { contentOnly: true })).toString(),
    'abLRXMNef',
  );
  assert.equal(edited('abcdef', ...inserts, (q) => q.remove(2, 4)).toString(), 'abLNef');

  const failures = [
    [(q) => q.remove(-7, 2), INDEX_OUT_OF_RANGE],
    [(q) => q.overwrite(2, 7, 'x', OVERWRITE), INDEX_OUT_OF_RANGE],
    [(q) => q.remove(20, 20), INDEX_OUT_OF_RANGE],
    [(q) => q.remove(2 ** 64, 3), INDEX_OUT_OF_RANGE],
    [(q) => q.remove(-(2 ** 64), 3), INDEX_OUT_OF_RANGE],
    [(q) => q.remove(4, 2), START_AFTER_END],
    [(q) => q.overwrite(3, 3, 'x', OVERWRITE), SAME_START_AND_END],
    [(q) => q.overwrite(-3, 3, 'x', OVERWRITE), SAME_START_AND_END],
    [(q) => q.remove('1', 2), NUMBER_EXPECTED_I64],
    [(q) => q.remove(1), NUMBER_EXPECTED_I64],
    [(q) => q.overwrite(1, 2, 5, OVERWRITE), STRING_EXPECTED],
  ];
  for (const [call, expected] of failures) assertFailsUnchanged(new Quillet('abcdef'), call, expected);

  const twice = edited('abcdef', (q) => q.overwrite(1, 3, 'X', OVERWRITE));
  assertFailsUnchanged(twice, (q) => q.overwrite(2, 5, 'Y', OVERWRITE), DOUBLE_SPLIT);
  assert.equal(twice.toString(), 'aXdef');
  // A range that starts where a cut is allowed and ends where none is: refused before either.
  for (const call of [(q) => q.overwrite(1, 3, 'Z', OVERWRITE), (q) => q.remove(1, 3)]) {
    const ending = edited('abcdef', (q) => q.overwrite(2, 4, 'XY', OVERWRITE));
    assertFailsUnchanged(ending, call, DOUBLE_SPLIT);
    assert.equal(encodedOf(ending), 'AAAA,EAAE,EAAE');
    // Without a leftover cut at 1, the overwritten first chunk still refuses one there.
    ending.overwrite(0, 2, 'W', OVERWRITE);
    assert.throws(() => ending.appendLeft(1, 'X'), DOUBLE_SPLIT);
  }
  const quillet = new Quillet('abc');
  assert.equal(quillet.overwrite(0, 1, 'x', OVERWRITE).remove(1, 2), quillet);
});

test('overwrite options are read after start, end and content', () => {
  const read = [];
  const options = {
    get contentOnly() {
      read.push('contentOnly');
      return false;
    },
  };
  assertFailsUnchanged(new Quillet('abc'), (q) => q.overwrite(0, 1, 5, options), STRING_EXPECTED);
  assertFailsUnchanged(new Quillet('abc'), (q) => q.overwrite('0', 1, 'x', options), NUMBER_EXPECTED_I64);
  assert.deepEqual(read, []);
  const failures = [
    [(q) => q.overwrite(0, 1, 'x'), NOT_AN_OBJECT],
    [(q) => q.overwrite(0, 1, 'x', null), NOT_AN_OBJECT],
    [(q) => q.overwrite(0, 1, 'x', {}), missingField('contentOnly')],
    [(q) => q.overwrite(0, 1, 'x', 5), missingField('contentOnly')],
    [(q) => q.overwrite(0, 1, 'x', { contentOnly: null }), missingField('contentOnly')],
    [(q) => q.overwrite(0, 1, 'x', { contentOnly: 1 }), BOOLEAN_EXPECTED],
    [(q) => q.overwrite(0, 1, 'x', { contentOnly: 'true' }), BOOLEAN_EXPECTED],
    [
      (q) =>
        q.overwrite(0, 1, 'x', {
          get contentOnly() {
            throw new RangeError('getter');
          },
        }),
      { name: 'RangeError', message: 'getter' },
    ],
    [(q) => q.overwrite(9, 1, 'x', {}), missingField('contentOnly')], // options before the engine
  ];
  for (const [call, expected] of failures) assertFailsUnchanged(new Quillet('abc'), call, expected);
  assert.equal(new Quillet('abc').overwrite(0, 1, 'x', options).toString(), 'xbc');
  assert.equal(new Quillet('abc').overwrite(0, 1, 'x', Object.create({ contentOnly: false })).toString(), 'xbc');
});

test('trimming', () => {
  const cases = [
    ['  abc  ', (q) => q.trimStart(), 'abc  '],
    ['  abc  ', (q) => q.trimEnd(), '  abc'],
    ['  abc  ', (q) => q.trim(), 'abc'],
    ['  x', (q) => q.prepend(' y').trimStart(), 'y  x'],
    ['   ', (q) => q.append('  z').trimStart(), 'z'],
    ['   ', (q) => q.prepend('z  ').trimEnd(), 'z'],
    ['\n\nabc\n', (q) => q.trimLines(), 'abc'],
    ['\r\nabc', (q) => q.trimLines(), '\r\nabc'],
    ['\u00a0\u3000x', (q) => q.trimStart(), 'x'],
    ['abc', (q) => q.trim(''), ''],
    ['abcba', (q) => q.trimStart('[ab]'), 'cba'],
    ['abcba', (q) => q.trimEnd('[ab]'), 'abc'],
    ['abcba', (q) => q.trim('ab'), 'abcba'],
    ['xyx', (q) => q.trim('x*'), ''],
    [' x ', (q) => q.trim(undefined), 'x'],
    [' x ', (q) => q.trim(null), 'x'],
    // Walks across chunks and stops at the first one that keeps text.
    ['a  b  c', (q) => q.remove(0, 1).remove(6, 7).trim(), 'b'],
    ['ab', (q) => q.appendLeft(1, ' ').trimEnd('b'), 'a '],
    ['  ab', (q) => q.appendRight(2, 'x').remove(0, 2).trimStart('x'), 'ab'],
    // An emptied stretch at the far edge does not let the walk past its own inserted text.
    ['ab', (q) => q.remove(0, 2).appendRight(0, 'x ').append(' y').trimStart(), 'x  y'],
    ['', (q) => q.appendLeft(0, '\n;x').prepend('/\n').trimEnd(), '/\n\n;x'],
  ];
  for (const [text, call, expected] of cases) assert.equal(call(new Quillet(text)).toString(), expected, text);
  const quillet = new Quillet(' a ');
  assert.equal(quillet.trim().trimStart().trimEnd().trimLines(), quillet);
});

test('trim patterns: Unicode classes and RE2 syntax', () => {
  // [pattern, characters that are removable, characters that are not]
  const cases = [
    ['\\s', [' ', '\t', '\n', '\u000b', '\u0085', '\u00a0', '\u2028', '\u3000'], ['\u200b', '\ufeff', 'a']],
    ['\\S', ['a', '\u200b'], [' ', '\u3000']],
    ['\\d', ['0', '9', '\u0663', '\uff11'], ['a', '\u00b2', '\u2164']],
    ['\\D', ['a', '\u00b2'], ['7', '\u0663']],
    [
      '\\w',
      ['a', 'Z', '_', 'é', '中', '\u0301', '\u2164', '\u203f', '\u200c', '\u200d', '5'],
      ['-', ' ', '😀', '\u00b2'],
    ],
    ['\\W', ['-', '😀'], ['é', '_']],
    ['[\\s]', ['\u3000'], ['a']],
    ['[^\\S]', ['\u3000', ' '], ['a']],
    ['[\\d_]', ['_', '\u0663'], ['a']],
    ['\\pL', ['a', 'é', '中'], ['1', ' ']],
    ['\\p{Greek}', ['σ'], ['a']],
    ['\\PL', ['1'], ['a']],
    ['\\p{^Lu}', ['a'], ['A']],
    ['(?i)k', ['k', 'K', '\u212a'], ['x']],
    ['(?i)[^k]', ['x'], ['K', '\u212a']],
    ['.', ['a', '\r'], ['\n']],
    ['(?s).', ['\n'], []],
    ['^$', [], ['a', '\n']],
    ['(?m)^$', ['\n'], ['a']],
    ['^a$|b', ['a', 'b'], ['c']],
    ['\\bx', ['x'], ['é']],
    ['\\B', ['é', ' '], ['x']],
    ['a{0}', ['z'], []],
    ['a{2}', [], ['a']],
    ['a{1,3}?', ['a'], ['b']],
    ['x{', [], ['x', '{']],
    ['{', ['{'], ['x']],
    ['a{,2}', [], ['a']],
    ['^*x', ['x'], ['y']],
    ['\\x{e9}|\\x41|\\101|\\0', ['é', 'A', '\u0000'], ['a']],
    ['\\Q.*\\E', [], ['.']],
    ['[]a]', [']', 'a'], ['b']],
    ['[a-]', ['-', 'a'], ['b']],
    ['[[:alpha:]]', ['a'], ['é', '1']],
    ['[[:^space:]]', ['a', '\u3000'], [' ']],
    ['\\C', ['é'], []],
    ['(?P<name>a)|(?P<é>b)', ['a', 'b'], ['c']],
  ];
  for (const [pattern, removable, kept] of cases) {
    const compiled = new TrimPattern(pattern);
    compiled.compile();
    for (const character of removable)
      assert.ok(compiled.isRemovable(character.codePointAt(0)), `${pattern} ${character}`);
    for (const character of kept) assert.ok(!compiled.isRemovable(character.codePointAt(0)), `${pattern} ${character}`);
  }
  assert.equal(new Quillet('\u0663\u0664x9').trimStart('\\d').toString(), 'x9');
  assert.equal(new Quillet('éx!').trim('\\w').toString(), '!');
});

test('trim pattern failures', () => {
  const nested = (depth) => '('.repeat(depth) + 'a' + ')'.repeat(depth);
  const syntaxErrors = [
    '(',
    ')',
    'a)',
    '(?=a)',
    '(?!a)',
    '(?<=a)',
    '(?<!a)',
    '(?<n>a)',
    '(?P=n)',
    '(?#c)',
    '\\1',
    '\\8',
    'a**',
    'a{2}{3}',
    '*',
    'a|*',
    '(*)',
    '[a',
    '[]',
    '[z-a]',
    '[a-\\d]',
    '[[:foo:]]',
    '\\p{Foo}',
    '\\p{Latn}',
    '\\p{Cn}',
    '\\pX',
    '\\',
    'a\\',
    '\\Z',
    '\\e',
    '\\u0041',
    '\\x{110000}',
    '\\xg0',
    '(?i-)',
    '(?x)',
    'a{1001}',
    'a{2,1}',
    '(a{100}){11}',
    '(((a{7}){7}){7}){7}',
    nested(251),
    '(?P<>a)',
    '(?P<a b>a)',
    '\\é',
  ];
  for (const pattern of syntaxErrors) {
    assertFailsUnchanged(new Quillet('abc'), (q) => q.trim(pattern), REGEX_SYNTAX);
  }
  for (const pattern of [nested(250), '\\12', '\\_', 'a{01}', '(?i)(?-i:a)', '(?smU)a', '\\p{Any}', '(a{100}){10}']) {
    assert.doesNotThrow(() => new Quillet('abc').trim(pattern), pattern);
  }
  // Approximate size limit: far on either side of it.
  assertFailsUnchanged(new Quillet('abc'), (q) => q.trim('\\pL{1000}'), REGEX_TOO_BIG);
  assertFailsUnchanged(new Quillet('abc'), (q) => q.trim('(?:\\pL{1000}){1}(?:\\w{1000}){1}'), REGEX_TOO_BIG);
  assert.doesNotThrow(() => new Quillet('abc').trim('\\pL{100}'));

  // The pattern compiles only when a non-empty text is reached.
  assert.doesNotThrow(() => new Quillet('').trim('('));
  assert.doesNotThrow(() => new Quillet('ab').remove(0, 2).trimEnd('('));
  assertFailsUnchanged(new Quillet('').append('x'), (q) => q.trimStart('('), REGEX_SYNTAX);
  assertFailsUnchanged(new Quillet('abc'), (q) => q.trim(5), STRING_EXPECTED);
  assertFailsUnchanged(new Quillet(' abc '), (q) => q.trimStart(new String('a')), STRING_EXPECTED);
});

// The cuts that edits made divide the original into stretches; three rules concern a whole
// stretch: a cut inside one that holds replaced or trimmed text is refused, an overwrite equal to
// the original of the stretch it starts keeps that stretch as it was, and the plain map has a
// segment at the start of each.
test('rules of the stretches between cuts', () => {
  const hiresOf = (q) => encodedOf(q, HIRES);
  const cases = [
    // The equal text keeps b and c as the original, so a cut between them is allowed.
    ['abcd', [(q) => q.overwrite(1, 3, 'bc', OVERWRITE), (q) => q.appendLeft(2, 'x')], 'abxcd', 'AAAA,CAAC,EAAC,CAAC'],
    // Equal to the first stretch of the range only: that one stays, the rest goes.
    ['abcd', [(q) => q.appendLeft(2, ''), (q) => q.overwrite(1, 3, 'b', OVERWRITE)], 'abd', 'AAAA,CAAC,CAAE'],
    // The replacement is held by the range's first stretch; the removed ones after it take cuts.
    [
      'abcdef',
      [(q) => q.appendLeft(3, ''), (q) => q.overwrite(1, 5, 'X', OVERWRITE), (q) => q.appendLeft(4, 'Y')],
      'aXYf',
      'AAAA,CAAC,EAAI',
    ],
    // A replacement trimmed down to the original is the original again, mapped and cut as such.
    [
      'xab',
      [
        (q) => q.remove(0, 1),
        (q) => q.overwrite(1, 3, 'ab ', OVERWRITE),
        (q) => q.trimEnd(),
        (q) => q.appendLeft(2, '|'),
      ],
      'a|b',
      'AAAC,EAAC',
    ],
    [
      'xab',
      [(q) => q.remove(0, 1), (q) => q.overwrite(1, 3, 'ab ', OVERWRITE), (q) => q.trimEnd(), (q) => q.trimStart('a')],
      'b',
      'AAAE',
    ],
  ];
  for (const [text, edits, expected, mappings] of cases) {
    const quillet = edited(text, ...edits);
    assert.deepEqual([quillet.toString(), hiresOf(quillet)], [expected, mappings], JSON.stringify(text));
  }
  // A trimmed stretch refuses every cut inside it, at 0 too while 0 is uncut; its ends take one.
  for (const [index, outcome] of [
    [0, DOUBLE_SPLIT],
    [1, DOUBLE_SPLIT],
    [2, 'a|b'],
    [3, DOUBLE_SPLIT],
    [4, 'ab|'],
  ]) {
    const trimmed = edited(
      ' ab ',
      (q) => q.appendLeft(2, ''),
      (q) => q.trim(),
    );
    if (typeof outcome === 'string') assert.equal(trimmed.appendLeft(index, '|').toString(), outcome);
    else assertFailsUnchanged(trimmed, (q) => q.appendLeft(index, '|'), outcome);
  }
  const replaced = edited(
    'abcdef',
    (q) => q.appendLeft(3, ''),
    (q) => q.overwrite(1, 5, 'X', OVERWRITE),
  );
  assertFailsUnchanged(replaced, (q) => q.remove(2, 4), DOUBLE_SPLIT);
});

test('decoded mappings', () => {
  const cases = [
    ['abc', [], undefined, [[[0, 0, 0, 0]]]],
    [
      'abc',
      [],
      HIRES,
      [
        [
          [0, 0, 0, 0],
          [1, 0, 0, 1],
          [1, 0, 0, 1],
        ],
      ],
    ],
    ['ab\ncd', [], undefined, [[[0, 0, 0, 0]], [[0, 0, 1, 0]]]],
    [
      'a\nb',
      [],
      HIRES,
      [
        [
          [0, 0, 0, 0],
          [1, 0, 0, 1],
        ],
        [[0, 0, 1, -1]],
      ],
    ],
    ['', [], HIRES, []],
    ['abc', [(q) => q.prepend('x\n')], undefined, [[], [[0, 0, 0, 0]]]],
    [
      'abc',
      [(q) => q.overwrite(1, 2, 'X', OVERWRITE)],
      undefined,
      [
        [
          [0, 0, 0, 0],
          [1, 0, 0, 1],
          [1, 0, 0, 1],
        ],
      ],
    ],
    [
      'abc',
      [(q) => q.overwrite(1, 2, 'b', OVERWRITE)],
      HIRES,
      [
        [
          [0, 0, 0, 0],
          [1, 0, 0, 1],
          [1, 0, 0, 1],
        ],
      ],
    ],
    [
      'abcd',
      [(q) => q.overwrite(1, 3, 'bc', OVERWRITE)],
      HIRES,
      [
        [
          [0, 0, 0, 0],
          [1, 0, 0, 1],
          [1, 0, 0, 1],
          [1, 0, 0, 1],
        ],
      ],
    ],
    [
      'abcd',
      [(q) => q.overwrite(1, 3, 'BC', OVERWRITE)],
      HIRES,
      [
        [
          [0, 0, 0, 0],
          [1, 0, 0, 1],
          [2, 0, 0, 2],
        ],
      ],
    ],
    ['ab', [(q) => q.remove(0, 1)], undefined, [[[0, 0, 0, 1]]]],
    ['xyz', [(q) => q.overwrite(0, 3, 'a\n\nb', OVERWRITE)], undefined, [[[0, 0, 0, 0]], [], [[0, 0, 0, 0]]]],
    ['a\n', [], undefined, [[[0, 0, 0, 0]]]],
    ['a\n', [(q) => q.append('\n')], undefined, [[[0, 0, 0, 0]], []]],
    [
      'ab\ncd',
      [(q) => q.overwrite(4, 5, 'D\nE', OVERWRITE)],
      undefined,
      [
        [[0, 0, 0, 0]],
        [
          [0, 0, 1, 0],
          [1, 0, 0, 1],
        ],
        [[0, 0, 0, 0]],
      ],
    ],
    // Columns count UTF-16 code units.
    [
      'éx',
      [],
      HIRES,
      [
        [
          [0, 0, 0, 0],
          [1, 0, 0, 1],
        ],
      ],
    ],
    [
      'éx',
      [(q) => q.appendLeft(2, '')],
      HIRES,
      [
        [
          [0, 0, 0, 0],
          [1, 0, 0, 1],
        ],
      ],
    ],
    [
      'éx',
      [(q) => q.appendLeft(2, '')],
      undefined,
      [
        [
          [0, 0, 0, 0],
          [1, 0, 0, 1],
        ],
      ],
    ],
    [
      '😀x',
      [],
      HIRES,
      [
        [
          [0, 0, 0, 0],
          [2, 0, 0, 2],
        ],
      ],
    ],
    [
      'a😀\nb😀x',
      [(q) => q.appendLeft(11, '')],
      undefined,
      [
        [[0, 0, 0, 0]],
        [
          [0, 0, 1, 0],
          [3, 0, 0, 3],
        ],
      ],
    ],
    [
      'ab',
      [(q) => q.appendLeft(1, 'é')],
      undefined,
      [
        [
          [0, 0, 0, 0],
          [2, 0, 0, 1],
        ],
      ],
    ],
    [
      'ab',
      [(q) => q.appendLeft(1, '😀')],
      HIRES,
      [
        [
          [0, 0, 0, 0],
          [3, 0, 0, 1],
        ],
      ],
    ],
    [
      'abc',
      [(q) => q.overwrite(0, 1, 'é😀', OVERWRITE)],
      undefined,
      [
        [
          [0, 0, 0, 0],
          [3, 0, 0, 1],
        ],
      ],
    ],
  ];
  for (const [text, edits, options, expected] of cases) {
    assert.deepEqual(mappingsOf(edited(text, ...edits), options), expected, `${JSON.stringify(text)}`);
  }
});

test('encoded mappings', () => {
  const cases = [
    ['abc', [], HIRES, 'AAAA,CAAC,CAAC'],
    ['ab\ncd', [], undefined, 'AAAA;AACA'],
    ['a\nb', [], HIRES, 'AAAA,CAAC;AACD'],
    ['abc', [(q) => q.prepend('x\n')], undefined, ';AAAA'],
    ['', [], undefined, ''],
    ['xyz', [(q) => q.overwrite(0, 3, 'a\n\nb', OVERWRITE)], undefined, 'AAAA;;AAAA'],
    ['x'.repeat(17), [(q) => q.overwrite(16, 17, 'Y', OVERWRITE)], undefined, 'AAAA,gBAAgB'],
  ];
  for (const [text, edits, options, expected] of cases) {
    assert.equal(encodedOf(edited(text, ...edits), options), expected, JSON.stringify(text));
  }
  assert.deepEqual([0, 1, -1, 15, 16, -16, 31, 32, 1000, -1000].map(encodeVlq), [
    'A',
    'C',
    'D',
    'e',
    'gB',
    'hB',
    '+B',
    'gC',
    'w+B',
    'x+B',
  ]);
});

test('source map texts', () => {
  const abc = new Quillet('abc');
  assert.equal(
    abc.toSourcemapString(),
    '{"version":3,"mappings":"AAAA","names":[],"sources":[null],"sourcesContent":[],"file":null}',
  );
  assert.equal(
    abc.generateDecodedMap(),
    '{"file":null,"sources":[null],"source_root":null,"sources_content":[],"names":[],"mappings":[[[0,0,0,0]]]}',
  );
  assert.equal(
    new Quillet('').generateDecodedMap(null),
    '{"file":null,"sources":[null],"source_root":null,"sources_content":[],"names":[],"mappings":[]}',
  );

  const full = {
    file: 'out.js',
    sourceRoot: 'root/',
    source: 'in.js',
    includeContent: true,
    hires: false,
  };
  assert.equal(
    abc.toSourcemapString(full),
    '{"version":3,"mappings":"AAAA","names":[],"sources":["in.js"],"sourcesContent":["abc"],"file":"out.js","sourceRoot":"root/"}',
  );
  assert.equal(
    abc.generateDecodedMap(full),
    '{"file":"out.js","sources":["in.js"],"source_root":"root/","sources_content":["abc"],"names":[],"mappings":[[[0,0,0,0]]]}',
  );
  assert.equal(
    abc.toSourcemapString({ source: 'in.js', includeContent: false, hires: false }),
    '{"version":3,"mappings":"AAAA","names":[],"sources":["in.js"],"sourcesContent":[],"file":null}',
  );

  // Only the short escapes and \u00xx for other controls; the rest is written as it is.
  const escaped = new Quillet('q"b\\t\tn\nu\u0001é/\u007f\u001b\b\f\r😀');
  assert.ok(
    escaped
      .toSourcemapString({ includeContent: true, hires: false })
      .includes('"q\\"b\\\\t\\tn\\nu\\u0001é/\u007f\\u001b\\b\\f\\r😀"'),
  );
  assert.ok(
    new Quillet('x')
      .toSourcemapString({ file: 'a\u0000"é', includeContent: false, hires: false })
      .includes('"file":"a\\u0000\\"é"'),
  );

  const edited_ = edited(
    'ab\ncd',
    (q) => q.overwrite(1, 2, 'X', OVERWRITE),
    (q) => q.append('\n//'),
  );
  for (const options of [undefined, full, HIRES]) {
    const url = edited_.toSourcemapUrl(options);
    const prefix = 'data:application/json;charset=utf-8;base64,';
    assert.ok(url.startsWith(prefix));
    assert.equal(Buffer.from(url.slice(prefix.length), 'base64').toString('utf8'), edited_.toSourcemapString(options));
    assert.equal(edited_.toSourcemapString(options), edited_.toSourcemapString(options));
  }
  assert.equal(edited_.toString(), 'aX\ncd\n//');
});

test('source map options are read strictly, key by key', () => {
  const read = [];
  const logged = (values) =>
    Object.fromEntries(
      Object.entries(values).map(([key, value]) => [key, { enumerable: true, get: () => (read.push(key), value) }]),
    );
  const options = Object.defineProperties(
    {},
    logged({ file: 'f', sourceRoot: null, source: undefined, includeContent: false, hires: true }),
  );
  assert.equal(JSON.parse(new Quillet('ab').toSourcemapString(options)).file, 'f');
  assert.deepEqual(read, ['file', 'sourceRoot', 'source', 'includeContent', 'hires']);

  read.length = 0;
  const throwing = Object.defineProperties(
    {
      get file() {
        read.push('file');
        throw new SyntaxError('file getter');
      },
    },
    logged({ sourceRoot: 'r', source: 's', includeContent: true, hires: true }),
  );
  assert.throws(() => new Quillet('ab').generateDecodedMap(throwing), {
    name: 'SyntaxError',
    message: 'file getter',
  });
  assert.deepEqual(read, ['file']);

  const failures = [
    [{ hires: true }, missingField('includeContent')],
    [{ includeContent: true }, missingField('hires')],
    [{}, missingField('includeContent')],
    [{ includeContent: null, hires: 1 }, missingField('includeContent')],
    [{ includeContent: 1, hires: true }, BOOLEAN_EXPECTED],
    [{ includeContent: true, hires: 'yes' }, BOOLEAN_EXPECTED],
    [{ file: 1, includeContent: true, hires: true }, STRING_EXPECTED],
    [{ sourceRoot: {}, includeContent: true, hires: true }, STRING_EXPECTED],
    [{ source: 2, includeContent: 7, hires: true }, STRING_EXPECTED],
    [5, missingField('includeContent')],
    ['options', missingField('includeContent')],
    [true, missingField('includeContent')],
  ];
  for (const member of ['toSourcemapString', 'toSourcemapUrl', 'generateDecodedMap']) {
    for (const [value, expected] of failures) assert.throws(() => new Quillet('ab')[member](value), expected);
  }
  const defaults = new Quillet('ab').toSourcemapString();
  for (const value of [undefined, null]) assert.equal(new Quillet('ab').toSourcemapString(value), defaults);
  assert.equal(
    new Quillet('ab').toSourcemapString({ includeContent: false, hires: false }, 1, 2),
    new Quillet('ab').toSourcemapString({ includeContent: false, hires: false }),
  );
  assert.equal(new Quillet('ab').generateMap(1, 2), undefined);
});
