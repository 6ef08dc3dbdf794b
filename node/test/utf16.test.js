'use strict';
// `quillet/utf16`: positions as UTF-16 indices, the surrogate-pair refusal, length() in UTF-16
// code units after every member, and errors and receivers as the byte-offset class has them.
const test = require('node:test');
const assert = require('node:assert/strict');

const { Quillet: ByteQuillet } = require('../..');
const { Quillet } = require('../../utf16.js');
const { utf16Failure } = require('../../test/support/errors');
const { METHODS } = require('../../test/support/members');
const { outcome } = require('../../test/support/random');

const OVERWRITE = { contentOnly: false };

test('positions are UTF-16 indices into the original', () => {
  const cases = [
    // The fault: passed as byte offsets these indices cut "greet".
    ['const café = 1; greet(café);', (q) => q.overwrite(16, 21, 'hail', OVERWRITE), 'const café = 1; hail(café);'],
    [
      'a😀b中c',
      (q) => q.appendLeft(3, 'L').appendRight(4, 'R').prependLeft(5, 'P').prependRight(1, 'Q'),
      'aQ😀LbR中Pc',
    ],
    ['a😀b中c', (q) => q.remove(1, 3).overwrite(4, 5, 'Z', OVERWRITE), 'abZc'],
    // Negative positions count back in code units: -2 is before the last two, 中 and c.
    ['a😀b中c', (q) => q.overwrite(-2, -1, 'X', OVERWRITE).remove(-6, -5), '😀bXc'],
    // An index past the end goes to the output's edge, as in the byte class; -1 read modulo 2^32 is one.
    [
      'é😀',
      (q) =>
        q
          .appendLeft(4, 'L')
          .appendRight(2 ** 32 - 1, 'R')
          .appendLeft(-1, 'M'),
      'LMé😀R',
    ],
    // Fractions are truncated, NaN reads as 0.
    ['éab', (q) => q.appendRight(1.9, '|').remove(NaN, 1), '|ab'],
    // A lone surrogate is one code unit of the original and U+FFFD in the output.
    ['\ud800é\udc00x', (q) => q.overwrite(1, 2, 'e', OVERWRITE).appendLeft(3, '!'), '\ufffde\ufffd!x'],
  ];
  for (const [text, edit, expected] of cases) {
    const q = new Quillet(text);
    assert.equal(edit(q), q);
    assert.equal(q.toString(), expected, text);
    assert.equal(q.length(), expected.length, text);
  }
});

// An engine failure: its kind, the code of that kind and a message naming the call, the values
// and the original's length; nothing changed.
const refused = (kind, code, message) => (error) => {
  assert.equal(Object.getPrototypeOf(error), Error.prototype);
  assert.deepEqual({ kind: error.kind, code: error.code, message: error.message }, { kind, code, message });
  return true;
};

