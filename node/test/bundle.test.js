'use strict';
// quillet/utf16's Bundle: the joined text and its length, one map for every source (one entry of
// `sources` per file, the names and contents of all, ignoreList per source) traced back with
// @jridgewell/trace-mapping, clone and indent, and the errors of its arguments and receivers.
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
    // The sources' own answer, which follows the edits: text put back by other means counts.
    [new Bundle().addSource({ content: new Quillet('aa').remove(0, 1).appendLeft(2, 'a') }), true],
    [new Bundle({ intro: '\n', separator: '\n' }).addSource({ content: new Quillet('\n') }).indent(), false],
    [new Bundle({ intro: 'x' }).indent(), true],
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

// Each mapped character of the output outside renamed words, traced back, is the character of
// its original.
function assertTracesBack(bundle, originals) {
  const traced = new TraceMap(bundle.generateMap({ hires: true }));
  let mapped = 0;
  bundle
    .toString()
    .split('\n')
    .forEach((line, index) => {
      // By character: a pair of surrogates is one segment.
      for (let column = 0; column < line.length; column += line.codePointAt(column) > 0xffff ? 2 : 1) {
        const back = originalPositionFor(traced, { line: index + 1, column });
        // Renamed words map as one segment, which the first test traces.
        if (back.source === null || back.name !== null) continue;
        const original = originals[back.source].split('\n')[back.line - 1];
        assert.equal(line.codePointAt(column), original.codePointAt(back.column), `${index + 1}:${column}`);
        mapped++;
      }
    });
  return mapped;
}

test('clone copies the options, the sources, their separators and flags, and the added text', () => {
  const bundle = bundled({ intro: '// bundle\n', separator: '\n//\n' }).prepend('#!\n').append('\n');
  const copy = bundle.clone();
  assert.equal(copy.toString(), bundle.toString());
  assert.deepEqual(copy.generateMap({ includeContent: true }), bundle.generateMap({ includeContent: true }));
  assert.equal(new Bundle().prepend('#').clone().hasChanged(), true);
  // The copy takes the bundle's separator and adds text of its own.
  const text = bundle.toString();
  copy.addSource({ content: new Quillet('more') }).append('!');
  assert.equal(bundle.toString(), text);
  assert.equal(copy.toString(), `${text.slice(0, -1)}\n//\nmore\n!`);
  // Editing a copy's source leaves the original's, and back; a source added twice stays one
  // instance in the copy, indented once.
  const source = new Quillet('same');
  const first = new Bundle()
    .addSource({ filename: 'a.js', content: source })
    .addSource({ filename: 'a.js', content: source });
  const second = first.clone().indent('> ');
  assert.equal(second.toString(), '> same\n> same');
  assert.equal(first.toString(), 'same\nsame');
  assert.equal(first.hasChanged(), false);
  source.append('!');
  assert.equal(second.toString(), '> same\n> same');
  assert.deepEqual(second.generateMap().sources, ['a.js']);
  // The copy of a subclass's bundle is of the base class.
  class Sub extends Bundle {}
  const sub = new Sub().addSource({ content: new Quillet('a') }).clone();
  assert.equal(Object.getPrototypeOf(sub), Bundle.prototype);
  assert.equal(new Bundle().clone().toString(), '');
});

