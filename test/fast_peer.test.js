'use strict';
// The fast JavaScript peer of the benchmarks against the native module, on the kinds of calls
// the workloads make (overwrites, removes, the four positional inserts, append and prepend,
// the trims the trim benchmark uses, every map text) and the failures those calls can meet:
// seeded sequences on ASCII and non-ASCII texts must give the same outcomes, texts and maps.
// A disagreement reports its seed and the calls that led to it.
const test = require('node:test');
const assert = require('node:assert/strict');
const util = require('node:util');

const { Quillet: Native } = require('..');
const { FastPeer: Peer, fastPeerMissing } = require('./support/peers');
const { randomDraws, outcome } = require('./support/random');

const ASCII = ['a', 'b', 'x', ' ', '\n', '\t', ';'];
// Two-, three- and four-byte characters, Unicode white space and what JSON must escape.
const WIDE = ['é', '中', '😀', '\u00a0', '\u3000', '\r', '"', '\\', '\u0001'];
const PATTERNS = [undefined, '[ \\t\\n]', '\\s|,', '[ab]', '('];
const MAP_OPTIONS = [
  undefined,
  { includeContent: false, hires: true },
  { includeContent: true, hires: false, file: 'o.js', source: 'é.js', sourceRoot: '/' },
];

const makeText = (r, alphabet, most) => Array.from({ length: r.below(most + 1) }, () => r.pick(alphabet)).join('');

// One call: a member name and its arguments. Offsets are mostly character boundaries, now and
// then inside a character, past the end or (for ranges) negative.
function call(r, bytes, alphabet) {
  const offset = () => (r.chance(0.9) ? r.below(bytes + 1) : r.below(bytes + 4));
  const position = () => (r.chance(0.2) ? offset() - bytes : offset());
  const text = () => makeText(r, alphabet, 5);
  const range = () => {
    const [a, b] = [position(), position()];
    return r.chance(0.8) && (a < 0 ? a + bytes : a) > (b < 0 ? b + bytes : b) ? [b, a] : [a, b];
  };
  switch (r.below(11)) {
    case 0:
      return ['overwrite', ...range(), text(), { contentOnly: r.chance(0.3) }];
    case 1:
      return ['remove', ...range()];
    case 2:
      return ['appendLeft', offset(), text()];
    case 3:
      return ['appendRight', offset(), text()];
    case 4:
      return ['prependLeft', offset(), text()];
    case 5:
      return ['prependRight', offset(), text()];
    case 6:
      return ['append', text()];
    case 7:
      return ['prepend', text()];
    case 8:
      return [r.pick(['trim', 'trimStart', 'trimEnd']), r.pick(PATTERNS)];
    case 9:
      return ['trimLines'];
    default:
      return ['overwrite', ...range(), text(), r.pick([undefined, {}])];
  }
}

const observe = (q, n) => {
  const options = MAP_OPTIONS[n % MAP_OPTIONS.length];
  return [
    q.toString(),
    q.length(),
    q.isEmpty(),
    q.toSourcemapString(options),
    q.toSourcemapUrl(options),
    q.generateDecodedMap(options),
  ];
};

function runSequence(seed) {
  const r = randomDraws(seed);
  const alphabet = r.chance(0.5) ? ASCII : ASCII.concat(WIDE);
  // A lone surrogate now and then: both read it as U+FFFD.
  const original = makeText(r, alphabet, 40) + (r.chance(0.05) ? '\ud800' : '');
  const bytes = Buffer.byteLength(original);
  const native = new Native(original);
  const peer = new Peer(original);
  const log = [`new Quillet(${JSON.stringify(original)})`];
  const compare = (what, a, b) => {
    if (!util.isDeepStrictEqual(a, b)) {
      assert.fail(
        `seed ${seed}, ${what}\n  native: ${JSON.stringify(a)}\n  peer:   ${JSON.stringify(b)}\n  calls:\n    ${log.join('\n    ')}`,
      );
    }
  };
  compare('new object', observe(native, 0), observe(peer, 0));
  for (let n = 1; n <= 30; n++) {
    const [name, ...args] = call(r, bytes, alphabet);
    log.push(`${name}(${args.map((a) => JSON.stringify(a)).join(', ')})`);
    compare(
      `call ${n}`,
      outcome(() => native[name](...args), native),
      outcome(() => peer[name](...args), peer),
    );
    compare(`state after call ${n}`, observe(native, n), observe(peer, n));
  }
}

test('seeded sequences of workload calls agree with the native module', { skip: fastPeerMissing }, () => {
  for (let seed = 1; seed <= 400; seed++) runSequence(seed);
});

test('misused arguments fail as the native module fails', { skip: fastPeerMissing }, () => {
  const calls = [
    ['appendLeft', '1', 'x'],
    ['appendLeft', 1, 5],
    ['overwrite', 0, '1', 'x', { contentOnly: false }],
    ['overwrite', 0, 1, 'x', { contentOnly: 1 }],
    ['overwrite', 0, 1, 'x', null],
    ['toSourcemapString', { hires: true }],
    ['toSourcemapString', { includeContent: true, hires: false, file: 5 }],
    ['trim', 5],
  ];
  for (const [name, ...args] of calls) {
    const native = new Native('abc');
    const peer = new Peer('abc');
    assert.deepEqual(
      outcome(() => peer[name](...args), peer),
      outcome(() => native[name](...args), native),
      `${name}(${args.map((a) => JSON.stringify(a))})`,
    );
  }
});