test('engine failures carry their kind, the code QUILLET_<KIND> and a message that names the call', () => {
  // 'é😀x😀': é at 0, the pairs at 1-2 and 4-5; six code units.
  const text = 'é😀x😀';
  const units = "(the original's length is 6 UTF-16 code units)";
  const pair = (what, at) => `${what} ${at} falls between the two halves of a surrogate pair ${units}`;
  const cases = [
    ['SurrogateSplit', (q) => q.appendLeft(2, 'x'), `appendLeft(2): ${pair('index', 2)}`],
    ['SurrogateSplit', (q) => q.appendRight(2, 'x'), `appendRight(2): ${pair('index', 2)}`],
    ['SurrogateSplit', (q) => q.prependLeft(5, 'x'), `prependLeft(5): ${pair('index', 5)}`],
    ['SurrogateSplit', (q) => q.prependRight(2.7, 'x'), `prependRight(2): ${pair('index', 2)}`],
    ['SurrogateSplit', (q) => q.overwrite(2, 4, 'x', OVERWRITE), `overwrite(2, 4): ${pair('start', 2)}`],
    ['SurrogateSplit', (q) => q.overwrite(0, 5, 'x', OVERWRITE), `overwrite(0, 5): ${pair('end', 5)}`],
    // Counted back: -1 is 5, inside the last pair.
    ['SurrogateSplit', (q) => q.overwrite(-1, 6, 'x', OVERWRITE), `overwrite(-1, 6): ${pair('start', 5)}`],
    // An empty removal changes nothing, yet its position is checked.
    ['SurrogateSplit', (q) => q.remove(2, 2), `remove(2, 2): ${pair('start', 2)}`],
    ['SurrogateSplit', (q) => q.remove(5, 0), `remove(5, 0): ${pair('start', 5)}`],
    [
      'OutOfRange',
      (q) => q.overwrite(1, 7, 'x', OVERWRITE),
      `overwrite(1, 7): end 7 is past the original's end ${units}`,
    ],
    ['OutOfRange', (q) => q.remove(-7, 1), `remove(-7, 1): start -7 counts back past the original's start ${units}`],
    // Start's failure is reported before end's, a pair at start before end out of range.
    ['OutOfRange', (q) => q.remove(9, 2), `remove(9, 2): start 9 is past the original's end ${units}`],
    ['SurrogateSplit', (q) => q.remove(2, 9), `remove(2, 9): ${pair('start', 2)}`],
    ['OutOfRange', (q) => q.overwrite(-3, 1, 'x', OVERWRITE), `overwrite(-3, 1): start 3 is after end 1 ${units}`],
    [
      'OutOfRange',
      (q) => q.overwrite(3, 3, 'x', OVERWRITE),
      `overwrite(3, 3): the range 3 to 3 is empty: insert with appendLeft, appendRight, prependLeft or prependRight instead ${units}`,
    ],
    // After an overwrite of 0 to 4, the text it replaced cannot be cut.
    [
      'DoubleSplit',
      (q) => q.appendLeft(3, 'x'),
      `appendLeft(3): index 3 cuts text that an earlier overwrite replaced, which cannot be split ${units}`,
    ],
    [
      'DoubleSplit',
      (q) => q.remove(3, 6),
      `remove(3, 6): the range 3 to 6 cuts text that an earlier overwrite replaced, which cannot be split ${units}`,
    ],
    ['Pattern', (q) => q.trim('('), 'trim("("): the pattern does not parse as a regular expression'],
    [
      'Pattern',
      (q) => q.trimStart('"\\\\('),
      String.raw`trimStart("\"\\\\("): the pattern does not parse as a regular expression`,
    ],
    [
      'TooBig',
      (q) => q.trimEnd('\\pL{1000}'),
      'trimEnd("\\\\pL{1000}"): the pattern needs more than the pattern engine\'s memory limit',
    ],
  ];
  const code = {
    SurrogateSplit: 'QUILLET_SURROGATE_SPLIT',
    OutOfRange: 'QUILLET_OUT_OF_RANGE',
    DoubleSplit: 'QUILLET_DOUBLE_SPLIT',
    Pattern: 'QUILLET_PATTERN',
    TooBig: 'QUILLET_TOO_BIG',
  };
  for (const [kind, call, message] of cases) {
    const q = new Quillet(text).append(' ');
    if (kind === 'DoubleSplit') q.overwrite(0, 4, 'ab', OVERWRITE);
    const before = q.toString();
    assert.throws(() => call(q), refused(kind, code[kind], message), message);
    assert.deepEqual([q.toString(), q.length()], [before, before.length], message);
  }
});

test("arguments are checked before positions, with the byte class's errors", () => {
  const q = new Quillet('é😀x😀');
  assert.throws(
    () => q.appendLeft(2, 5),
    (error) => error.code === 'StringExpected' && !('kind' in error),
  );
  assert.throws(() => q.overwrite(2, 4, 'x', { contentOnly: 1 }), {
    code: 'BooleanExpected',
    message: 'Failed to convert JavaScript value into a boolean',
  });
  assert.throws(() => q.remove('2', 4), { code: 'NumberExpected' });
  assert.equal(q.toString(), 'é😀x😀');
});

