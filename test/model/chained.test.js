'use strict';
// quillet/utf16's own members (hasChanged, clone, slice, move, indent, replace, replaceAll) and the edits
// they mix with, against the plain model (edited_text.js with chained.js) driven by byte offsets
// through ByteOffsets: seeded random sequences on texts with multi-byte characters and emoji must
// give the same results, texts and maps, and fail where the model fails, with the same kind (a
// split pair's where the model refuses an offset inside the pair's character). A disagreement
// reports its seed and the calls that led to it.
const test = require('node:test');
const assert = require('node:assert/strict');
const util = require('node:util');

const { ByteOffsets } = require('../..');
const { Quillet } = require('../../utf16.js');
const { EditedText } = require('./edited_text');
const chained = require('./chained');
const { trimEnd, trimStart } = require('./trims');
const { DEFAULT_PATTERN, TrimPattern } = require('./trim_pattern');
const { generateDecodedMap, sourceMapJson } = require('./source_map');
const { EngineError, KIND_NAMES, REASONS } = require('../support/errors');
const { seededRandom } = require('../support/random');
const { replacements } = require('../../lib/replace.js');
const { unpackedBatch } = require('./overwrite_batch.js');

const SEQUENCES = 300;
const CALLS = 40;
const ALPHABET = ['a', 'b', ' ', '\n', 'é', '中', '😀', 'x', '\t', '\r'];
const MAP = { file: undefined, sourceRoot: undefined, source: undefined, includeContent: false, hires: true };
const PATTERNS = ['a', 'é', '', /b+/g, /(x)|😀/g, /a/, /(?:)/gu, /^/gm];
const TEMPLATES = ['', 'Z', '[$&]', '$1$1'];

function random(seed) {
  const next = seededRandom(seed);
  const below = (bound) => Math.floor(next() * bound);
  return { below, chance: (p) => next() < p, pick: (list) => list[below(list.length)] };
}

// What a call gives, its error reduced to the kind the UTF-16 class reports for it.
function kindOf(error) {
  if (error instanceof EngineError)
    return error.reason === REASONS.insideCharacter ? 'SurrogateSplit' : KIND_NAMES[error.kind];
  return error.kind ?? error.name;
}

function outcome(call) {
  try {
    const value = call();
    return { value: Buffer.isBuffer(value) ? value.toString() : value };
  } catch (error) {
    return { error: kindOf(error) };
  }
}

function runSequence(seed) {
  const r = random(seed);
  const text = Array.from({ length: r.below(20) }, () => r.pick(ALPHABET)).join('');
  const offsets = new ByteOffsets(text);
  // The byte offset of a UTF-16 index: inside a pair, one byte into its character.
  const byte = (index) => {
    try {
      return offsets.of(index);
    } catch {
      return offsets.of(index - 1) + 1;
    }
  };
  let q = new Quillet(text);
  let model = new EditedText(Buffer.from(text));
  const log = [`new Quillet(${JSON.stringify(text)})`];
  const fail = (what, seen) =>
    assert.fail(`seed ${seed}, ${what}\n  ${util.inspect(seen, { depth: 4 })}\n  calls:\n    ${log.join('\n    ')}`);
  const position = () => r.below(text.length + 1);
  const content = () => Array.from({ length: r.below(3) }, () => r.pick(ALPHABET)).join('');
  const calls = {
    appendLeft: (at, inserted) => [
      () => q.appendLeft(at, inserted),
      () => model.appendLeft(byte(at), Buffer.from(inserted)),
    ],
    prependRight: (at, inserted) => [
      () => q.prependRight(at, inserted),
      () => model.prependRight(byte(at), Buffer.from(inserted)),
    ],
    overwrite: (start, end, replacement) => [
      () => q.overwrite(start, end, replacement, { contentOnly: false }),
      () => model.overwrite(BigInt(byte(start)), BigInt(byte(end)), Buffer.from(replacement), false),
    ],
    remove: (start, end) => [() => q.remove(start, end), () => model.remove(BigInt(byte(start)), BigInt(byte(end)))],
    trim: () => [
      () => q.trim(),
      () => {
        const pattern = new TrimPattern(DEFAULT_PATTERN);
        trimStart(model, pattern);
        trimEnd(model, pattern);
      },
    ],
    move: (start, end, index) => [
      () => q.move(start, end, index),
      () => chained.move(model, BigInt(byte(start)), BigInt(byte(end)), BigInt(byte(index))),
    ],
    slice: (start, end) => [
      () => q.slice(start, end),
      () => chained.slice(model, BigInt(byte(start)), BigInt(byte(end))),
    ],
    hasChanged: () => [() => q.hasChanged(), () => chained.hasChanged(model)],
    indent: (prefix, ranges) => [
      () => q.indent(prefix, { exclude: ranges }),
      () =>
        chained.indent(
          model,
          prefix === undefined ? undefined : Buffer.from(prefix),
          ranges.map(([start, end]) => [BigInt(byte(start)), BigInt(byte(end))]),
        ),
    ],
    replace: (pattern, template, all) => [
      () => (all ? q.replaceAll(pattern, template) : q.replace(pattern, template)),
      () => {
        const batch = unpackedBatch(replacements(text, pattern, template, all)).map(({ start, end, content }) => ({
          start: BigInt(byte(start)),
          end: BigInt(byte(end)),
          content: Buffer.from(content),
        }));
        chained.overwriteAll(model, batch);
      },
    ],
  };
  const argumentsOf = {
    appendLeft: () => [position(), content()],
    prependRight: () => [position(), content()],
    overwrite: () => [position(), position(), content() || 'y'],
    remove: () => [position(), position()],
    trim: () => [],
    move: () => [position(), position(), position()],
    slice: () => [position(), position()],
    hasChanged: () => [],
    indent: () => [
      r.pick([undefined, '> ', '\t', '']),
      Array.from({ length: r.below(3) }, () => [position(), position()]),
    ],
    replace: () => [r.pick(PATTERNS), r.pick(TEMPLATES), r.chance(0.5)],
  };
  for (let call = 0; call < CALLS; call++) {
    if (r.chance(0.05)) {
      // A clone takes over; the object it copies must stay as it was.
      const before = q.toString();
      const copy = q.clone();
      const modelCopy = chained.clone(model);
      log.push('clone()');
      q.append('!');
      if (copy.toString() !== before)
        fail(`call ${call}: the clone changed with its original`, [copy.toString(), before]);
      [q, model] = [copy, modelCopy];
      continue;
    }
    const name = r.pick(Object.keys(calls));
    const args = argumentsOf[name]();
    log.push(`${name}(${args.map((arg) => util.inspect(arg)).join(', ')})`);
    if (name === 'replace' && args[2] && args[0] instanceof RegExp && !args[0].global) continue;
    const [native, modelled] = calls[name](...args);
    const seen = [outcome(native), outcome(modelled)];
    // Edits return the instance; the model's give nothing.
    if (seen[0].value === q) seen[0].value = undefined;
    if (!util.isDeepStrictEqual(seen[0], seen[1])) fail(`call ${call} gives different outcomes`, seen);
    const states = [
      [q.toString(), q.toSourcemapString(MAP)],
      [model.render().toString(), sourceMapJson(generateDecodedMap(model, MAP))],
    ];
    if (!util.isDeepStrictEqual(states[0], states[1])) fail(`call ${call} leaves different states`, states);
  }
}

test(`${SEQUENCES} seeded sequences of ${CALLS} calls agree with the plain model`, () => {
  for (let seed = 1; seed <= SEQUENCES; seed++) runSequence(seed);
});