test('indent prefixes every non-empty line of the output, wherever its line feed is', () => {
  const q = (text) => new Quillet(text);
  const cases = [
    // The intro, the separators and the added text take the prefix too.
    [
      new Bundle({ intro: '(() => {\n' })
        .addSource({ content: q('a();\n\nb();\n') })
        .addSource({ content: q('c();'), separator: '\n' })
        .append('\n})();\n')
        .prepend('#!\n'),
      '> #!\n> (() => {\n> a();\n\n> b();\n\n> c();\n> })();\n',
    ],
    // Separators without a line feed: the next source's first line continues the line.
    [
      new Bundle({ separator: '; ' }).addSource({ content: q('a\nb') }).addSource({ content: q('c\nd') }),
      '> a\n> b; c\n> d',
    ],
    // A source that ends without a line feed runs into the separator, one that ends with one does not.
    [
      new Bundle({ separator: '/**/' })
        .addSource({ content: q('a') })
        .addSource({ content: q('b\n') })
        .addSource({ content: q('c') }),
      '> a/**/b\n> /**/c',
    ],
    // Empty sources leave the line state as it was; an empty first source, an empty intro.
    [
      new Bundle({ separator: '' })
        .addSource({ content: q('') })
        .addSource({ content: q('a\n') })
        .addSource({ content: q('') })
        .addSource({ content: q('b') }),
      '> a\n> b',
    ],
    // CRLF: the line feed starts a line, and a line that starts with "\r" is empty.
    [
      new Bundle({ intro: 'i\r\n', separator: '\r\n\r\n' })
        .addSource({ content: q('a\r\n\r\nb') })
        .addSource({ content: q('c') }),
      '> i\r\n> a\r\n\r\n> b\r\n\r\n> c',
    ],
    // A source's own first-line edits: its intro and text left of its start.
    [
      new Bundle({ separator: '=' })
        .addSource({ content: q('x') })
        .addSource({ content: q('ab\nc').prepend('p').remove(0, 1) }),
      '> x=pb\n> c',
    ],
    [new Bundle(), ''],
    [new Bundle({ intro: 'a' }).append('\n').addSource({ content: q('b') }), '> ab\n'],
  ];
  for (const [bundle, text] of cases) {
    assert.equal(bundle.indent('> ').toString(), text);
    assert.equal(bundle.length(), text.length);
  }
});

test('indent guesses the indentation of the first indented source, else a tab, and keeps every map exact', () => {
  const plain = new Quillet('a\nb');
  const cases = [
    [[plain, new Quillet('x\n    y\n  z'), new Quillet('\tt')], '  '],
    [[new Quillet('a\n\tb'), new Quillet('  c')], '\t'],
    [[new Quillet('a'), new Quillet('b')], '\t'],
    [[], '\t'],
  ];
  for (const [sources, prefix] of cases) {
    const bundle = new Bundle({ intro: 'I' });
    for (const content of sources) bundle.addSource({ content: content.clone() });
    assert.equal(
      bundle
        .indent()
        .toString()
        .slice(0, prefix.length + 1),
      `${prefix}I`,
    );
    assert.equal(
      bundle
        .clone()
        .indent({})
        .toString()
        .slice(0, 2 * prefix.length + 1),
      `${prefix}${prefix}I`,
    );
  }
  // After the indent, every character the map holds traces back to its own, in each file and
  // with the sources' earlier edits.
  const bundle = bundled({ intro: '(function () {\n' }).append('\n})();');
  const before = bundle.toString();
  bundle.indent();
  assert.equal(bundle.toString(), before.replace(/^(?=.)/gm, '\t'));
  assert.ok(assertTracesBack(bundle, { 'a.js': A, 'b.js': B, '': 'tail()' }) > 100);
});

test('indent refuses a prefix that is not a string, any exclude and a shared source it cannot indent, with nothing changed', () => {
  const refusals = [
    [[1], 'StringExpected', 'Failed to convert JavaScript value into a string'],
    [
      ['> ', { exclude: [0, 1] }],
      'InvalidArg',
      'Bundle indent takes no exclude: indent the sources themselves to exclude ranges',
    ],
    [
      [{ exclude: [] }],
      'InvalidArg',
      'Bundle indent takes no exclude: indent the sources themselves to exclude ranges',
    ],
    // b.js, one instance, starts a line at its first place and not at its second.
    [
      ['> ', undefined, { separator: ' ' }],
      'InvalidArg',
      'Bundle indent cannot indent a source added more than once where one place starts a line and another does not',
    ],
  ];
  for (const [[prefix, options, bundleOptions], code, message] of refusals) {
    const bundle = bundled({ intro: 'x\n', ...bundleOptions });
    const text = bundle.toString();
    assert.throws(() => bundle.indent(prefix, options), { code, message }, String(prefix));
    assert.equal(bundle.toString(), text);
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
    'clone',
    'generateDecodedMap',
    'generateMap',
    'hasChanged',
    'indent',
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
