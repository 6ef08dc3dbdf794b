'use strict';
// The members of `quillet/utf16` that the byte-offset class does not have: hasChanged, clone,
// slice, move, indent, replace and replaceAll, with UTF-16 positions, their errors (each leaving
// the object as it was) and the edge cases that matter.
const test = require('node:test');
const assert = require('node:assert/strict');

const { TraceMap, originalPositionFor } = require('@jridgewell/trace-mapping');
const { Quillet } = require('../../utf16.js');

const OVERWRITE = { contentOnly: false };
const HIRES = { includeContent: false, hires: true };

// Where the output's line and column (1-based line, as the consumer counts) come from.
function origin(q, line, column) {
  const { line: from, column: at } = originalPositionFor(new TraceMap(q.toSourcemapString(HIRES)), { line, column });
  return [from, at];
}

// The text, the map and the change flag of an object, to check that a failed call kept them.
function state(q) {
  return [q.toString(), q.toSourcemapString(HIRES), q.hasChanged()];
}

function refuses(q, call, expected) {
  const before = state(q);
  assert.throws(call, expected);
  assert.deepEqual(state(q), before);
}

test('hasChanged tells whether an edit left a mark', () => {
  const cases = [
    [(q) => q, false],
    [(q) => q.append('').prependLeft(3, '').appendRight(1, ''), false],
    [(q) => q.overwrite(1, 3, '😀', OVERWRITE), false],
    [(q) => q.remove(3, 3).trim(), false],
    [(q) => q.move(0, 1, 1), false],
    [(q) => q.overwrite(1, 3, 'x', OVERWRITE), true],
    [(q) => q.appendLeft(4, '!'), true],
    [(q) => q.move(0, 1, 4), true],
    [(q) => q.replace('é', 'é'), false],
    [(q) => q.replace('é', 'e'), true],
  ];
  for (const [edit, changed] of cases) {
    const q = new Quillet('a😀é!');
    edit(q);
    assert.equal(q.hasChanged(), changed, edit.toString());
  }
});

test('clone copies every edit and both copies edit apart', () => {
  const q = new Quillet('const café = 1;\nlet 😀 = 2;\n');
  q.overwrite(6, 10, 'tea', OVERWRITE).appendLeft(15, ' // one').move(16, 27, 0).indent('  ');
  const before = state(q);
  const copy = q.clone();
  assert.ok(copy instanceof Quillet);
  assert.deepEqual(state(copy), before);
  assert.equal(copy.original, q.original);
  assert.equal(copy.length(), q.length());
  copy.overwrite(0, 5, 'var', OVERWRITE).append('end');
  assert.deepEqual(state(q), before);
  const copied = state(copy);
  assert.notDeepEqual(copied, before);
  q.remove(0, 5);
  assert.deepEqual(state(copy), copied);
});

test('slice takes the edited text between two original positions', () => {
  const q = new Quillet('a😀bé c');
  q.appendLeft(1, '<').appendRight(1, '[').appendLeft(4, ']').appendRight(4, '>').overwrite(5, 6, '_', OVERWRITE);
  const cases = [
    [[], 'a<[😀b]>é_c'],
    [[1, 4], '[😀b]'],
    [[1], '[😀b]>é_c'],
    [[-2, -1], '_'],
    [[3, 3], ''],
    [[0, 6], 'a<[😀b]>é_'],
  ];
  for (const [args, expected] of cases) assert.equal(q.slice(...args), expected, args.join());
  // Moves change the output's order, not the original's that slice follows.
  assert.equal(q.clone().move(0, 1, 7).slice(), q.slice());
});

test('slice refuses a position it cannot place, with nothing changed', () => {
  const q = new Quillet('ab😀cdef').overwrite(4, 7, 'X', OVERWRITE);
  const cases = [
    [() => q.slice(5, 8), { code: 'QUILLET_INSIDE_EDITED', kind: 'InsideEdited' }],
    [() => q.slice(0, 6), { code: 'QUILLET_INSIDE_EDITED' }],
    [() => q.slice(3, 4), { code: 'QUILLET_SURROGATE_SPLIT' }],
    [() => q.slice(0, 9), { code: 'QUILLET_OUT_OF_RANGE' }],
    [() => q.slice(4, 2), { code: 'QUILLET_OUT_OF_RANGE' }],
    [() => q.slice('1'), { code: 'NumberExpected' }],
    [() => q.slice(0, null), { code: 'NumberExpected' }],
  ];
  for (const [call, expected] of cases) refuses(q, call, expected);
});

test('move takes the range with its edits and attached text, and the map follows it', () => {
  const q = new Quillet('one 😀 two\nthree\n');
  q.appendRight(4, '[').appendLeft(6, ']').overwrite(7, 10, 'TWO', OVERWRITE);
  assert.equal(q.move(4, 11, 17), q);
  assert.equal(q.toString(), 'one three\n[😀] TWO\n');
  // The moved "😀" at line 2, column 1 of the output comes from line 1, column 4; "three" from
  // line 2, column 0, now on line 1 after "one ".
  assert.deepEqual(origin(q, 2, 1), [1, 4]);
  assert.deepEqual(origin(q, 2, 5), [1, 7]);
  assert.deepEqual(origin(q, 1, 4), [2, 0]);
});

