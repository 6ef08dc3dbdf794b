'use strict';
// The three source-map members: their exact texts, the reading of their options, and real files
// edited the way build tools edit them, traced back through two independent consumers.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const acorn = require('acorn');
const traceMapping = require('@jridgewell/trace-mapping');
const { SourceMapConsumer } = require('source-map');

const { Quillet } = require('../..');

const URL_PREFIX = 'data:application/json;charset=utf-8;base64,';
const HIRES = { includeContent: false, hires: true };

function mappings(text, edit = () => {}, options = undefined) {
  const q = new Quillet(text);
  edit(q);
  return JSON.parse(q.toSourcemapString(options)).mappings;
}

test('source map and decoded map of an unedited text', () => {
  const q = new Quillet('abc');
  assert.equal(
    q.toSourcemapString(),
    '{"version":3,"mappings":"AAAA","names":[],"sources":[null],"sourcesContent":[],"file":null}',
  );
  assert.equal(
    q.generateDecodedMap(),
    '{"file":null,"sources":[null],"source_root":null,"sources_content":[],"names":[],"mappings":[[[0,0,0,0]]]}',
  );
  assert.equal(q.toSourcemapUrl(), URL_PREFIX + Buffer.from(q.toSourcemapString()).toString('base64'));
  assert.equal(
    new Quillet('').generateDecodedMap(),
    '{"file":null,"sources":[null],"source_root":null,"sources_content":[],"names":[],"mappings":[]}',
  );
});

test('mappings text of each shape of edit', () => {
  const cases = [
    ['hires', 'abc', undefined, HIRES, 'AAAA,CAAC,CAAC'],
    ['two lines', 'ab\ncd', undefined, undefined, 'AAAA;AACA'],
    ['line feed with hires', 'a\nb', undefined, HIRES, 'AAAA,CAAC;AACD'],
    ['intro line', 'abc', (q) => q.prepend('x\n'), undefined, ';AAAA'],
    ['empty text', '', undefined, HIRES, ''],
    [
      'line without segments',
      'xyz',
      (q) => q.overwrite(0, 3, 'a\n\nb', { contentOnly: false }),
      undefined,
      'AAAA;;AAAA',
    ],
    [
      'numbers of 16 and more',
      `${'a'.repeat(16)}b\nc`,
      (q) => q.overwrite(16, 18, 'B\n', { contentOnly: false }),
      undefined,
      'AAAA,gBAAgB;AAChB',
    ],
    // Columns count UTF-16 code units, in the original and in the edited text alike.
    ['two-byte character', 'éx', (q) => q.appendLeft(2, ''), HIRES, 'AAAA,CAAC'],
    ['emoji', '😀x', (q) => q.appendLeft(4, ''), undefined, 'AAAA,EAAE'],
    ['inserted two-byte character', 'ab', (q) => q.appendLeft(1, 'é'), undefined, 'AAAA,EAAC'],
  ];
  for (const [what, text, edit, options, expected] of cases)
    assert.equal(mappings(text, edit, options), expected, what);
});

