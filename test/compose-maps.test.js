'use strict';
// composeMaps against @jridgewell/remapping, the composer build tools use: the same mappings,
// sources, names and contents segment for segment, on a real chain (three.js renamed, then
// bannered, each map made by this package) and on seeded random chains; the fields it keeps that
// remapping drops; index maps; and a coded error for every kind of bad map.
const test = require('node:test');
const assert = require('node:assert/strict');
const remapping = require('@jridgewell/remapping');
const { FlattenMap, encodedMap } = require('@jridgewell/trace-mapping');
const { encode } = require('@jridgewell/sourcemap-codec');
const { Quillet, composeMaps } = require('..');
const utf16 = require('../utf16');
const { randomDraws } = require('./support/random');
const { checkoutModule, missingFiles } = require('./support/environment');

// The benchmarks' fixtures: the checkout's, which an installed copy's suite has not.
const fixtures = checkoutModule('bench/fixtures.js');

const COMPARED = ['mappings', 'sources', 'names', 'sourcesContent'];

function assertSameAsRemapping(maps, message) {
  const ours = composeMaps(maps);
  const theirs = remapping(maps, () => null);
  for (const field of COMPARED) assert.deepEqual(ours[field], theirs[field], `${message}: ${field}`);
  return ours;
}

test(
  'a real chain: three.js renamed, then bannered, as remapping composes it',
  { skip: missingFiles('bench/fixtures.js') },
  () => {
    const { text } = fixtures.large();
    const renamed = new Quillet(text);
    for (const id of fixtures.identifiers(text)) {
      if (id.name.length > 6) renamed.overwrite(id.start, id.end, id.name.slice(0, 3), { contentOnly: false });
    }
    const bannered = new Quillet(renamed.toString()).prepend('/* banner */\n');
    for (const hires of [false, true]) {
      const first = renamed.toSourcemapString({
        source: 'three.core.js',
        file: 'renamed.js',
        includeContent: true,
        hires,
      });
      const second = bannered.toSourcemapString({
        source: 'renamed.js',
        file: 'bundle.js',
        includeContent: false,
        hires,
      });
      const composed = assertSameAsRemapping([second, first], `hires ${hires}`);
      assert.equal(composed.file, 'bundle.js');
      assert.equal(composed.sourcesContent[0], text);
    }
  },
);

// A random map of `lines` generated lines into `sources` sources, each segment of one, four or
// five fields, unsorted lines and repeated columns among them.
function randomMap(draw, { lines, sources, names }) {
  const mappings = Array.from({ length: lines }, () => {
    const line = Array.from({ length: draw.below(8) }, () => {
      const column = draw.below(30);
      if (sources === 0 || draw.chance(0.1)) return [column];
      const segment = [column, draw.below(sources), draw.below(lines + 2), draw.below(30)];
      if (names.length && draw.chance(0.3)) segment.push(draw.below(names.length));
      return segment;
    });
    return draw.chance(0.8) ? line.sort((a, b) => a[0] - b[0]) : line;
  });
  const map = {
    version: 3,
    names,
    sources: Array.from({ length: sources }, (_, i) =>
      draw.pick(['a.js', './a.js', `src/${i}.js`, `x/../src/${i}.js`, '../../b.js', '/abs/./c.js', null]),
    ),
    mappings,
  };
  const sourceRoot = draw.pick([
    undefined,
    undefined,
    '',
    'lib',
    'lib/',
    './lib/../x',
    'https://host/x/',
    '//cdn/y',
    'file:///z',
  ]);
  return sourceRoot === undefined ? map : { ...map, sourceRoot };
}

test('random chains: the same as remapping for texts, map objects and decoded maps', () => {
  for (let seed = 1; seed <= 300; seed++) {
    const draw = randomDraws(seed);
    const length = 1 + draw.below(4);
    const names = ['', 'n', 'm', 'n'].slice(0, draw.below(5));
    const maps = Array.from({ length }, (_, i) => {
      const decoded = randomMap(draw, {
        lines: 1 + draw.below(12),
        sources: i === length - 1 ? draw.below(4) : 1,
        names,
      });
      if (i === length - 1)
        decoded.sourcesContent = decoded.sources.map((_, k) => (draw.chance(0.5) ? `content ${k}` : null));
      const encoded = { ...decoded, mappings: encode(decoded.mappings) };
      return draw.pick([decoded, encoded, JSON.stringify(encoded)]);
    });
    assertSameAsRemapping(maps, `seed ${seed}`);
  }
});

// The room a long text is copied through is kept between calls: each text read after a longer or
// a shorter one is its own, whole, escapes and characters past U+00FF included.
test('long maps read one after another each give their own contents', () => {
  for (const length of [100_000, 300_000, 5_000, 200_000]) {
    const content = `${'x\t'.repeat(length / 2)}\u2026${length}`;
    const map = JSON.stringify({
      version: 3,
      sources: ['a.js'],
      sourcesContent: [content],
      names: [],
      mappings: 'AAAA',
    });
    assert.deepEqual(composeMaps([map]).sourcesContent, [content]);
  }
});