// Engine failures are the byte class's in kind, in the UTF-16 class's code and words.
test("results and failures are the byte class's at the converted offsets", () => {
  const text = 'x = "é😀";\nlet 中 = 1;\n';
  const at = (index) => Buffer.byteLength(text.slice(0, index));
  // Each call, and the same call on the byte class with the offsets converted.
  const calls = [
    ['appendLeft', [3, 'a'], [3, 'a']],
    ['appendLeft', ['3', 'a'], ['3', 'a']],
    ['appendRight', [3n, 'a'], [3n, 'a']],
    ['prependLeft', [8], [at(8)]],
    ['overwrite', [5, 8, 'z', OVERWRITE], [5, at(8), 'z', OVERWRITE]],
    ['overwrite', [-8, -3, 'z', OVERWRITE], [at(text.length - 8), at(text.length - 3), 'z', OVERWRITE]],
    ['overwrite', [5, 5, 'z', OVERWRITE], [5, 5, 'z', OVERWRITE]],
    ['overwrite', [8, 5, 'z', OVERWRITE], [at(8), 5, 'z', OVERWRITE]],
    ['overwrite', [5, null, 'z', OVERWRITE], [5, null, 'z', OVERWRITE]],
    ['overwrite', [5, 8, 7, OVERWRITE], [5, at(8), 7, OVERWRITE]],
    ['overwrite', [5, 8, 'z', { contentOnly: 1 }], [5, at(8), 'z', { contentOnly: 1 }]],
    // Past the end by fewer code units than the text has extra bytes: still out of range.
    ['remove', [0, text.length + 1], [0, 999]],
    ['remove', [-text.length - 1, 2], [-999, 2]],
    ['remove', [{}, 2], [{}, 2]],
    ['trim', [5], [5]],
    ['trim', ['('], ['(']],
    [
      'toSourcemapString',
      [{ includeContent: true, hires: true, source: 'é.js' }],
      [{ includeContent: true, hires: true, source: 'é.js' }],
    ],
    ['toSourcemapUrl', [], []],
    ['isEmpty', [], []],
  ];
  for (const [name, args, byteArgs] of calls) {
    const q = new Quillet(text).appendLeft(10, 'é');
    const b = new ByteQuillet(text).appendLeft(at(10), 'é');
    const seen = outcome(() => q[name](...args), q);
    const expected = outcome(() => b[name](...byteArgs), b);
    if (expected.error) expected.error = utf16Failure(expected.error, seen.error, name);
    assert.deepEqual(seen, expected, `${name}(${args})`);
    assert.equal(q.toString(), b.toString(), name);
  }
});

test('every member refuses a receiver that is not one of its instances, as the byte class does', () => {
  const receivers = [
    {},
    new ByteQuillet('abc'),
    Quillet.prototype,
    Object.create(new Quillet('abc')),
    undefined,
    5,
    () => {},
  ];
  for (const name of Object.keys(METHODS)) {
    const expected = outcome(() => ByteQuillet.prototype[name].call({}));
    assert.equal(expected.error.code, 'InvalidArg', name);
    for (const receiver of receivers) {
      assert.deepEqual(
        outcome(() => Quillet.prototype[name].call(receiver, 0, 1, 'x', OVERWRITE)),
        expected,
        name,
      );
    }
  }
  const b = new ByteQuillet('abc');
  assert.throws(() => Quillet.prototype.append.call(b, 'x'));
  assert.equal(b.toString(), 'abc');
});

test("the class has the byte class's twenty members, `original` and its own, none enumerable or writable", () => {
  const names = (Class) => Object.getOwnPropertyNames(Class.prototype).sort();
  const own = ['clone', 'hasChanged', 'indent', 'move', 'replace', 'replaceAll', 'slice'];
  assert.deepEqual(names(Quillet), [...names(ByteQuillet), 'original', ...own].sort());
  assert.deepEqual(Object.keys(Quillet.prototype), []);
  assert.equal(Quillet.name, 'Quillet');
  for (const name of [...Object.keys(METHODS), ...own]) {
    const { writable, configurable, value } = Object.getOwnPropertyDescriptor(Quillet.prototype, name);
    assert.deepEqual([writable, configurable, value.name], [false, false, name]);
  }
  assert.throws(() => new Quillet(5), {
    code: 'StringExpected',
    message: 'Failed to convert JavaScript value into a string',
  });
  assert.throws(() => new Quillet(), { code: 'StringExpected' });
});

test('construction needs new as on the byte class, and subclasses get UTF-16 positions', () => {
  const expected = outcome(() => ByteQuillet('é'));
  assert.equal(expected.error.code, 'InvalidArg');
  assert.deepEqual(
    outcome(() => Quillet('é')),
    expected,
  );
  assert.deepEqual(
    outcome(() => Quillet.call(new Quillet('é'), 'é')),
    expected,
  );
  class Renamer extends Quillet {}
  const renamer = new Renamer('é x');
  assert.ok(renamer instanceof Renamer && renamer instanceof Quillet);
  assert.equal(new Quillet('a').constructor, Quillet);
  assert.equal(renamer.overwrite(2, 3, 'y', OVERWRITE).toString(), 'é y');
  assert.equal(renamer.length(), 3);
});