test('a trimmed text traces every kept character back to itself', () => {
  // Each name of the trimmed output must lead to the same name in the original, in trims of
  // whole texts and of edited objects alike, with and without hires.
  const original = '\n  const a = 1;\n  const b = 2;\n\t';
  const cases = [
    ['trim', (q) => q.trim()],
    ['trimStart then trimEnd', (q) => q.trimStart().trimEnd()],
    ['trimLines then trim', (q) => q.trimLines().trim()],
    ['trim after an insert and a removal', (q) => q.appendLeft(16, '').remove(10, 11).trim()],
  ];
  for (const [what, edit] of cases) {
    for (const hires of [false, true]) {
      const q = new Quillet(original);
      edit(q);
      const output = q.toString();
      const map = new traceMapping.TraceMap(q.toSourcemapString({ includeContent: false, hires }));
      const sourceLines = original.split('\n');
      for (const name of ['const', 'a', 'b']) {
        for (let at = output.indexOf(name + ' '); at !== -1; at = output.indexOf(name + ' ', at + 1)) {
          const line = output.slice(0, at).split('\n').length - 1;
          const column = at - (output.lastIndexOf('\n', at - 1) + 1);
          // The segment at or before the name; both columns move together from there.
          const segment = traceMapping.decodedMappings(map)[line].findLast(([generated]) => generated <= column);
          const tracedLine = segment[2];
          const tracedColumn = segment[3] + column - segment[0];
          assert.equal(
            sourceLines[tracedLine].slice(tracedColumn, tracedColumn + name.length),
            name,
            `${what}, hires ${hires}: ${name} at ${line}:${column} traced to ${tracedLine}:${tracedColumn}`,
          );
        }
      }
    }
  }
  assert.equal(
    mappings('\nconst a = 1;\nconst b = 2;\n', (q) => q.trim()),
    'AACA;AACA',
  );
});

test('options fill file, sources, source root and content; absent ones give null or nothing', () => {
  const q = new Quillet('q"\\\t\né\u0001');
  q.overwrite(0, 1, 'Q', { contentOnly: false });
  const all = { file: 'out.js', source: 'in.js', sourceRoot: '/src/', includeContent: true, hires: false };
  assert.equal(
    q.toSourcemapString(all),
    '{"version":3,"mappings":"AAAA,CAAC;AACD","names":[],"sources":["in.js"],"sourcesContent":["q\\"\\\\\\t\\né\\u0001"],"file":"out.js","sourceRoot":"/src/"}',
  );
  assert.equal(
    q.generateDecodedMap(all),
    '{"file":"out.js","sources":["in.js"],"source_root":"/src/","sources_content":["q\\"\\\\\\t\\né\\u0001"],"names":[],"mappings":[[[0,0,0,0],[1,0,0,1]],[[0,0,1,-1]]]}',
  );
  const noRoot = { file: 'out.js', includeContent: false, hires: false };
  assert.equal(
    q.toSourcemapString(noRoot),
    '{"version":3,"mappings":"AAAA,CAAC;AACD","names":[],"sources":[null],"sourcesContent":[],"file":"out.js"}',
  );
  assert.equal(
    q.generateDecodedMap(noRoot),
    '{"file":"out.js","sources":[null],"source_root":null,"sources_content":[],"names":[],"mappings":[[[0,0,0,0],[1,0,0,1]],[[0,0,1,-1]]]}',
  );
});

test('every text parses, the URL carries the string exactly, and a second call gives the same', () => {
  const q = new Quillet('const é = "😀";\n// note\nlet b = é;\n');
  q.overwrite(6, 8, 'renamed', { contentOnly: false }).remove(18, 26).appendLeft(0, '"use strict";\n');
  const before = q.toString();
  for (const options of [undefined, null, HIRES, { source: 'a.js', includeContent: true, hires: false }]) {
    const json = q.toSourcemapString(options);
    const url = q.toSourcemapUrl(options);
    const decoded = q.generateDecodedMap(options);
    assert.ok(url.startsWith(URL_PREFIX));
    assert.equal(Buffer.from(url.slice(URL_PREFIX.length), 'base64').toString('utf8'), json);
    assert.equal(JSON.parse(json).version, 3);
    assert.equal(JSON.parse(decoded).mappings.length, JSON.parse(json).mappings.split(';').length);
    assert.equal(q.toSourcemapString(options), json);
    assert.equal(q.toSourcemapUrl(options), url);
    assert.equal(q.generateDecodedMap(options), decoded);
  }
  assert.equal(q.toString(), before);
});