test("the newest map's file, debugId and x_ fields are kept; ignoreList follows its sources", () => {
  const newest = {
    version: 3,
    file: 'out.js',
    debugId: 'a1b2',
    x_tool: { pass: 2 },
    sources: ['mid.js'],
    names: [],
    mappings: 'AAAA,CAAC,CAAC,CAAC',
  };
  const oldest = {
    version: 3,
    file: 'mid.js',
    debugId: 'old',
    sources: ['lib.js', 'app.js', 'x/../lib.js'],
    names: [],
    mappings: 'AAAA,CCAC,CCAC',
    ignoreList: [0, 2],
  };
  const composed = composeMaps([newest, oldest]);
  assert.deepEqual(composed.sources, ['lib.js', 'app.js']);
  assert.deepEqual(composed.ignoreList, [0]);
  assert.equal(composed.file, 'out.js');
  assert.equal(composed.debugId, 'a1b2');
  assert.deepEqual(composed.x_tool, { pass: 2 });
  assert.equal(composed.toString(), JSON.stringify(composed));
  assert.deepEqual(JSON.parse(composed.toString()), { ...composed });
  assert.equal(Buffer.from(composed.toUrl().split(',')[1], 'base64').toString(), composed.toString());
  assert.ok(composed.toUrl().startsWith('data:application/json;charset=utf-8;base64,'));
});

test('an index map is flattened as trace-mapping flattens it, sources resolved per section', () => {
  const indexMap = {
    version: 3,
    file: 'bundle.js',
    sections: [
      {
        offset: { line: 0, column: 0 },
        map: { version: 3, sourceRoot: 'lib', sources: ['../a.js'], names: ['x'], mappings: 'AAAAA,IAAI;AACA' },
      },
      {
        offset: { line: 1, column: 2 },
        map: { version: 3, sources: ['b.js'], sourcesContent: ['b'], names: [], mappings: 'AAAA,EAAE;AACA' },
      },
    ],
  };
  const flat = encodedMap(new FlattenMap(indexMap));
  const composed = composeMaps([indexMap]);
  const theirs = remapping(flat, () => null);
  for (const field of COMPARED) assert.deepEqual(composed[field], theirs[field], field);
  assert.equal(composed.file, 'bundle.js');
});

test('both entries export the one function', () => {
  assert.equal(utf16.composeMaps, composeMaps);
});

const VALID = { version: 3, sources: ['a.js'], names: ['n'], mappings: 'AAAAA' };
const BAD_MAPS = [
  [42, 'map 2: a number, not a JSON text or a map object'],
  [null, 'map 2: null, not a JSON text or a map object'],
  ['{"version":3,', 'map 2: a key expected at byte 13'],
  ['{"version":3,"sources":[],"mappings":""} x', 'map 2: text after the JSON value'],
  [{ ...VALID, version: 2 }, 'map 2: version: 2, not 3'],
  [{ ...VALID, mappings: 'AA!A' }, 'map 2: mappings: a character outside Base64 at byte 2'],
  [{ ...VALID, mappings: 'AAA' }, 'map 2: mappings: a segment of 3 fields at byte 0'],
  [{ ...VALID, mappings: 'AAAg' }, 'map 2: mappings: a number cut short at byte 3'],
  [{ ...VALID, mappings: 'gggggggA' }, 'map 2: mappings: a number past 32 bits at byte 0'],
  [{ ...VALID, mappings: 'ACAA' }, 'map 2: mappings: a segment on line 1 names source 1, past the 1 sources'],
  [{ ...VALID, mappings: 'AAAAC' }, 'map 2: mappings: a segment on line 1 names name 1, past the 1 names'],
  [{ ...VALID, mappings: [[[0, -1, 0, 0]]] }, 'map 2: mappings: a whole number from 0 to 2147483647 expected'],
  [{ ...VALID, names: [1] }, 'map 2: names: a string expected'],
  [{ ...VALID, sources: [{}] }, 'map 2: sources: a string expected'],
  [{ ...VALID, ignoreList: [3] }, 'map 2: ignoreList: 3 is past the 1 sources'],
  [{ version: 3, names: [], mappings: '' }, 'map 2: no sources'],
  [
    {
      version: 3,
      sections: [
        { offset: { line: 1, column: 0 }, map: VALID },
        { offset: { line: 0, column: 0 }, map: VALID },
      ],
    },
    'map 2: sections: section 2 starts before the one before it',
  ],
];

