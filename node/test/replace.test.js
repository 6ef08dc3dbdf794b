'use strict';
// The matches `replace` and `replaceAll` hand to the engine, judged against the host's own
// String.prototype.replace and replaceAll: the batch, applied to the original as plain string
// overwrites, must give what the host gives.
const test = require('node:test');
const assert = require('node:assert/strict');

const { replacements } = require('../../lib/replace.js');
const { unpackedBatch } = require('../../test/model/overwrite_batch.js');

function applied(original, batch) {
  let text = '';
  let reached = 0;
  for (const { start, end, content } of unpackedBatch(batch)) {
    assert.ok(start >= reached && end >= start, 'rising, not overlapping');
    text += original.slice(reached, start) + content;
    reached = end;
  }
  return text + original.slice(reached);
}

const ORIGINAL = 'let a = 1, bb = 22, 😀c = 333; // $ and é';
const PATTERNS = [
  'a',
  'bb',
  '',
  'none',
  '$',
  /b+/,
  /b+/g,
  /(\d)(\d)?/g,
  /(?<word>[a-z]+)(?<digits>\d)?/g,
  /x*/g,
  /(?:)/gu,
  /😀|é/g,
  /^/gm,
  /\d+/y,
  /A/gi,
];
const TEMPLATES = [
  '<$&>',
  '$$',
  '$`|',
  "|$'",
  '$1-$2-$3',
  '$01$10$11',
  '$0$00',
  '$<word>:$<digits>',
  '$<open',
  '$',
  'plain',
  '$9$99',
];

test('the batch of every pattern and replacement string gives what the host gives', () => {
  for (const pattern of PATTERNS) {
    for (const template of TEMPLATES) {
      for (const all of [false, true]) {
        if (all && pattern instanceof RegExp && !pattern.global) continue;
        const expected = all ? ORIGINAL.replaceAll(pattern, template) : ORIGINAL.replace(pattern, template);
        assert.equal(
          applied(ORIGINAL, replacements(ORIGINAL, pattern, template, all)),
          expected,
          `${pattern} ${template} ${all}`,
        );
      }
    }
  }
});

test('a replacement function is called as the host calls it, its result made a string', () => {
  for (const pattern of PATTERNS) {
    for (const all of [false, true]) {
      if (all && pattern instanceof RegExp && !pattern.global) continue;
      const seen = [];
      const hostSeen = [];
      const replace = (calls) =>
        function (...args) {
          calls.push([this, ...args]);
          return args.length % 2 ? 7 : { toString: () => `#${args[0]}` };
        };
      const batch = replacements(ORIGINAL, pattern, replace(seen), all);
      const expected = all
        ? ORIGINAL.replaceAll(pattern, replace(hostSeen))
        : ORIGINAL.replace(pattern, replace(hostSeen));
      assert.equal(applied(ORIGINAL, batch), expected, `${pattern} ${all}`);
      assert.deepEqual(seen, hostSeen, `${pattern} ${all}`);
    }
  }
});

test("the host's own failures come through", () => {
  assert.throws(
    () => replacements('a', /a/, '', true),
    (error) => {
      assert.throws(() => 'a'.replaceAll(/a/, ''), { name: error.name, message: error.message });
      return error instanceof TypeError;
    },
  );
  assert.throws(() => replacements('a', 'a', () => Symbol('s'), false), TypeError);
  const thrown = new Error('from the replacement');
  assert.throws(
    () =>
      replacements(
        'a',
        'a',
        () => {
          throw thrown;
        },
        false,
      ),
    (error) => error === thrown,
  );
});

test('a global RegExp is left with lastIndex 0, a sticky one as the host leaves it', () => {
  for (const make of [() => /b/g, () => /b/y]) {
    const ours = make();
    const host = make();
    ours.lastIndex = 2;
    host.lastIndex = 2;
    replacements('abcb', ours, 'X', false);
    'abcb'.replace(host, 'X');
    assert.equal(ours.lastIndex, host.lastIndex);
  }
});
