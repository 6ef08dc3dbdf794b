'use strict';
// quillet/utf16's Bundle: the joined text and its length, one map for every source (one entry of
// `sources` per file, the names and contents of all, ignoreList per source) traced back with
// @jridgewell/trace-mapping, and the errors of its arguments and receivers.
const test = require('node:test');
const assert = require('node:assert/strict');
const acorn = require('acorn');
const { decode } = require('@jridgewell/sourcemap-codec');
const { TraceMap, originalPositionFor } = require('@jridgewell/trace-mapping');

const { Quillet: ByteQuillet } = require('../..');
const { Quillet, Bundle } = require('../../utf16.js');

const A = 'const café = 1; // 😀\nexport { café };\n';
const B = 'import { café } from "./a.js";\nconsole.log(café);';

// Two modules with café renamed (its name stored), and B a second time under its own name.
function bundled(options) {
  const rename = (text) => {
    const q = new Quillet(text);
    for (const token of acorn.tokenizer(text, { ecmaVersion: 'latest', sourceType: 'module' })) {
      if (token.value === 'café') q.overwrite(token.start, token.end, 'coffee', { storeName: true });
    }
    return q;
  };
  const b = rename(B);
  return new Bundle(options)
    .addSource({ filename: 'a.js', content: rename(A) })
    .addSource({ filename: 'b.js', content: b, separator: '\n;\n', ignoreList: true })
    .addSource({ filename: 'b.js', content: b })
    .addSource({ content: new Quillet('tail()') });
}

test('the text joins the intro, the sources with their separators and the outro', () => {
  const cases = [
    [new Bundle(), ''],
    [new Bundle({ intro: '/* x */', separator: '--' }).append('!').prepend('#'), '#/* x */!'],
    [new Bundle().addSource({ content: new Quillet('é') }).addSource({ content: new Quillet('😀') }), 'é\n😀'],
    // 16 to 29 bytes: past the short-string room, where the string grows to twice that room.
    [
      new Bundle().addSource({ content: new Quillet('export a;') }).addSource({ content: new Quillet('export b;') }),
      'export a;\nexport b;',
    ],
    [
      new Bundle({ separator: '' })
        .addSource({ content: new Quillet('a'), separator: 'NOT' })
        .addSource({ content: new Quillet('b') }),
      'ab',
    ],
  ];
  for (const [bundle, text] of cases) {
    assert.equal(bundle.toString(), text);
    assert.equal(bundle.length(), text.length);
  }
  // A source's later edits show.
  const later = new Quillet('abc');
  const bundle = new Bundle().addSource({ content: later });
  later.overwrite(1, 2, '😀');
  assert.equal(bundle.toString(), 'a😀c');
  assert.equal(bundle.length(), 4);
});

test('hasChanged tells an edit of a source, or text prepended or appended', () => {
  const a = new Quillet('a');
  const cases = [
    [new Bundle({ intro: '/* setup */' }), false],
    [new Bundle().addSource({ content: a }).addSource({ content: new Quillet('😀') }), false],
    [new Bundle().prepend(''), false],
    [new Bundle().append('!'), true],
    [new Bundle().prepend('#'), true],
    [new Bundle().addSource({ content: new Quillet('abc').overwrite(0, 1, 'a') }), false],
    [new Bundle().addSource({ content: new Quillet('abc').remove(0, 1) }), true],
  ];
  for (const [bundle, changed] of cases) assert.equal(bundle.hasChanged(), changed, bundle.toString());
  const bundle = new Bundle().addSource({ content: a });
  a.append('b');
  assert.equal(bundle.hasChanged(), true);
});

