'use strict';
// The native module against the plain JavaScript model: seeded random sequences of calls to
// every member, with valid and invalid arguments on ASCII and non-ASCII texts, must give the same
// results, the same exceptions (type, message and code) and the same texts and maps after every
// call. A disagreement reports its seed and the calls that led to it.
const test = require('node:test');
const assert = require('node:assert/strict');
const util = require('node:util');

const { Quillet: Native } = require('../..');
const { Model } = require('../../test/support/peers');
const { randomDraws, outcome } = require('../../test/support/random');
const { METHODS } = require('../../test/support/members');
const { heavyTestsElsewhere } = require('../../test/support/environment');

const SHORT = { sequences: 2000, calls: 50, maxLength: 40, observeEvery: 1, weights: {}, shortRanges: false };
// Long texts and many calls, mostly inserts and short ranges, grow chains past a thousand chunks,
// beyond the sizes where the chunk index changes shape. The states are compared less often
// there, the outcomes of every call still.
const LONG = {
  sequences: 12,
  calls: 2000,
  maxLength: 3000,
  observeEvery: 100,
  // Trims with patterns such as "." would empty the text at once.
  weights: {
    appendLeft: 6,
    appendRight: 6,
    prependLeft: 6,
    prependRight: 6,
    overwrite: 4,
    remove: 2,
    trim: 0,
    trimStart: 0,
    trimEnd: 0,
  },
  shortRanges: true,
};

const ASCII = ['a', 'b', 'x', ' ', '\n', '\t', ';', '/'];
// Beyond ASCII letters: multi-byte characters, Unicode white space, lone surrogates, and what JSON
// must escape in the maps' texts.
const WIDE = [
  'é',
  '中',
  '😀',
  '\u00a0',
  '\u3000',
  '\u2028',
  '\r',
  '\u0000',
  '\ud800',
  'x\udc00',
  '"',
  '\\',
  '\u0001',
  '\u001f',
  '\u007f',
];

function makeText(r, alphabet, maxLength) {
  let text = '';
  for (let n = r.below(maxLength + 1); n > 0; n--) text += r.pick(alphabet);
  return text;
}

// Numbers the host converts in its own ways: NaN and the infinities, negative zero, fractions,
// values past 32 and 53 bits.
const ODD_NUMBERS = [NaN, -0, Infinity, -Infinity, 1.5, -2.5, 2 ** 32, 2 ** 32 + 3, 2 ** 53, -(2 ** 53), 1e20, -1e20];
const NON_NUMBERS = [undefined, null, '3', 3n, true, {}, []];
const NON_STRINGS = [undefined, null, 5, true, {}, ['x'], Symbol.for('s')];
const PATTERNS = [
  '\\s',
  '[ab]',
  'x+',
  '\\pL',
  '\\PL',
  'é|中',
  '[^\\S\\n]',
  '\\w',
  '\\W',
  '\\d',
  '.',
  '\\C',
  '\\x{1F600}',
  '\\p{Zs}',
  '[\\s\\S]',
  '^;$',
  '(?i)A',
  '[[:space:]]',
  '\\Q.\\E',
  '\u0000',
  '\\x{d800}',
  '\ud800',
  '(',
  '[z-a]',
  '(?=a)',
  '\\',
  'a{1001}',
];

// Each generator gives one argument of its kind, usually valid for the object's original: most
// offsets fall on character boundaries (bytes), and most ranges run forwards.
function generators(r, original, alphabet, { shortRanges }) {
  const bytes = Buffer.from(original);
  const boundaries = [];
  for (let at = 0; at <= bytes.length; at++)
    if (at === bytes.length || (bytes[at] & 0xc0) !== 0x80) boundaries.push(at);
  const offset = () => (r.chance(0.8) ? r.pick(boundaries) : r.below(bytes.length + 3));
  const odd = (valid) => () => {
    if (r.chance(0.08)) return r.pick(ODD_NUMBERS);
    if (r.chance(0.04)) return r.pick(NON_NUMBERS);
    return valid();
  };
  const index = odd(offset);
  // Negative positions count back from the byte length.
  const position = odd(() => (r.chance(0.3) ? offset() - bytes.length : offset()));
  // Short ranges, a few characters long, keep most of a long text in place for later calls.
  const shortRange = () => {
    const first = r.below(boundaries.length);
    return [boundaries[first], boundaries[Math.min(boundaries.length - 1, first + 1 + r.below(3))]];
  };
  const range = () => {
    if (shortRanges && r.chance(0.97)) return shortRange();
    const ends = [position(), position()];
    if (r.chance(0.7) && typeof ends[0] === 'number' && typeof ends[1] === 'number') {
      const absolute = ends.map((end) => (end < 0 ? end + bytes.length : end));
      if (absolute[0] > absolute[1]) ends.reverse();
    }
    return ends;
  };
  const text = () => (r.chance(0.05) ? r.pick(NON_STRINGS) : makeText(r, alphabet, 6));
  const flag = () => (r.chance(0.9) ? r.chance(0.5) : r.pick([undefined, null, 1, 'true']));
  const optionalText = () => r.pick([undefined, null, 'out.js', 'src/é.js', '', 'a"b\\c\u0001\u2028', 5]);
  const mapOptions = () => {
    if (r.chance(0.3)) return r.pick([undefined, null, 7, 'x', {}, { hires: true }]);
    const options = { includeContent: flag(), hires: flag() };
    for (const key of ['file', 'sourceRoot', 'source']) if (r.chance(0.4)) options[key] = optionalText();
    return options;
  };
  const overwriteOptions = () =>
    r.chance(0.9) ? { contentOnly: r.chance(0.5) } : r.pick([undefined, null, {}, { contentOnly: 0 }, 'x']);
  const pattern = () => {
    if (r.chance(0.3)) return r.pick([undefined, null]);
    return r.chance(0.1) ? r.pick(NON_STRINGS) : r.pick(PATTERNS);
  };
  return { index, range, text, mapOptions, overwriteOptions, pattern };
}