test('options are read strictly, key by key, and a failure leaves the object as it was', () => {
  const MISSING_INCLUDE = { code: 'InvalidArg', message: 'Field includeContent should exist' };
  const NOT_BOOLEAN = { code: 'BooleanExpected', message: 'Failed to convert JavaScript value into a boolean' };
  const NOT_TEXT = { code: 'StringExpected', message: 'Failed to convert JavaScript value into a string' };
  const cases = [
    ['an empty object', {}, MISSING_INCLUDE],
    ['only hires', { hires: true }, MISSING_INCLUDE],
    ['only includeContent', { includeContent: true }, { code: 'InvalidArg', message: 'Field hires should exist' }],
    ['hires null', { includeContent: false, hires: null }, { code: 'InvalidArg', message: 'Field hires should exist' }],
    ['a number flag', { includeContent: 1, hires: false }, NOT_BOOLEAN],
    ['a string flag', { includeContent: false, hires: 'true' }, NOT_BOOLEAN],
    ['a number file', { file: 1, includeContent: false, hires: false }, NOT_TEXT],
    ['a number source', { source: 1, includeContent: false, hires: false }, NOT_TEXT],
    ['a number sourceRoot', { sourceRoot: 1, includeContent: false, hires: false }, NOT_TEXT],
    ['a number as options', 5, MISSING_INCLUDE],
    ['a string as options', 'hires', MISSING_INCLUDE],
  ];
  for (const member of ['toSourcemapString', 'toSourcemapUrl', 'generateDecodedMap']) {
    const q = new Quillet('abc');
    for (const [what, options, error] of cases) assert.throws(() => q[member](options), error, `${member}: ${what}`);
    assert.equal(q[member](undefined), q[member]());
    assert.equal(q[member](null), q[member]());
    assert.equal(q[member]({ file: null, sourceRoot: undefined, includeContent: false, hires: false }), q[member]());
    assert.equal(q[member](HIRES, 1, 2), q[member](HIRES));
    assert.equal(q.toString(), 'abc');
  }

  const read = [];
  const throwing = {
    get file() {
      read.push('file');
      throw new RangeError('from the getter');
    },
    get sourceRoot() {
      read.push('sourceRoot');
    },
    get hires() {
      read.push('hires');
    },
  };
  assert.throws(() => new Quillet('abc').toSourcemapString(throwing), {
    name: 'RangeError',
    message: 'from the getter',
  });
  assert.deepEqual(read, ['file']);
});

// ----- Real files, traced back by consumers -----

const modules = path.join(__dirname, '..', '..', 'node_modules');
const REAL_FILES = [
  // A generator whose code lines carry trailing comments with "—", "→" and "×".
  { name: 'SkyscraperGenerator.js', file: 'three/examples/jsm/generators/city/SkyscraperGenerator.js' },
  // Emoji (surrogate pairs) in string literals, followed by more tokens on their lines.
  { name: 'Console.js', file: 'three/examples/jsm/inspector/tabs/Console.js' },
  // Non-ASCII string literals with identifiers after them on the same line.
  { name: 'Profiler.js', file: 'three/examples/jsm/inspector/ui/Profiler.js' },
  // About 1.5 MB; tokens are sampled to keep the run short.
  { name: 'three.core.js', file: 'three/build/three.core.js', sample: 4000 },
];
const CONTEXTUAL = new Set([
  'of',
  'get',
  'set',
  'static',
  'async',
  'await',
  'as',
  'from',
  'let',
  'yield',
  'target',
  'meta',
]);

// Byte offset of every UTF-16 index of `text` (and of its end).
function byteOffsetTable(text) {
  const table = new Uint32Array(text.length + 1);
  let bytes = 0;
  for (let i = 0; i < text.length; i++) {
    table[i] = bytes;
    const unit = text.charCodeAt(i);
    if (unit < 0x80) bytes += 1;
    else if (unit < 0x800) bytes += 2;
    else if (unit >= 0xd800 && unit < 0xdc00)
      bytes += 4; // the low half adds nothing
    else if (unit < 0xdc00 || unit >= 0xe000) bytes += 3;
  }
  table[text.length] = bytes;
  return table;
}

