'use strict';
// Trimming as JavaScript calls it: patterns, defaults, failures and chaining.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { execFileSync } = require('node:child_process');

const { Quillet } = require('../..');
const { cannotStartItself } = require('../../test/support/environment');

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
    // Text inserted at an emptied edge keeps the trim from the object's own texts inside.
    ['ab', (q) => q.remove(0, 2).appendRight(0, 'x ').append(' y').trimStart(), 'x  y'],
    ['', (q) => q.appendLeft(0, '\n;x').prepend('/\n').trimEnd(), '/\n\n;x'],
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
    ['(', '[quillet] Regex Syntax Error', 'Pattern'],
    ['(?=a)', '[quillet] Regex Syntax Error', 'Pattern'],
    ['(a)\\1', '[quillet] Regex Syntax Error', 'Pattern'],
    ['('.repeat(251) + ')'.repeat(251), '[quillet] Regex Syntax Error', 'Pattern'],
    ['\\pL{1000}', '[quillet] Regex Compiled Too Big', 'TooBig'],
  ];
  for (const [pattern, message, kind] of cases) {
    for (const member of ['trim', 'trimStart', 'trimEnd']) {
      const q = new Quillet('  abc  ');
      assert.throws(() => q[member](pattern), { code: 'GenericFailure', message, kind });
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
  assert.throws(() => new Quillet(' a ').trim('\\w'.repeat(500_000) + ')'), {
    message: '[quillet] Regex Syntax Error',
  });
  assert.equal(new Quillet('é1_ a').trim('\\w').toString(), ' ');
  // Four hundred of them still compile.
  assert.equal(new Quillet('ab ').trim(`${'\\w'.repeat(400)}|\\s`).toString(), 'ab');
});

// Built in the child that measures them, too large to be passed on its command line.
function costliestPatterns() {
  const megabyteOf = (unit) => unit.repeat(Math.floor(2 ** 20 / Buffer.byteLength(unit)));
  return [
    megabyteOf('\\pL'),
    megabyteOf('\\P{L}'),
    megabyteOf('\\p{^Greek}'),
    megabyteOf('[^\\pL]'),
    megabyteOf('\\pN*'),
    `(?i)${megabyteOf('\\PL*')}`,
    `(?i)${megabyteOf('\\p{Lu}?')}`,
    `[${megabyteOf('\\pL')}]`,
    megabyteOf('\\w*'),
    `[${megabyteOf('\\W')}]`,
    `(?i)${megabyteOf('[\\x00-\\x{1F7F}]*')}`,
    megabyteOf('\\pZ*'),
    // The most that RE2 parses, each class held in full until its group ends.
    `(?:${'\\pL'.repeat(4552)}){0}`,
    `(?i)(?:${'\\pL'.repeat(4552)}){0}`,
    `(?i)(?:${'\\PL'.repeat(1517)}){0}`,
    `(?:${'\\w'.repeat(2851)}){0}`,
  ];
}

// RE2 parses every class it expands range by range, whatever it then compiles: a megabyte of
// "\\pL" once took 18 s and 6 GiB before RE2 found the program too big. Each of these patterns,
// a megabyte or the most that still compiles, must be refused or compiled within a second and
// 250 MiB; the growth of the child's peak resident size covers them all, and the time bound
// leaves a busy machine five times the goal.
test(
  'the costliest class patterns are refused or compiled in bounded time and memory',
  { skip: cannotStartItself() },
  () => {
    const child = `
    const { Quillet } = require(process.argv[1]);
    const before = process.memoryUsage().rss;
    const results = (${costliestPatterns})().map((pattern) => {
      const start = process.hrtime.bigint();
      let outcome = 'compiled';
      try { new Quillet(' a ').trim(pattern); } catch (error) { outcome = error.message; }
      const seconds = Number(process.hrtime.bigint() - start) / 1e9;
      return { name: pattern.slice(0, 24), outcome, seconds };
    });
    console.log(JSON.stringify({ results, growth: process.resourceUsage().maxRSS * 1024 - before }));
  `;
    const output = execFileSync(process.execPath, ['-e', child, path.resolve(__dirname, '../..')], {
      encoding: 'utf8',
      timeout: 300_000,
    });
    const { results, growth } = JSON.parse(output);
    for (const { name, outcome, seconds } of results) {
      assert.ok(['compiled', '[quillet] Regex Compiled Too Big'].includes(outcome), `${name}: ${outcome}`);
      assert.ok(seconds < 5, `${name} took ${seconds} s`);
    }
    assert.equal(results.at(-1).outcome, 'compiled');
    // The bound is for the builds users load: under AddressSanitizer (scripts/test-sanitized.sh
    // sets ASAN_OPTIONS), redzones more than double RE2's small allocations. It is the growth of
    // the peak resident size over the size once the module loaded, which differs by host (a
    // process under wine starts tens of MiB larger than under Linux).
    if (process.env.ASAN_OPTIONS === undefined) {
      assert.ok(growth < 250 * 2 ** 20, `peak resident size ${growth} bytes above the size before the patterns`);
    }
  },
);

test('a pattern that is not a string is refused before anything is trimmed', () => {
  for (const pattern of [5, true, {}, ['\\s'], Symbol('s')]) {
    const q = new Quillet('  abc  ');
    assert.throws(() => q.trim(pattern), {
      code: 'StringExpected',
      message: 'Failed to convert JavaScript value into a string',
    });
    assert.equal(q.toString(), '  abc  ');
  }
});