test('the map has one source per file, every name and content, and ignoreList per source', () => {
  const bundle = bundled({ intro: '// bundle\n' }).append('\n');
  const code = bundle.toString();
  for (const hires of [false, 'boundary', true]) {
    const map = bundle.generateMap({ file: 'out.js', includeContent: true, hires });
    assert.deepEqual(
      { ...map, mappings: undefined },
      {
        version: 3,
        file: 'out.js',
        sources: ['a.js', 'b.js', null],
        sourcesContent: [A, B, 'tail()'],
        names: ['café'],
        mappings: undefined,
        ignoreList: [1],
      },
    );
    assert.deepEqual(bundle.generateDecodedMap({ hires }).mappings, decode(map.mappings));
    // Every coffee leads to a café of its own file.
    const traced = new TraceMap(map);
    const texts = { 'a.js': A.split('\n'), 'b.js': B.split('\n') };
    let found = 0;
    code.split('\n').forEach((line, index) => {
      for (const match of line.matchAll(/coffee/g)) {
        const back = originalPositionFor(traced, { line: index + 1, column: match.index });
        assert.equal(back.name, 'café');
        assert.ok(texts[back.source][back.line - 1].startsWith('café', back.column), `${index + 1}:${match.index}`);
        found++;
      }
    });
    assert.equal(found, 6);
  }
});

test('addSource refuses what is not a source, and a second original under one filename', () => {
  const bundle = new Bundle().addSource({ filename: 'a.js', content: new Quillet('a') });
  const refusals = [
    [undefined, 'InvalidArg', 'addSource takes an object: { content, filename?, separator?, ignoreList? }'],
    ['a', 'InvalidArg', 'addSource takes an object: { content, filename?, separator?, ignoreList? }'],
    [{}, 'InvalidArg', 'Field content should be an instance of the Quillet class of quillet/utf16'],
    [
      { content: new ByteQuillet('a') },
      'InvalidArg',
      'Field content should be an instance of the Quillet class of quillet/utf16',
    ],
    [{ content: new Quillet('a'), filename: 1 }, 'StringExpected', 'Failed to convert JavaScript value into a string'],
    [{ content: new Quillet('a'), separator: 1 }, 'StringExpected', 'Failed to convert JavaScript value into a string'],
    [
      { content: new Quillet('a'), ignoreList: 'yes' },
      'BooleanExpected',
      'Failed to convert JavaScript value into a boolean',
    ],
    [
      { content: new Quillet('b'), filename: 'a.js' },
      'InvalidArg',
      'Source a.js is added twice with different originals',
    ],
  ];
  for (const [source, code, message] of refusals) {
    assert.throws(() => bundle.addSource(source), { code, message }, JSON.stringify(source));
  }
  assert.equal(bundle.toString(), 'a');
  assert.equal(bundle.addSource({ filename: 'a.js', content: new Quillet('a') }).toString(), 'a\na');
  assert.deepEqual(bundle.generateMap().sources, ['a.js']);
});

test('the options, the edges and the receivers are checked as the class checks its own', () => {
  assert.throws(() => new Bundle({ separator: 1 }), { code: 'StringExpected' });
  assert.throws(() => new Bundle({ intro: {} }), { code: 'StringExpected' });
  assert.throws(() => Bundle(), TypeError);
  const bundle = bundled();
  assert.throws(() => bundle.prepend(1), { code: 'StringExpected' });
  assert.throws(() => bundle.append(null), { code: 'StringExpected' });
  assert.throws(() => bundle.generateMap({ hires: 'yes' }), {
    code: 'InvalidArg',
    message: "Field hires should be true, false or 'boundary'",
  });
  assert.throws(() => bundle.generateDecodedMap({ debugId: 'x' }), { code: 'InvalidArg' });
  assert.equal(
    bundle.generateMap({ debugId: '85314830-023f-4cf1-a267-535f4e37bb17' }).debugId,
    '85314830-023f-4cf1-a267-535f4e37bb17',
  );
  const members = [
    'addSource',
    'append',
    'generateDecodedMap',
    'generateMap',
    'hasChanged',
    'length',
    'prepend',
    'toString',
  ];
  assert.deepEqual(Object.getOwnPropertyNames(Bundle.prototype).sort(), [...members, 'constructor'].sort());
  for (const name of members) {
    for (const receiver of [{}, new Quillet('a'), Bundle.prototype, undefined]) {
      assert.throws(
        () => Bundle.prototype[name].call(receiver, 'x'),
        {
          code: 'InvalidArg',
          message: /^Failed to unwrap (exclusive|shared) reference of `Bundle` type from napi value$/,
        },
        name,
      );
    }
  }
});