// Zero-based line and UTF-16 column of a UTF-16 index and back; lines end at "\n" only, as in
// a map.
function positioner(text) {
  const starts = [0];
  for (let i = text.indexOf('\n'); i !== -1; i = text.indexOf('\n', i + 1)) starts.push(i + 1);
  return {
    at(index) {
      let low = 0;
      let high = starts.length;
      while (low < high) {
        const middle = (low + high) >> 1;
        if (starts[middle] <= index) low = middle + 1;
        else high = middle;
      }
      return { line: low - 1, column: index - starts[low - 1] };
    },
    index: (line, column) => starts[line] + column,
  };
}

// Statements directly inside a program, block or switch case, where a build tool inserts code.
function statements(node, found = []) {
  if (Array.isArray(node)) {
    for (const child of node) statements(child, found);
  } else if (node && typeof node.type === 'string') {
    const body =
      node.type === 'SwitchCase'
        ? node.consequent
        : ['Program', 'BlockStatement', 'StaticBlock'].includes(node.type)
          ? node.body
          : null;
    if (body) found.push(...body);
    for (const key of Object.keys(node))
      if (key !== 'loc' && typeof node[key] === 'object') statements(node[key], found);
  }
  return found;
}

// The edits a build tool makes on `text`, in UTF-16 indices: renames of a third of the names
// (to names with a non-ASCII letter), every comment removed, and statements inserted before and
// after every seventh statement, some with line feeds and non-ASCII text. Where a line holds
// non-ASCII text, the names after it are renamed and the statements ending after it get an
// insert, so that chunks start there and their original columns depend on the units.
function planEdits(text) {
  const tokens = [];
  const comments = [];
  const program = acorn.parse(text, {
    ecmaVersion: 'latest',
    sourceType: 'module',
    onToken: tokens,
    onComment: comments,
  });
  const afterNonAscii = (index) => /[^\x00-\x7f]/.test(text.slice(text.lastIndexOf('\n', index - 1) + 1, index));
  const chosen = new Map();
  const renames = [];
  for (const token of tokens) {
    if (token.type.label !== 'name' || CONTEXTUAL.has(token.value)) continue;
    if (!chosen.has(token.value)) chosen.set(token.value, chosen.size % 3 === 0);
    if (chosen.get(token.value) || afterNonAscii(token.start))
      renames.push({ start: token.start, end: token.end, name: `${token.value}_ñ` });
  }
  const inserts = [];
  statements(program).forEach((statement, i) => {
    if (i % 7 === 0) inserts.push({ side: 'left', at: statement.start, text: i % 2 ? 'void "→é";\n' : 'void "😀"; ' });
    if (i % 7 === 0 || afterNonAscii(statement.end))
      inserts.push({ side: 'right', at: statement.end, text: i % 3 ? ' void 0;' : '\nvoid "✓";' });
  });
  return { tokens: tokens.filter((t) => t.type.label !== 'eof'), renames, removals: comments, inserts };
}

function applyEdits(text, plan) {
  const bytes = byteOffsetTable(text);
  const q = new Quillet(text);
  // Renames first: an overwrite drops the inserts at its ends, and the inserts must stay.
  for (const r of plan.renames) q.overwrite(bytes[r.start], bytes[r.end], r.name, { contentOnly: false });
  for (const c of plan.removals) q.remove(bytes[c.start], bytes[c.end]);
  for (const i of plan.inserts) {
    if (i.side === 'left') q.appendLeft(bytes[i.at], i.text);
    else q.prependRight(bytes[i.at], i.text);
  }
  return q;
}

