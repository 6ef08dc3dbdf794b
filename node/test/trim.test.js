'use strict';
// Trimming as JavaScript calls it: patterns, defaults, failures and chaining.
const test = require('node:test');
const assert = require('node:assert/strict');

const { Quillet } = require('../..');

test('the trim members remove removable characters at the edges and return the instance', () => {
  const cases = [
    ['  abc  ', (q) => q.trim(), 'abc'],
    ['  abc  ', (q) => q.trimStart(), 'abc  '],
    ['  abc  ', (q) => q.trimEnd(), '  abc'],
    ['  abc  ', (q) => q.trim(undefined), 'abc'],
    ['  abc  ', (q) => q.trim(null), 'abc'],
    ['\n\nabc\n', (q) => q.trimLines(), 'abc'],
    ['\r\nabc', (q) => q.trimLines(), '\r\nabc'],
    ['\u00a0\u3000x\u0085\u000b', (q) => q.trim(), 'x'],
    ['\u200bx\ufeff', (q) => q.trim(), '\u200bx\ufeff'],
    ['abcba', (q) => q.trimStart('[ab]'), 'cba'],
    ['abcba', (q) => q.trimEnd('[ab]'), 'abc'],
    ['abcba', (q) => q.trim('ab'), 'abcba'],
    ['abc', (q) => q.trim(''), ''],
    ['٣٤x٥', (q) => q.trim('\\d'), 'x'],
    ['é中-', (q) => q.trimStart('\\w'), '-'],
    [', a ,', (q) => q.trim('[\\s,]'), 'a'],
    ['xa', (q) => q.trim('[^\\s]'), ''],
    ['   ', (q) => q.append('  z').trimStart(), 'z'],
    ['  x', (q) => q.prepend(' y').trimStart(), 'y  x'],
  ];
  for (const [text, edit, expected] of cases) {
    const q = new Quillet(text);
    assert.equal(edit(q), q);
    assert.equal(q.toString(), expected, JSON.stringify([text, expected]));
  }
  assert.equal(new Quillet('  a  ').trimStart().trimEnd().append('!').toString(), 'a!');
});

test('a pattern that fails to compile throws its kind and leaves the text as it was', () => {
  const cases = [
    ['(', '[quillet] Regex Syntax Error'],
    ['(?=a)', '[quillet] Regex Syntax Error'],
    ['(a)\\1', '[quillet] Regex Syntax Error'],
    ['('.repeat(251) + ')'.repeat(251), '[quillet] Regex Syntax Error'],
    ['\\pL{1000}', '[quillet] Regex Compiled Too Big'],
  ];
  for (const [pattern, message] of cases) {
    for (const member of ['trim', 'trimStart', 'trimEnd']) {
      const q = new Quillet('  abc  ');
      assert.throws(() => q[member](pattern), { code: 'GenericFailure', message });
      assert.equal(q.toString(), '  abc  ');
    }
  }
  // Nothing to trim: the pattern is never compiled.
  assert.equal(new Quillet('').trim('(').toString(), '');
  assert.equal(new Quillet('x').remove(0, 1).trim('(').toString(), '');
  assert.equal(new Quillet('xy').trim('('.repeat(250) + 'y' + ')'.repeat(250)).toString(), 'x');
});

test('a pattern too big to compile is refused at once, and the module stays usable', () => {
  // A megabyte of "\w": each is replaced by a Unicode class that RE2 compiles into over a
  // thousand instructions, so the pattern is refused before RE2 sees the classes.
  for (const pattern of ['\\w'.repeat(500_000), '[\\W]'.repeat(200_000)]) {
    const q = new Quillet('  abc  ');
    assert.throws(() => q.trim(pattern), { code: 'GenericFailure', message: '[quillet] Regex Compiled Too Big' });
    assert.equal(q.toString(), '  abc  ');
  }
  assert.throws(() => new Quillet(' a ').trim('\\w'.repeat(500_000) + ')'), { message: '[quillet] Regex Syntax Error' });
  assert.equal(new Quillet('é1_ a').trim('\\w').toString(), ' ');
  // Four hundred of them still compile.
  assert.equal(new Quillet('ab ').trim(`${'\\w'.repeat(400)}|\\s`).toString(), 'ab');
});

test('a pattern that is not a string is refused before anything is trimmed', () => {
  for (const pattern of [5, true, {}, ['\\s'], Symbol('s')]) {
    const q = new Quillet('  abc  ');
    assert.throws(() => q.trim(pattern), { code: 'StringExpected', message: 'Failed to convert JavaScript value into a string' });
    assert.equal(q.toString(), '  abc  ');
  }
});
