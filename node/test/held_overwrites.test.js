'use strict';
// The overwrites quillet/utf16 holds back to make in one call: holding them changes nothing a
// caller sees. Each sequence runs twice, once as it is and once with a read after every call,
// which makes what was held back at once; every call must give the same outcome in both, and
// the read must never fail (a held overwrite the engine refuses would fail there).
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { execFileSync } = require('node:child_process');

const { Quillet, Bundle } = require('../../utf16.js');
const { outcome, randomDraws } = require('../../test/support/random');
const { cannotStartItself } = require('../../test/support/environment');

const ORIGINAL = 'let a = 1; // 😀 é\nconst bb = a + 2;\n/* 中 */ call(a, bb);\n';

function results(q) {
  return {
    text: q.toString(),
    length: q.length(),
    map: q.generateMap({ hires: true, includeContent: true }).toString(),
  };
}

// Runs `calls` (each a function of the instance) on a fresh instance; with `reading`, reads its
// length after each, which must not fail.
function run(calls, reading) {
  const q = new Quillet(ORIGINAL);
  const outcomes = calls.map((call) => {
    const got = outcome(() => call(q), q);
    if (reading) assert.doesNotThrow(() => q.length(), 'a held overwrite failed when made');
    return got;
  });
  return { outcomes, ...results(q) };
}

function assertHeldAsMade(calls, name) {
  assert.deepEqual(run(calls, false), run(calls, true), name);
}

test('a refusal is thrown by the overwrite that causes it, with nothing changed, after held ones', () => {
  const cases = [
    // Overlapping an overwrite held back, and inside it.
    [(q) => q.overwrite(4, 6, 'A'), (q) => q.overwrite(5, 7, 'B'), 'QUILLET_DOUBLE_SPLIT'],
    [(q) => q.overwrite(11, 16, 'C'), (q) => q.overwrite(12, 13, 'D'), 'QUILLET_DOUBLE_SPLIT'],
    // Between the halves of 😀 (14 and 15).
    [(q) => q.overwrite(4, 5, 'A'), (q) => q.overwrite(15, 16, 'E'), 'QUILLET_SURROGATE_SPLIT'],
    [(q) => q.overwrite(4, 5, 'A'), (q) => q.overwrite(10, 15, 'E'), 'QUILLET_SURROGATE_SPLIT'],
    [(q) => q.overwrite(4, 5, 'A'), (q) => q.overwrite(8, 8, 'F'), 'QUILLET_OUT_OF_RANGE'],
    [(q) => q.overwrite(4, 5, 'A'), (q) => q.overwrite(9, 999, 'G'), 'QUILLET_OUT_OF_RANGE'],
    // A trim replaces ranges the class does not follow: the overwrite is made at once and refused.
    [(q) => q.trimEnd('[\\n;)]+'), (q) => q.overwrite(55, 57, 'H'), 'QUILLET_DOUBLE_SPLIT'],
  ];
  for (const [before, refused, code] of cases) {
    const q = new Quillet(ORIGINAL);
    before(q);
    const text = q.toString();
    assert.throws(() => refused(q), { code }, String(refused));
    assert.equal(q.toString(), text, String(refused));
    assertHeldAsMade([before, refused], String(refused));
  }
});

test('held overwrites keep their positions, flags and order through every member', () => {
  const calls = [
    (q) => q.overwrite(4, 5, 'alpha', { storeName: true }),
    (q) => q.appendRight(8, '<'),
    (q) => q.overwrite(8, 9, 'one', { contentOnly: true }),
    // Fractional positions are truncated, as the engine reads them; a content ending in the
    // first half of a pair is written as U+FFFD.
    (q) => q.overwrite(24.7, 26.2, 'bee\ud83d'),
    (q) => q.overwrite(29, 30, '\udc00z'),
    (q) => q.prepend('/* banner */\n'),
    (q) => q.overwrite(-5, -3, 'end'),
    (q) => q.overwrite(50, 51, 'first'),
    (q) => q.remove(10, 12),
    (q) => q.overwrite(56, 58, 'beta'),
    (q) => q.move(0, 4, 58),
    (q) => q.overwrite(19, 24, 'let'),
  ];
  const { outcomes, text, map } = run(calls, false);
  assert.ok(
    outcomes.every((got) => got.result === 'this'),
    JSON.stringify(outcomes),
  );
  assert.match(text, /^\/\* banner \*\/\n[^]*<one[^]*bee\ufffd/);
  assert.deepEqual(JSON.parse(map).names, ['a']);
  assertHeldAsMade(calls, 'the sequence');
});