test("length() is the edited text's length in UTF-16 code units after every member", () => {
  const texts = ['', 'abc  ', '  é😀 x\u00a0', '\u3000a\n😀\n', '\ud83dx'];
  // Each sequence runs on every text; failing calls are part of it.
  const sequences = [
    ['append é', (q) => q.append('é😀')],
    ['prepend', (q) => q.prepend('\u00a0a')],
    ['inserts', (q) => q.appendLeft(1, '中').prependRight(0, 'b').appendRight(99, '😀')],
    ['overwrite then insert', (q) => q.overwrite(0, -1, '😀', OVERWRITE).appendLeft(0, 'x')],
    ['remove', (q) => q.remove(1, -1).append('é')],
    ['trim after non-ASCII', (q) => q.append(' \u3000').trim()],
    ['ASCII trims then non-ASCII', (q) => q.trimEnd().trimLines().append('é').trimStart('a')],
    ['trimmed away', (q) => q.trim('[\\s\\S]')],
    [
      'failed edits',
      (q) => {
        for (const call of [() => q.overwrite(1, 1, 'x', OVERWRITE), () => q.trim('('), () => q.appendLeft(0, 5)])
          assert.throws(call);
      },
    ],
    ['ASCII edits on ASCII text', (q) => q.overwrite(0, 1, 'zz', OVERWRITE).appendLeft(1, 'y').remove(0, 1).trim()],
  ];
  for (const text of texts) {
    for (const [what, edit] of sequences) {
      const q = new Quillet(text);
      try {
        edit(q);
      } catch {}
      assert.equal(q.length(), q.toString().length, `${what} on ${JSON.stringify(text)}`);
      // Kept in step by the edits that follow the first measure.
      q.prepend('😀é').appendRight(99, 'x');
      assert.equal(q.length(), q.toString().length, `${what} on ${JSON.stringify(text)}, then inserts`);
    }
  }
});

test('original is the text the constructor got, read-only, lone surrogates and all', () => {
  const text = 'a\ud800é😀';
  const q = new Quillet(text).overwrite(0, 2, 'x', OVERWRITE).append('!');
  assert.equal(q.original, text);
  assert.equal(q.toString(), 'xé😀!');
  assert.throws(() => {
    'use strict';
    q.original = 'b';
  }, TypeError);
  assert.equal(q.original, text);
  const { get, set, enumerable, configurable } = Object.getOwnPropertyDescriptor(Quillet.prototype, 'original');
  assert.deepEqual([typeof get, set, enumerable, configurable], ['function', undefined, false, false]);
  // A receiver that is none of its instances is refused as every reading member refuses it.
  const expected = outcome(() => ByteQuillet.prototype.toString.call({}));
  for (const receiver of [{}, new ByteQuillet('a'), Quillet.prototype, 5]) {
    assert.deepEqual(
      outcome(() => get.call(receiver)),
      expected,
    );
  }
});

// A long original is read in through its UTF-16 form, and a short one through UTF-8; each path
// makes the table of positions its own way. Every index of both, with every form of character
// at both ends of the blocks the conversion takes, inserts where the string method puts it.
test('every index of a short and of a long original inserts where slicing the string does', () => {
  const piece = 'ab\u00e9c\u4e2d\ud83d\ude00\ud800d\udc00\u00a0efghijklmnop';
  for (const text of [piece, piece.repeat(200)]) {
    const pairs = new Set();
    for (let at = 0; at < text.length - 1; at++) {
      if (/[\ud800-\udbff]/.test(text[at]) && /[\udc00-\udfff]/.test(text[at + 1])) pairs.add(at + 1);
    }
    const q = new Quillet(text);
    for (let at = 0; at <= text.length; at += text.length > 1000 ? 7 : 1) {
      const u = new Quillet(text);
      if (pairs.has(at)) {
        assert.throws(() => u.appendLeft(at, '|'), { kind: 'SurrogateSplit' });
        continue;
      }
      const expected = `${text.slice(0, at)}|${text.slice(at)}`.toWellFormed();
      assert.equal(u.appendLeft(at, '|').toString(), expected, `at ${at} of ${text.length}`);
      assert.equal(u.length(), expected.length);
    }
    assert.equal(q.length(), text.length);
  }
});
