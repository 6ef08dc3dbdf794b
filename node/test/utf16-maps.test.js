'use strict';
// The maps of `quillet/utf16`: stored names, map objects and decoded maps, the options all
// optional, boundary segments, ignoreList and debugId; every map traced back with
// @jridgewell/trace-mapping and its decoded form checked against @jridgewell/sourcemap-codec.
const test = require('node:test');
const assert = require('node:assert/strict');
const acorn = require('acorn');
const { decode } = require('@jridgewell/sourcemap-codec');
const { TraceMap, originalPositionFor, decodedMappings } = require('@jridgewell/trace-mapping');

const { Quillet: ByteQuillet, ByteOffsets } = require('../..');
const { Model } = require('../../test/support/peers');
const { Quillet } = require('../../utf16.js');

const OVERWRITE = { contentOnly: false };
const DEBUG_ID = '85314830-023f-4cf1-a267-535f4e37bb17';
const RESOLUTIONS = [false, 'boundary', true];

// Non-ASCII characters and a surrogate pair before the names on their lines.
const SOURCE = 'const café = 1; // 😀\nlet visitorName = café + "é";\nvisitorName(visitorName);\n';

// The identifiers of `text`, from acorn, with their UTF-16 ranges and line and column.
const identifiers = (text) =>
  [...acorn.tokenizer(text, { ecmaVersion: 'latest', locations: true })].filter((t) => t.type.label === 'name');

// SOURCE with every `visitorName` renamed to `who` and its name stored, and a banner on top.
function renamed(text = SOURCE) {
  const q = new Quillet(text);
  for (const token of identifiers(text)) {
    if (token.value === 'visitorName') q.overwrite(token.start, token.end, 'who', { storeName: true });
  }
  return q.prepend('/* banner */\n');
}

// Where every token of `code` leads back to through `map`, as trace-mapping finds it.
function tracedTokens(code, map) {
  const traced = new TraceMap(map);
  return [...acorn.tokenizer(code, { ecmaVersion: 'latest', locations: true })].map((token) => ({
    token: code.slice(token.start, token.end),
    ...originalPositionFor(traced, { line: token.loc.start.line, column: token.loc.start.column }),
  }));
}

test('storeName lists the replaced text in names and gives its segments the name', () => {
  const q = renamed();
  const map = q.generateMap({ source: 'in.js' });
  assert.deepEqual(map.names, ['visitorName']);
  const lines = SOURCE.split('\n');
  const back = tracedTokens(q.toString(), map).filter(({ token }) => token === 'who');
  assert.equal(back.length, 3);
  for (const { line, column, name, source } of back) {
    assert.equal(source, 'in.js');
    assert.equal(name, 'visitorName');
    assert.equal(lines[line - 1].slice(column, column + 'visitorName'.length), 'visitorName');
  }
  // Without it, or overwritten again without it, no name.
  const plain = new Quillet(SOURCE);
  const again = renamed();
  for (const token of identifiers(SOURCE).filter((t) => t.value === 'visitorName')) {
    plain.overwrite(token.start, token.end, 'who');
    again.overwrite(token.start, token.end, 'x', { storeName: false });
  }
  assert.deepEqual(plain.generateMap().names, []);
  assert.deepEqual(again.generateMap().names, []);
});

test('overwrite takes its options or none, each flag optional, and refuses a flag that is not a boolean', () => {
  for (const options of [undefined, null, {}, { contentOnly: undefined }, { storeName: null }, 5]) {
    assert.equal(
      new Quillet('a(b)c').appendLeft(2, '<').overwrite(1, 4, 'X', options).toString(),
      'aXc',
      String(options),
    );
  }
  assert.equal(new Quillet('a(b)c').appendLeft(2, '<').overwrite(1, 4, 'X', { contentOnly: true }).toString(), 'aX<c');
  for (const options of [{ contentOnly: 1 }, { storeName: 'yes' }, { contentOnly: false, storeName: {} }]) {
    const q = new Quillet('abc');
    assert.throws(() => q.overwrite(0, 1, 'x', options), {
      code: 'BooleanExpected',
      message: 'Failed to convert JavaScript value into a boolean',
    });
    assert.equal(q.toString(), 'abc');
    assert.deepEqual(q.generateMap().names, []);
  }
});