// A plain model of the same edits: the edited text, and for every UTF-16 index of the original
// the index it lands at in the edited text (a rename's start: where the new name lands; a
// removed index: -1).
function modelEdits(text, plan) {
  const left = new Map();
  const right = new Map();
  for (const i of plan.inserts) {
    const side = i.side === 'left' ? left : right;
    if (!side.has(i.at)) side.set(i.at, []);
    // appendLeft adds behind what is there, prependRight in front of it.
    if (i.side === 'left') side.get(i.at).push(i.text);
    else side.get(i.at).unshift(i.text);
  }
  const replaced = new Map();
  for (const r of plan.renames) replaced.set(r.start, r);
  for (const c of plan.removals) replaced.set(c.start, { end: c.end, name: '' });
  const landing = new Int32Array(text.length).fill(-1);
  let out = '';
  for (let at = 0; at <= text.length;) {
    out += (left.get(at) ?? []).join('') + (right.get(at) ?? []).join('');
    if (at === text.length) break;
    const replacement = replaced.get(at);
    if (replacement?.name === '') {
      at = replacement.end;
    } else if (replacement) {
      landing[at] = out.length;
      out += replacement.name;
      at = replacement.end;
    } else {
      landing[at] = out.length;
      out += text[at++];
    }
  }
  return { text: out, landing };
}

// The original place the consumer gives for a generated place: the place of the segment that
// covers it, moved along by the distance from that segment's start (without hires a segment
// covers a whole run of unedited text). The segment's start is found by asking the consumer
// the way back from the original place.
function traceBack(consumer, generated) {
  const original = consumer.originalPositionFor({ line: generated.line + 1, column: generated.column });
  if (original.line == null) return null;
  const segment = consumer.generatedPositionFor({
    source: original.source,
    line: original.line,
    column: original.column,
  });
  if (segment.line !== generated.line + 1) return null;
  return { line: original.line - 1, column: original.column + generated.column - segment.column };
}

const traceMappingConsumer = (json) => {
  const map = new traceMapping.TraceMap(json);
  return {
    originalPositionFor: (position) => traceMapping.originalPositionFor(map, position),
    generatedPositionFor: (position) => traceMapping.generatedPositionFor(map, position),
    eachMapping: (visit) => traceMapping.eachMapping(map, visit),
    destroy() {},
  };
};

const sample = (items, count) =>
  count && items.length > count
    ? Array.from({ length: count }, (_, i) => items[Math.floor((i * items.length) / count)])
    : items;

for (const { name, file, sample: count } of REAL_FILES) {
  test(`${name}: segments and tokens traced back by trace-mapping and source-map, with and without hires`, async () => {
    const text = fs.readFileSync(path.join(modules, file), 'utf8');
    const plan = planEdits(text);
    const q = applyEdits(text, plan);
    const model = modelEdits(text, plan);
    assert.equal(q.toString(), model.text);
    assert.ok(plan.renames.length > 0 && plan.removals.length > 0 && plan.inserts.length > 0);

    const original = positioner(text);
    const generated = positioner(model.text);
    const renamed = new Set(plan.renames.map((r) => r.start));
    const checked = sample(plan.tokens, count);
    for (const hires of [false, true]) {
      const json = q.toSourcemapString({ source: name, includeContent: false, hires });
      const consumers = [
        ['trace-mapping', traceMappingConsumer(json)],
        ['source-map', await new SourceMapConsumer(json)],
      ];
      for (const [consumerName, consumer] of consumers) {
        // Every segment, as the consumer decodes it, ties a place to the one it came from.
        let segments = 0;
        consumer.eachMapping((m) => {
          const from = original.index(m.originalLine - 1, m.originalColumn);
          const to = generated.index(m.generatedLine - 1, m.generatedColumn);
          if (model.landing[from] !== to) {
            assert.fail(
              `${consumerName}, hires ${hires}: segment ${m.generatedLine}:${m.generatedColumn} -> ${m.originalLine}:${m.originalColumn}`,
            );
          }
          segments++;
        });
        assert.ok(segments > 0);
        for (const token of checked) {
          const where = `${consumerName}, hires ${hires}, ${renamed.has(token.start) ? 'renamed' : 'unedited'} ${JSON.stringify(token.value)}`;
          assert.deepEqual(
            traceBack(consumer, generated.at(model.landing[token.start])),
            original.at(token.start),
            where,
          );
        }
        consumer.destroy();
      }
    }
  });
}