test('move refuses with nothing changed', () => {
  const q = new Quillet('ab😀cdef').overwrite(5, 7, 'X', OVERWRITE);
  const cases = [
    [() => q.move(1, 5, 4), { code: 'QUILLET_OUT_OF_RANGE', kind: 'OutOfRange' }],
    [() => q.move(0, 3, 8), { code: 'QUILLET_SURROGATE_SPLIT' }],
    [() => q.move(0, 6, 8), { code: 'QUILLET_DOUBLE_SPLIT' }],
    [() => q.move(0, 1, 6), { code: 'QUILLET_DOUBLE_SPLIT' }],
    [() => q.move(0, 1, 9), { code: 'QUILLET_OUT_OF_RANGE' }],
    [() => q.move(0, 1), { code: 'NumberExpected' }],
  ];
  for (const [call, expected] of cases) refuses(q, call, expected);
});

test('indent prefixes the lines of the output', () => {
  const text = 'if (é) {\n  go();\n\n  stop();\n}\n';
  const cases = [
    [(q) => q.indent('> '), '> if (é) {\n>   go();\n\n>   stop();\n> }\n'],
    [(q) => q.indent(), '  if (é) {\n    go();\n\n    stop();\n  }\n'],
    [(q) => q.indent({ exclude: [9, 17] }), '  if (é) {\n  go();\n\n    stop();\n  }\n'],
    [
      (q) =>
        q.indent('\t', {
          exclude: [
            [0, 8],
            [27, 29],
          ],
        }),
      'if (é) {\n\t  go();\n\n\t  stop();\n}\n',
    ],
    [(q) => q.indent(''), text],
  ];
  for (const [edit, expected] of cases) {
    const q = new Quillet(text);
    assert.equal(edit(q), q);
    assert.equal(q.toString(), expected);
    assert.equal(q.length(), expected.length);
  }
  assert.equal(new Quillet('a\n\tb').indent().toString(), '\ta\n\t\tb');
  assert.equal(new Quillet('a\nb').indent().toString(), '\ta\n\tb');
});

test('indent refuses bad arguments with nothing changed', () => {
  const q = new Quillet('a\nb😀');
  const cases = [
    [() => q.indent(1), { code: 'StringExpected' }],
    [() => q.indent('>', { exclude: [0] }), { name: 'TypeError' }],
    [() => q.indent('>', { exclude: [0, '1'] }), { code: 'NumberExpected' }],
    [
      () =>
        q.indent('>', {
          exclude: [
            [0, 1],
            [2, 9],
          ],
        }),
      { code: 'QUILLET_OUT_OF_RANGE' },
    ],
    [() => q.indent('>', { exclude: [3, 4] }), { code: 'QUILLET_SURROGATE_SPLIT' }],
    [() => q.indent('>', { exclude: 1 }), { name: 'TypeError' }],
  ];
  for (const [call, expected] of cases) refuses(q, call, expected);
});

test('replace and replaceAll overwrite what JavaScript would replace, in one batch', () => {
  const text = 'let é = 1, ée = 22; // é';
  const cases = [
    [(q) => q.replace('é', 'e'), text.replace('é', 'e')],
    [(q) => q.replaceAll('é', '[$&]'), text.replaceAll('é', '[$&]')],
    [(q) => q.replace(/(\d)+/, '<$1>'), text.replace(/(\d)+/, '<$1>')],
    [(q) => q.replace(/(?<digit>\d)/g, '$<digit>$<digit>'), text.replace(/(?<digit>\d)/g, '$<digit>$<digit>')],
    [(q) => q.replaceAll(/é/g, (match, at) => `${match}${at}`), text.replaceAll(/é/g, (match, at) => `${match}${at}`)],
    [(q) => q.replaceAll(/x*/g, '.'), text.replaceAll(/x*/g, '.')],
    [(q) => q.replace('none', 'x'), text],
  ];
  for (const [edit, expected] of cases) {
    const q = new Quillet(text);
    assert.equal(edit(q), q);
    assert.equal(q.toString(), expected);
    assert.equal(q.length(), expected.length);
  }
});

test('each match is an overwrite: the map points every replacement at its match', () => {
  const q = new Quillet('aé😀é\né').replaceAll('é', 'E');
  assert.equal(q.toString(), 'aE😀E\nE');
  for (const [line, column, from] of [
    [1, 1, [1, 1]],
    [1, 2, [1, 2]],
    [1, 4, [1, 4]],
    [2, 0, [2, 0]],
  ]) {
    assert.deepEqual(origin(q, line, column), from, `${line}:${column}`);
  }
});

test('replace and replaceAll refuse with nothing changed', () => {
  const q = new Quillet('aébé').overwrite(1, 3, 'E', OVERWRITE);
  const cases = [
    [() => q.replaceAll(/é/, 'x'), (error) => error instanceof TypeError && !('code' in error)],
    [() => q.replace(1, 'x'), { code: 'InvalidArg', message: 'The pattern must be a string or a RegExp' }],
    [() => q.replace({ [Symbol.replace]: () => 'x' }, 'x'), { code: 'InvalidArg' }],
    [() => q.replace('é', 1), { code: 'InvalidArg', message: 'The replacement must be a string or a function' }],
    // The first match lies in the overwritten text: the second is not made either.
    [() => q.replaceAll('é', 'x'), { code: 'QUILLET_DOUBLE_SPLIT' }],
    [
      () =>
        q.replace(/b/, () => {
          throw new RangeError('from the replacer');
        }),
      RangeError,
    ],
  ];
  for (const [call, expected] of cases) refuses(q, call, expected);
});

test('members refuse a receiver that is not an instance', () => {
  for (const name of ['hasChanged', 'clone', 'slice', 'move', 'indent', 'replace', 'replaceAll']) {
    assert.throws(() => Quillet.prototype[name].call({}), { code: 'InvalidArg' }, name);
  }
});