test('a bad map is refused with a coded error that names it and what is wrong', () => {
  const newest = { version: 3, sources: ['in.js'], names: [], mappings: 'AAAA' };
  for (const [bad, reason] of BAD_MAPS) {
    assert.throws(
      () => composeMaps([newest, bad]),
      (error) => {
        assert.equal(error.code, 'QUILLET_INVALID_MAP');
        assert.equal(error.kind, 'InvalidMap');
        assert.ok(
          error.message.startsWith(`[quillet] Invalid Source Map Error, ${reason}`),
          `${error.message} for ${reason}`,
        );
        return true;
      },
    );
  }
  const cyclic = { version: 3 };
  cyclic.self = cyclic;
  const refusals = [
    [[], 'composeMaps takes a non-empty array of maps, not an empty one'],
    ['{}', 'composeMaps takes a non-empty array of maps, not a string'],
    [[cyclic], 'map 1: cannot be written as JSON'],
    [
      [{ ...VALID, sources: ['a.js', 'b.js'] }, VALID],
      'map 1: 2 sources; every map but the last in the list maps from one input',
    ],
  ];
  for (const [argument, reason] of refusals) {
    assert.throws(() => composeMaps(argument), {
      code: 'QUILLET_INVALID_MAP',
      kind: 'InvalidMap',
      message: new RegExp(`^\\[quillet\\] Invalid Source Map Error, ${reason.replace(/[[\]().;]/g, '\\$&')}`),
    });
  }
});

// The UTF-16 class's map members with `inputMap`: the edit's map composed through the map of its
// original, equal to composing its hires map with composeMaps, in each member's form.
test("quillet/utf16 inputMap: the edit's map composed through the original's", () => {
  const original = 'let café = 1;\n// 😀 note\nf(café, café);\n';
  const tokens = [...original.matchAll(/café/g)].map((match) => match.index);
  for (let seed = 1; seed <= 40; seed++) {
    const draw = randomDraws(seed);
    const q = new utf16.Quillet(original);
    for (const at of tokens)
      if (draw.chance(0.6)) q.overwrite(at, at + 4, draw.pick(['x', 'coffee\n']), { contentOnly: false });
    if (draw.chance(0.5)) q.prepend('/* banner */\n');
    if (draw.chance(0.5)) q.remove(14, 17);
    const decoded = randomMap(draw, { lines: 4, sources: 1 + draw.below(2), names: ['café', 'f'] });
    decoded.sourcesContent = decoded.sources.map(() => 'typed source');
    const inputMap = draw.pick([decoded, JSON.stringify({ ...decoded, mappings: encode(decoded.mappings) })]);
    const options = { file: 'out.js', source: 'in.js', includeContent: false, hires: draw.chance(0.5) };
    const expected = composeMaps([q.toSourcemapString({ ...options, hires: true }), inputMap]);
    const json = JSON.parse(q.toSourcemapString({ ...options, inputMap }));
    for (const field of COMPARED) assert.deepEqual(json[field], expected[field], `seed ${seed}: ${field}`);
    assert.equal(json.file, 'out.js');
    const url = q.toSourcemapUrl({ ...options, inputMap });
    assert.equal(Buffer.from(url.split(',')[1], 'base64').toString(), q.toSourcemapString({ ...options, inputMap }));
    const decodedOut = q.generateDecodedMap({ ...options, inputMap });
    assert.equal(encode(decodedOut.mappings).replace(/;+$/, ''), expected.mappings, `seed ${seed}: decoded`);
    // A map object leaves out a `sourcesContent` that would be empty.
    assert.deepEqual(decodedOut.sourcesContent ?? [], expected.sourcesContent);
    const object = q.generateMap({ ...options, inputMap });
    for (const field of COMPARED)
      assert.deepEqual(object[field] ?? [], expected[field], `seed ${seed}: map object's ${field}`);
  }
});

test("quillet/utf16 inputMap: absent gives the edit's own map, a bad one a coded error", () => {
  const q = new utf16.Quillet('a = 1;').prepend('// h\n');
  const options = { file: 'out.js', includeContent: true, hires: true };
  for (const absent of [undefined, null])
    assert.equal(q.toSourcemapString({ ...options, inputMap: absent }), q.toSourcemapString(options));
  const refusals = [
    [
      '{"version":3,"sources":["a"],"mappings":"A!"}',
      'toSourcemapString(inputMap): mappings: a character outside Base64 at byte 1',
    ],
    [7, '[quillet] Invalid Source Map Error, inputMap: a number, not a JSON text or a map object'],
  ];
  for (const [inputMap, message] of refusals) {
    assert.throws(() => q.toSourcemapString({ ...options, inputMap }), {
      code: 'QUILLET_INVALID_MAP',
      kind: 'InvalidMap',
      message,
    });
  }
  assert.equal(q.toString(), '// h\na = 1;');
});
