'use strict';
// The UTF-16 class against the byte-offset class driven as a caller drives it with ByteOffsets:
// seeded random sequences of calls on texts with multi-byte characters, emoji and lone
// surrogates must give the same results, texts and maps, with length() equal to the UTF-16 length
// of the byte class's text, and fail where the byte class fails, with the same kind (an index
// between the halves of a surrogate pair where the byte class refuses an offset inside the pair's
// character), in the UTF-16 class's code and a message that starts with the call. A disagreement
// reports its seed and the calls that led to it.
const test = require('node:test');
const assert = require('node:assert/strict');
const util = require('node:util');
const { decode } = require('@jridgewell/sourcemap-codec');

const { Quillet: ByteQuillet, ByteOffsets } = require('../..');
const { Quillet } = require('../../utf16.js');
const { utf16Failure } = require('../support/errors');
const { METHODS } = require('../support/members');
const { outcome, seededRandom } = require('../support/random');

const SEQUENCES = 400;
const CALLS = 40;
const ALPHABET = ['a', ' ', '\n', 'é', '中', '😀', '👩‍💻', '\u00a0', '\u3000', '\ud800', '\udc00', 'x'];
const ODD = [NaN, -0, 1.5, Infinity, '3', null, undefined, 3n];
const MAP_OPTIONS = [undefined, { includeContent: true, hires: true, source: 'é.js' }];

// The map objects of the UTF-16 class that a JSON text of the byte class's stands for, as plain
// objects: what the byte class writes as null or empty the object leaves out.
function mapObject(json) {
  const { version, file, sources, sourceRoot, sourcesContent, names, mappings } = JSON.parse(json);
  return {
    version,
    ...(file !== null && { file }),
    sources,
    ...(sourceRoot !== undefined && { sourceRoot }),
    ...(sourcesContent.length > 0 && { sourcesContent }),
    names,
    mappings,
  };
}
const decodedObject = (json) => {
  const map = mapObject(json);
  return { ...map, mappings: decode(map.mappings) };
};
// The byte class's counterpart of each UTF-16 map member that gives an object.
const MAP_OBJECTS = {
  generateMap: (b, options) => mapObject(b.toSourcemapString(options)),
  generateDecodedMap: (b, options) => decodedObject(b.toSourcemapString(options)),
};

function random(seed) {
  const next = seededRandom(seed);
  const below = (bound) => Math.floor(next() * bound);
  return { below, chance: (p) => next() < p, pick: (list) => list[below(list.length)] };
}

const makeText = (r, maxLength) => Array.from({ length: r.below(maxLength + 1) }, () => r.pick(ALPHABET)).join('');

// The byte-offset form of a position: ByteOffsets for an index in the text, the same distance
// past either end in bytes for one outside it (still outside), and for an index inside a pair
// an offset inside its character.
function byteArgument(offsets, text, position, { signed }) {
  if (typeof position !== 'number') return position;
  const bytes = Buffer.byteLength(text);
  let at = signed ? (Number.isFinite(position) ? Math.trunc(position) : 0) : position >>> 0;
  if (signed && at < 0) at += text.length;
  if (at < 0) return at - bytes;
  // An insert's index is unsigned 32-bit in both classes.
  if (at > text.length) return Math.min(bytes + at - text.length, signed ? Infinity : 2 ** 32 - 1);
  try {
    return offsets.of(at);
  } catch (error) {
    assert.match(error.message, /surrogate pair/);
    return offsets.of(at - 1) + 1;
  }
}

function runSequence(seed) {
  const r = random(seed);
  const text = makeText(r, 24);
  const offsets = new ByteOffsets(text);
  const q = new Quillet(text);
  const b = new ByteQuillet(text);
  const log = [`new Quillet(${JSON.stringify(text)})`];
  const fail = (what, seen) =>
    assert.fail(`seed ${seed}, ${what}\n  ${util.inspect(seen, { depth: 4 })}\n  calls:\n    ${log.join('\n    ')}`);
  const position = () => {
    if (r.chance(0.05)) return r.pick(ODD);
    const at = r.below(text.length + 3);
    return r.chance(0.3) ? at - text.length - 1 : at;
  };
  const content = () => makeText(r, 4);
  const make = {
    index: position,
    text: () => (r.chance(0.03) ? 5 : content()),
    range: () => [position(), position()],
    overwriteOptions: () => ({ contentOnly: r.chance(0.5) }),
    mapOptions: () => r.pick(MAP_OPTIONS),
    pattern: () => r.pick([undefined, '\\s', 'a|😀', '[^x]', '(']),
  };
  for (let call = 0; call < CALLS; call++) {
    const name = r.pick(Object.keys(METHODS));
    const kinds = METHODS[name].flatMap((kind) => (kind === 'range' ? ['position', 'position'] : [kind]));
    const args = kinds.map((kind) => (kind === 'position' ? position() : make[kind]()));
    const signed = name === 'overwrite' || name === 'remove';
    const byteArgs = args.map((arg, i) =>
      kinds[i] === 'position' || kinds[i] === 'index' ? byteArgument(offsets, text, arg, { signed }) : arg,
    );
    log.push(`${name}(${args.map((arg) => util.inspect(arg)).join(', ')})`);
    // length() counts UTF-16 code units, the byte class's text's `.length`; the maps come as
    // objects, compared as plain ones.
    const reference =
      name === 'length'
        ? () => b.toString().length
        : Object.hasOwn(MAP_OBJECTS, name)
          ? () => MAP_OBJECTS[name](b, ...byteArgs)
          : () => b[name](...byteArgs);
    const made = Object.hasOwn(MAP_OBJECTS, name) ? () => ({ ...q[name](...args) }) : () => q[name](...args);
    const seen = [outcome(made, q), outcome(reference, b)];
    if (seen[1].error) seen[1].error = utf16Failure(seen[1].error, seen[0].error, name);
    if (!util.isDeepStrictEqual(seen[0], seen[1])) fail(`call ${call} gives different outcomes`, seen);
    const options = MAP_OPTIONS[call % 2];
    const states = [
      [q.toString(), q.isEmpty(), q.toSourcemapString(options), { ...q.generateDecodedMap(options) }],
      [b.toString(), b.isEmpty(), b.toSourcemapString(options), decodedObject(b.toSourcemapString(options))],
    ];
    if (!util.isDeepStrictEqual(states[0], states[1])) fail(`call ${call} leaves different states`, states);
    if (q.length() !== states[1][0].length)
      fail(`call ${call} leaves another length`, [q.length(), states[1][0].length]);
  }
}

test(`${SEQUENCES} seeded sequences of ${CALLS} calls agree with the byte class through ByteOffsets`, () => {
  for (let seed = 1; seed <= SEQUENCES; seed++) runSequence(seed);
});