test('generateMap is a map object: its fields, toString as JSON.stringify writes it, toUrl', () => {
  const q = renamed();
  const options = {
    file: 'out.js',
    sourceRoot: '/src/',
    source: 'in.js',
    includeContent: true,
    ignoreList: true,
    debugId: DEBUG_ID,
  };
  const full = q.generateMap(options);
  assert.deepEqual(Object.keys(full), [
    'version',
    'file',
    'sources',
    'sourceRoot',
    'sourcesContent',
    'names',
    'mappings',
    'ignoreList',
    'debugId',
  ]);
  assert.deepEqual(
    { ...full, mappings: undefined },
    {
      version: 3,
      file: 'out.js',
      sources: ['in.js'],
      sourceRoot: '/src/',
      sourcesContent: [SOURCE],
      names: ['visitorName'],
      mappings: undefined,
      ignoreList: [0],
      debugId: DEBUG_ID,
    },
  );
  // The mappings are toSourcemapString's, whose other fields say the same.
  const json = JSON.parse(q.toSourcemapString(options));
  assert.deepEqual({ ...full }, { ...json });
  assert.equal(full.toString(), JSON.stringify(full));
  assert.equal(JSON.stringify({ map: full }), `{"map":${full}}`);
  assert.equal(
    full.toUrl(),
    `data:application/json;charset=utf-8;base64,${Buffer.from(full.toString()).toString('base64')}`,
  );
  // A field changed on the object shows in its texts.
  full.file = 'é.js';
  assert.equal(JSON.parse(Buffer.from(full.toUrl().split(',')[1], 'base64').toString()).file, 'é.js');

  // Absent fields are left out, not null.
  const bare = q.generateMap();
  assert.deepEqual(Object.keys(bare), ['version', 'sources', 'names', 'mappings']);
  assert.deepEqual(bare.sources, [null]);
});

test('generateDecodedMap gives the mappings as the codec decodes them, at every resolution', () => {
  const long = renamed(SOURCE.repeat(2000)).append('\n// end é\n');
  for (const q of [renamed(), new Quillet(''), new Quillet('\n\nx'), long]) {
    for (const hires of RESOLUTIONS) {
      const options = { source: 'in.js', includeContent: true, hires };
      const map = q.generateMap(options);
      const decoded = q.generateDecodedMap(options);
      assert.deepEqual({ ...decoded, mappings: map.mappings }, { ...map }, String(hires));
      assert.deepEqual(decoded.mappings, decode(map.mappings), String(hires));
      // trace-mapping takes either form as it is.
      assert.deepEqual(decodedMappings(new TraceMap(decoded)), decodedMappings(new TraceMap(map)));
    }
  }
});

test('the map options are all optional; a bad one is refused with its code', () => {
  const q = renamed();
  assert.deepEqual(q.generateMap({ source: 'in.js' }).sources, ['in.js']);
  assert.equal(
    q.toSourcemapString({ source: 'in.js' }),
    q.toSourcemapString({ source: 'in.js', includeContent: false, hires: false }),
  );
  assert.ok(q.toSourcemapUrl({ hires: 'boundary' }).startsWith('data:application/json;charset=utf-8;base64,'));
  assert.deepEqual(q.generateMap({ debugId: DEBUG_ID.toUpperCase() }).debugId, DEBUG_ID.toUpperCase());
  const refusals = [
    [{ hires: 'yes' }, 'InvalidArg', "Field hires should be true, false or 'boundary'"],
    [{ hires: 1 }, 'InvalidArg', "Field hires should be true, false or 'boundary'"],
    [{ includeContent: 'true' }, 'BooleanExpected', 'Failed to convert JavaScript value into a boolean'],
    [{ ignoreList: 0 }, 'BooleanExpected', 'Failed to convert JavaScript value into a boolean'],
    [{ debugId: 5 }, 'StringExpected', 'Failed to convert JavaScript value into a string'],
    ...[
      '',
      'not-a-uuid',
      DEBUG_ID.replaceAll('-', ''),
      `${DEBUG_ID}0`,
      DEBUG_ID.replace('8', 'g'),
      ` ${DEBUG_ID}`,
      DEBUG_ID.replace('-', '_'),
    ].map((debugId) => [
      { debugId },
      'InvalidArg',
      'Field debugId should be a UUID: 32 hexadecimal digits in groups of 8-4-4-4-12',
    ]),
  ];
  for (const member of ['generateMap', 'generateDecodedMap', 'toSourcemapString', 'toSourcemapUrl']) {
    for (const [options, code, message] of refusals) {
      assert.throws(() => q[member](options), { code, message }, `${member}(${JSON.stringify(options)})`);
    }
  }
  // Keys are read in order: the first bad one is the one reported.
  assert.throws(() => q.generateMap({ source: 1, hires: 'yes' }), { code: 'StringExpected' });
});