test('a run longer than one batch, a clone and a bundle see every held overwrite', () => {
  const words = Array.from({ length: 5000 }, (_, i) => `w${i}`);
  const original = `${words.join(' ')};`;
  const q = new Quillet(original);
  let at = 0;
  for (const word of words) {
    q.overwrite(at, at + word.length, word.toUpperCase());
    at += word.length + 1;
  }
  const expected = original.toUpperCase();
  const copy = q.clone();
  assert.equal(copy.toString(), expected);
  // The copy holds back from where the original left off, and refuses what it must.
  assert.throws(() => copy.overwrite(1, 2, 'x'), { code: 'QUILLET_DOUBLE_SPLIT' });
  const bundle = new Bundle();
  bundle.addSource({ filename: 'a.js', content: q });
  q.overwrite(original.length - 1, original.length, '!');
  assert.equal(bundle.toString(), `${expected.slice(0, -1)}!`);
  assert.equal(q.length(), original.length);
});

test('instances edited in turn each keep their own held overwrites', () => {
  const calls = [];
  for (let at = 0; at < 50; at += 10)
    calls.push([0, (q) => q.overwrite(at, at + 2, 'A')], [1, (q) => q.overwrite(at + 1, at + 3, 'B')]);
  // Refused in one after a held overwrite of the other, and the other way round.
  calls.push(
    [1, (q) => q.overwrite(42, 43, 'x')],
    [0, (q) => q.overwrite(55, 56, 'A')],
    [0, (q) => q.overwrite(15, 16, 'x')],
  );
  const inTurn = (reading) => {
    const both = [new Quillet(ORIGINAL), new Quillet(ORIGINAL)];
    const outcomes = calls.map(([which, call]) => {
      const got = outcome(() => call(both[which]), both[which]);
      if (reading) both[which].length();
      return got;
    });
    return { outcomes, texts: both.map(String) };
  };
  const { outcomes, texts } = inTurn(false);
  assert.deepEqual(
    outcomes.slice(-3).map((got) => got.error?.code),
    ['QUILLET_DOUBLE_SPLIT', undefined, 'QUILLET_SURROGATE_SPLIT'],
  );
  // Each text as plain string edits make it, from the end back.
  const spliced = (offset, content) =>
    [40, 30, 20, 10, 0].reduce(
      (text, at) => text.slice(0, at + offset) + content + text.slice(at + offset + 2),
      ORIGINAL,
    );
  assert.deepEqual(texts, [`${spliced(0, 'A').slice(0, -3)}A;\n`, spliced(1, 'B')]);
  assert.deepEqual(inTurn(false), inTurn(true));
});

test('200 seeded sequences give the same outcomes with every overwrite made at once', () => {
  for (let seed = 1; seed <= 200; seed++) {
    const { below, chance, pick } = randomDraws(seed);
    const calls = [];
    let position = 0;
    for (let i = 0; i < 30; i++) {
      // Mostly rising overwrites, as a walk over a syntax tree makes them, now and then a step back.
      const start = chance(0.8) ? position + below(4) : below(ORIGINAL.length);
      const end = start + 1 + below(5);
      position = end;
      const options = pick([undefined, { storeName: true }, { contentOnly: true }]);
      const content = pick(['x', '', 'é', '😀', '\ud800']);
      calls.push(
        pick([
          (q) => q.overwrite(start, end, content, options),
          (q) => q.overwrite(start, end, content, options),
          (q) => q.overwrite(start, end, content, options),
          (q) => q.appendLeft(start, content),
          (q) => q.remove(start, end),
          (q) => q.trimStart(),
          (q) => q.slice(start, end),
        ]),
      );
    }
    assertHeldAsMade(calls, `seed ${seed}`);
  }
});

test(
  'what is held back is made when the task ends, so a dropped instance is collected',
  { skip: cannotStartItself() },
  () => {
    // The original, 64 MiB of the host's heap, is kept for as long as anything holds the instance.
    const child = `
    const { Quillet } = require(process.argv[1]);
    let q = new Quillet('x'.repeat(64 << 20));
    q.overwrite(4, 5, 'b');
    q = null;
    setImmediate(() => {
      globalThis.gc();
      console.log(process.memoryUsage().heapUsed < 32 << 20);
    });
  `;
    const entry = path.resolve(__dirname, '../../utf16.js');
    assert.equal(
      execFileSync(process.execPath, ['--expose-gc', '-e', child, entry], { encoding: 'utf8' }).trim(),
      'true',
    );
  },
);