const NAMES = Object.keys(METHODS);
const weighted = (weights) => NAMES.flatMap((name) => Array(weights[name] ?? 1).fill(name));

// The texts the two must agree on after every call; the map options take turns.
const MAP_OPTIONS = [undefined, { includeContent: true, hires: true, file: 'o.js', source: 'é.js', sourceRoot: '/' }];
function observe(q, call) {
  const options = MAP_OPTIONS[call % MAP_OPTIONS.length];
  return {
    text: q.toString(),
    length: q.length(),
    empty: q.isEmpty(),
    maps: [q.toSourcemapString(options), q.toSourcemapUrl(options), q.generateDecodedMap(options)],
  };
}

function describe(value) {
  if (typeof value === 'string') return JSON.stringify(value);
  if (typeof value === 'bigint') return `${value}n`;
  if (typeof value === 'symbol' || typeof value === 'function') return String(value);
  if (value === undefined || Number.isNaN(value) || !Number.isFinite(value)) return String(value);
  if (Object.is(value, -0)) return '-0';
  return JSON.stringify(value);
}

function runSequence(seed, { calls, maxLength, observeEvery, weights, shortRanges }) {
  const r = randomDraws(seed);
  const alphabet = r.chance(0.5) ? ASCII : ASCII.concat(WIDE);
  const original = r.chance(0.02) ? r.pick(NON_STRINGS) : makeText(r, alphabet, maxLength);
  const log = [`new Quillet(${describe(original)})`];
  const fail = (what, native, model) =>
    assert.fail(
      `seed ${seed}, ${what}\n  native: ${JSON.stringify(native)}\n  model:  ${JSON.stringify(model)}\n  calls:\n    ${log.join('\n    ')}`,
    );

  let native;
  let model;
  const made = [
    outcome(() => {
      native = new Native(original);
    }),
    outcome(() => {
      model = new Model(original);
    }),
  ];
  if (!util.isDeepStrictEqual(made[0], made[1])) fail('construction differs', ...made);
  if (native === undefined) return;
  const make = generators(r, original, alphabet, { shortRanges });
  const names = weighted(weights);

  for (let call = 0; call < calls; call++) {
    const name = r.pick(names);
    const args = METHODS[name].flatMap((kind) => (kind === 'range' ? make.range() : [make[kind]()]));
    // Now and then an argument is left out, an extra one is given, or the receiver is foreign.
    if (args.length > 0 && r.chance(0.03)) args.length = r.below(args.length);
    if (r.chance(0.03)) args.push('extra');
    const foreign = r.chance(0.02) ? r.pick([{}, 'self', 'other']) : null;
    const receivers =
      foreign === null
        ? [native, model]
        : foreign === 'other'
          ? [model, native]
          : foreign === 'self'
            ? [Native.prototype, Model.prototype]
            : [{}, {}];
    log.push(`${foreign === null ? '' : `[${foreign} receiver] `}${name}(${args.map(describe).join(', ')})`);
    const results = [
      outcome(() => Native.prototype[name].apply(receivers[0], args), native),
      outcome(() => Model.prototype[name].apply(receivers[1], args), model),
    ];
    if (!util.isDeepStrictEqual(results[0], results[1])) fail(`call ${call} gives different outcomes`, ...results);
    // The short sequences compare the states after every call, failed ones included: a failed
    // call must leave no trace.
    if (call % observeEvery !== 0 && call !== calls - 1) continue;
    const seen = [observe(native, call), observe(model, call)];
    if (!util.isDeepStrictEqual(seen[0], seen[1])) fail(`call ${call} leaves different states`, ...seen);
  }
}

for (const [name, shape] of Object.entries({ SHORT, LONG })) {
  test(
    `${shape.sequences} seeded sequences of ${shape.calls} calls agree with the model (${name.toLowerCase()})`,
    { skip: heavyTestsElsewhere() },
    () => {
      for (let seed = 1; seed <= shape.sequences; seed++) runSequence(seed, shape);
    },
  );
}