test('boundary maps lead every token back to its own place, between the other two in size', () => {
  const text = SOURCE.repeat(20);
  const lines = text.split('\n');
  const q = renamed(text);
  const [perLine, boundary, perCharacter] = RESOLUTIONS.map((hires) => q.generateMap({ hires }).mappings.length);
  assert.ok(perLine < boundary && boundary * 2 < perCharacter, `${perLine} ${boundary} ${perCharacter}`);
  for (const { token, line, column, name } of tracedTokens(q.toString(), q.generateMap({ hires: 'boundary' }))) {
    assert.ok(lines[line - 1].startsWith(name ?? token, column), `${token} leads to ${line}:${column}`);
  }
  // Inserts inside words and after blanks start pieces there: every token still leads where the
  // per-character map leads it.
  q.appendLeft(3, 'X').appendRight(40, ' ').remove(45, 47).prependRight(100, '(');
  const code = q.toString();
  assert.deepEqual(
    tracedTokens(code, q.generateMap({ hires: 'boundary' })),
    tracedTokens(code, q.generateMap({ hires: true })),
  );
});

// The map's JSON is written with table-driven escapes and a word-at-a-time walk over the pieces
// between segments: texts with every byte JSON escapes, characters of every UTF-8 length, lone
// surrogates (U+FFFD in the content), pieces longer than a word scan and than the escaper's
// blocks, and the empty text, must give the map the plain model gives, and content as
// JSON.stringify writes the well-formed text.
test('maps with the content of texts that need escaping, beyond ASCII, long and empty, are the model maps', () => {
  let controls = '';
  for (let unit = 0; unit < 0x80; unit++) controls += String.fromCharCode(unit) + 'ab';
  const texts = [
    '',
    controls,
    '\u0080\u00ff\u0100\u07ff\u0800\uffff😀 \ud800 x\udc00\n\ud83d',
    '\tconst x = "a\\\\b";\x01 // café\n'.repeat(700),
    'é😀"'.repeat(4000) + '\n' + 'y'.repeat(100),
  ];
  const options = { includeContent: true, hires: false, source: 'in.js', file: 'out.js' };
  for (const text of texts) {
    const q = new Quillet(text);
    const model = new Model(text);
    const offsets = new ByteOffsets(text);
    // An overwrite every 13 units, between surrogate halves never.
    const splits = (i) => i > 0 && /[\udc00-\udfff]/.test(text[i]) && /[\ud800-\udbff]/.test(text[i - 1]);
    for (let start = 1; start + 2 < text.length; start += 13) {
      if (splits(start) || splits(start + 2)) continue;
      q.overwrite(start, start + 2, 'w', OVERWRITE);
      model.overwrite(offsets.of(start), offsets.of(start + 2), 'w', OVERWRITE);
    }
    const map = q.toSourcemapString(options);
    const label = JSON.stringify(text.slice(0, 20));
    assert.equal(map, model.toSourcemapString(options), label);
    assert.ok(map.includes(`"sourcesContent":[${JSON.stringify(text.toWellFormed())}]`), label);
    assert.equal(q.toString(), model.toString(), label);
  }
});

test('the byte class keeps its maps: generateMap gives undefined, the flags stay required', () => {
  const b = new ByteQuillet('abc');
  assert.equal(b.generateMap({ hires: 'boundary' }), undefined);
  assert.throws(() => b.toSourcemapString({ source: 'in.js' }), {
    code: 'InvalidArg',
    message: 'Field includeContent should exist',
  });
  assert.throws(() => b.toSourcemapString({ includeContent: false, hires: 'boundary' }), { code: 'BooleanExpected' });
  assert.equal(typeof b.generateDecodedMap(), 'string');
  assert.throws(() => b.overwrite(0, 1, 'x'), TypeError);
});
