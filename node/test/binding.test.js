'use strict';
// The module as JavaScript sees it: exports, the class and its prototype, receivers, argument
// conversion and the errors every failure becomes.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');

const { Quillet } = require('../..');
const loadedAddon = require('../../test/loaded-addon.js');
const { FOREIGN_ADDON, cannotStartItself, noForeignAddon } = require('../../test/support/environment');

const SHARED = 'Failed to unwrap shared reference of `Quillet` type from napi value';
const EXCLUSIVE = 'Failed to unwrap exclusive reference of `Quillet` type from napi value';

// Members whose calls below need arguments that would convert, so that only the receiver fails.
const MEMBERS = [
  ['append', EXCLUSIVE, ['x']],
  ['appendLeft', EXCLUSIVE, [0, 'x']],
  ['appendRight', EXCLUSIVE, [0, 'x']],
  ['generateDecodedMap', SHARED, []],
  ['generateMap', SHARED, []],
  ['isEmpty', SHARED, []],
  ['length', SHARED, []],
  ['overwrite', EXCLUSIVE, [0, 1, 'x', { contentOnly: false }]],
  ['prepend', EXCLUSIVE, ['x']],
  ['prependLeft', EXCLUSIVE, [0, 'x']],
  ['prependRight', EXCLUSIVE, [0, 'x']],
  ['remove', EXCLUSIVE, [0, 1]],
  ['toSourcemapString', SHARED, []],
  ['toSourcemapUrl', SHARED, []],
  ['toString', SHARED, []],
  ['trim', EXCLUSIVE, []],
  ['trimEnd', EXCLUSIVE, []],
  ['trimLines', EXCLUSIVE, []],
  ['trimStart', EXCLUSIVE, []],
];

test('the package resolves by name, for require and for import', { skip: cannotStartItself() }, (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quillet-consumer-'));
  t.after(() => fs.rmSync(dir, { recursive: true }));
  fs.mkdirSync(path.join(dir, 'node_modules'));
  const link = path.join(dir, 'node_modules', 'quillet');
  fs.symlinkSync(path.resolve(__dirname, '../..'), link, 'dir');
  if (!fs.existsSync(link)) {
    t.skip('this host reports the symlink made but made none (wine 8 does so)');
    return;
  }
  const run = (args) => execFileSync(process.execPath, args, { cwd: dir, encoding: 'utf8' }).trim();
  assert.equal(
    run(['-e', "const { Quillet } = require('quillet'); console.log(String(new Quillet('ab').append('c')))"]),
    'abc',
  );
  assert.equal(
    run([
      '--input-type=module',
      '-e',
      "import { Quillet } from 'quillet'; console.log(`${new Quillet('ab').prepend('c')}`)",
    ]),
    'cab',
  );
  // The UTF-16 entry: é is one code unit, two bytes.
  assert.equal(
    run([
      '-e',
      "const { Quillet } = require('quillet/utf16'); console.log(new Quillet('éb').appendLeft(1, 'c').toString())",
    ]),
    'écb',
  );
  assert.equal(
    run([
      '--input-type=module',
      '-e',
      "import { Quillet } from 'quillet/utf16'; import cjs from 'quillet/utf16'; console.log(new Quillet('é').length(), cjs.Quillet === Quillet)",
    ]),
    '1 true',
  );
  // Tools read the package's version and fields through its name.
  assert.equal(
    run(['-e', "console.log(require('quillet/package.json').version)"]),
    require('../../package.json').version,
  );
});

test('the build exports the classes and the module functions, the entry the byte-offset class and composeMaps', () => {
  const addon = loadedAddon ? require(loadedAddon) : require('../../wasm/node.cjs').instantiate().exports;
  assert.deepEqual(Object.keys(addon), ['Quillet', 'Utf16Quillet', 'Utf16Bundle', 'composeMaps', 'sourceMapUrl']);
  assert.deepEqual(Object.keys(require('../..')), ['Quillet', 'composeMaps', 'ByteOffsets', 'loaded']);
  assert.equal(typeof Quillet, 'function');
  assert.equal(Quillet.name, 'Quillet');
});

test('the prototype holds the methods in byte order of their names, none enumerable or writable', () => {
  const names = Object.getOwnPropertyNames(Quillet.prototype).filter((n) => n !== 'constructor');
  assert.deepEqual(
    names,
    MEMBERS.map(([name]) => name),
  );
  assert.deepEqual(Object.keys(Quillet.prototype), []);
  for (const name of names) {
    const descriptor = Object.getOwnPropertyDescriptor(Quillet.prototype, name);
    assert.equal(typeof descriptor.value, 'function', name);
    assert.equal(descriptor.value.name, name);
    assert.equal(descriptor.writable, false, name);
    assert.equal(descriptor.configurable, false, name);
  }
  assert.throws(() => {
    'use strict';
    Quillet.prototype.append = null;
  }, TypeError);
  const q = new Quillet('abc');
  assert.equal(typeof q.length, 'function');
  assert.equal(q.length(), 3);
});

// The same binary loaded again from another path is another module, with instances of its own;
// so is another instance of the WebAssembly module.
function secondCopy() {
  if (loadedAddon === undefined) return require('../../wasm/node.cjs').instantiate().exports.Quillet;
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quillet-copy-'));
  const file = path.join(dir, 'quillet.node');
  fs.copyFileSync(loadedAddon, file);
  const { Quillet: Copy } = require(file);
  // Windows keeps a loaded library's file; the temporary folder is then left to the system.
  try {
    fs.rmSync(dir, { recursive: true });
  } catch {}
  return Copy;
}

test('every member refuses a receiver that is not one of our instances', { skip: noForeignAddon() }, () => {
  const foreign = require(FOREIGN_ADDON);
  const Copy = secondCopy();
  assert.equal(new Copy('ab').append('c').toString(), 'abc');
  const receivers = [
    ['a plain object', {}],
    ["another module's wrapped object", foreign.makeWrapped()],
    ['an instance made by another copy of this module', new Copy('abc')],
    ['the prototype', Quillet.prototype],
    ['a proxy of an instance', new Proxy(new Quillet('abc'), {})],
    ['an object inheriting from an instance', Object.create(new Quillet('abc'))],
    ['undefined', undefined],
    ['a number', 5],
  ];
  for (const [name, message, args] of MEMBERS) {
    for (const [what, receiver] of receivers) {
      assert.throws(
        () => Quillet.prototype[name].apply(receiver, args),
        (error) => {
          assert.ok(error instanceof Error);
          assert.equal(error.message, message, `${name} on ${what}`);
          assert.equal(error.code, 'InvalidArg', `${name} on ${what}`);
          return true;
        },
      );
    }
  }
});

test('the receiver is checked before any argument is read', () => {
  let read = false;
  const options = {
    get contentOnly() {
      read = true;
      return false;
    },
  };
  assert.throws(() => Quillet.prototype.overwrite.call({}, 0, 1, 'x', options), { message: EXCLUSIVE });
  assert.equal(read, false);
});

test('arguments are converted strictly, each failure with its code and the object unchanged', () => {
  const cases = [
    [
      'constructor without an argument',
      () => new Quillet(),
      'StringExpected',
      'Failed to convert JavaScript value into a string',
    ],
    [
      'constructor with a number',
      () => new Quillet(5),
      'StringExpected',
      'Failed to convert JavaScript value into a string',
    ],
    [
      'a string index',
      (q) => q.appendLeft('3', 'x'),
      'NumberExpected',
      'Failed to convert JavaScript value into an unsigned 32-bit integer',
    ],
    [
      'a number as content, index read first',
      (q) => q.appendLeft(3, 5),
      'StringExpected',
      'Failed to convert JavaScript value into a string',
    ],
    ['a missing content', (q) => q.appendLeft(3), 'StringExpected', 'Failed to convert JavaScript value into a string'],
    [
      'a bigint position',
      (q) => q.remove(1n, 2),
      'NumberExpected',
      'Failed to convert JavaScript value into a signed 64-bit integer',
    ],
    [
      'a null position',
      (q) => q.overwrite(0, null, 'x', { contentOnly: false }),
      'NumberExpected',
      'Failed to convert JavaScript value into a signed 64-bit integer',
    ],
    [
      'an object to append',
      (q) => q.append({ toString: () => 'x' }),
      'StringExpected',
      'Failed to convert JavaScript value into a string',
    ],
    [
      'an engine failure',
      (q) => q.remove(5, 2),
      'GenericFailure',
      '[quillet] Quillet Out of Range Error, Start must be greater than end.',
    ],
  ];
  for (const [what, call, code, message] of cases) {
    const q = new Quillet('abcdefghij');
    assert.throws(
      () => call(q),
      (error) => {
        assert.ok(error instanceof Error, what);
        assert.equal(error.code, code, what);
        assert.equal(error.message, message, what);
        return true;
      },
    );
    assert.equal(q.toString(), 'abcdefghij', what);
  }
});

test('constructing without new is refused instead of wrapping the receiver', () => {
  assert.throws(() => Quillet('abc'), {
    code: 'InvalidArg',
    message: "Class constructor Quillet cannot be invoked without 'new'",
  });
  assert.throws(() => Quillet.call({}, 'abc'), { code: 'InvalidArg' });
});

test('construction is told by the new target alone, whatever the receiver looks like', () => {
  // An empty object on another prototype, as a construction for an unrelated target makes it.
  assert.throws(() => Quillet.call(Object.create(class Other {}.prototype), 'x'), {
    code: 'InvalidArg',
    message: "Class constructor Quillet cannot be invoked without 'new'",
  });
  assert.throws(() => Quillet.call(new Quillet('a'), 'x'), {
    code: 'InvalidArg',
    message: "Class constructor Quillet cannot be invoked without 'new'",
  });
  const plain = Reflect.construct(Quillet, ['xy'], Object);
  assert.equal(Object.getPrototypeOf(plain), Object.prototype);
  assert.equal(Quillet.prototype.toString.call(plain), 'xy');
});

test('texts cross the boundary whole, as UTF-8', () => {
  const texts = ['', 'abc', 'a\u0000b\u0000', 'é中😀', '\r\n\t'];
  for (const text of texts) {
    const q = new Quillet(text);
    assert.equal(q.toString(), text);
    assert.equal(q.length(), Buffer.byteLength(text));
  }
  // A lone surrogate arrives as U+FFFD, as every UTF-8 conversion of the host makes it.
  assert.equal(new Quillet('a\ud800b').toString(), 'a\ufffdb');
  assert.equal(new Quillet('x').append('\u0000y').toString(), 'x\u0000y');
  // Short texts are read in one call into a buffer of 1,024 bytes, taken as whole only when more
  // than one character's four bytes of it are left; longer ones are converted in one pass into a
  // buffer sized for the worst case, three bytes a UTF-16 unit, and the longest are measured
  // first. An original longer than the buffer is copied out as UTF-16 (on the stack up to 4,095
  // units) and converted by the module. Every road and each edge of the first, with characters
  // of every UTF-8 width, and toString's results either side of the 8,192 bytes it renders on
  // the stack.
  const characters = [
    ['a', 'a'],
    ['é', 'é'],
    ['中', '中'],
    ['\ud800', '\ufffd'],
    ['😀', '😀'],
    ['\u0000', '\u0000'],
  ];
  for (const [character, expected] of characters) {
    const width = Buffer.byteLength(expected);
    // 4,095 and 4,096 units either side of the stack copy of a long original (2,047 and 2,048
    // for the emoji of two units).
    const counts = [1, 2047, 2048, 4095, 4096, 65536, 65537];
    for (const bytes of [1010, 8180]) {
      for (let count = Math.floor(bytes / width); count * width <= bytes + 20; count++) counts.push(count);
    }
    for (const count of counts) {
      const text = character.repeat(count);
      assert.equal(
        new Quillet('').append(text).toString(),
        expected.repeat(count),
        `${count} × ${JSON.stringify(character)}`,
      );
      const original = new Quillet(text);
      assert.equal(original.length(), width * count);
      assert.equal(original.toString(), expected.repeat(count), `original ${count} × ${JSON.stringify(character)}`);
    }
  }
  // Pairs and lone surrogates of a long original, on either side of eight-unit blocks.
  const mixed =
    ['😀', '\ud800', 'x\udc00', '\udc00\ud800', 'é'].map((piece, i) => 'a'.repeat(500 + i) + piece).join('') + '\ud83d';
  assert.equal(new Quillet(mixed).toString(), mixed.toWellFormed());
  // Results from 64 KiB on go over in the host's own forms: Latin-1 where every character is
  // below U+0100, else UTF-16.
  for (const long of [mixed.repeat(30), ('abcdefghijklm' + 'é\u0080ÿ').repeat(5000), 'x'.repeat(70000) + '😀']) {
    const q = new Quillet(long);
    assert.equal(q.toString(), long.toWellFormed());
    assert.equal(
      JSON.parse(q.toSourcemapString({ includeContent: true, hires: false })).sourcesContent[0],
      long.toWellFormed(),
    );
  }
});

test('append, prepend, length, isEmpty and generateMap', () => {
  const q = new Quillet('x');
  assert.equal(q.append('a'), q);
  assert.equal(q.append('b').prepend('c').prepend('d').toString(), 'dcxab');
  assert.equal(new Quillet('é').append('').length(), 2);
  const blanks = [
    [' \t\n', true],
    ['\u00a0', true],
    ['\u3000', true],
    ['\u200b', false],
    ['\ufeff', false],
    ['', true],
    [' x', false],
  ];
  for (const [text, empty] of blanks) assert.equal(new Quillet(text).isEmpty(), empty, JSON.stringify(text));
  assert.equal(new Quillet('  ').append('x').isEmpty(), false);
  assert.equal(new Quillet('x').remove(0, 1).isEmpty(), true);
  const m = new Quillet('abc');
  assert.equal(m.generateMap(), undefined);
  assert.equal(m.generateMap(1, 2, 3), undefined);
  assert.equal(m.toString(), 'abc');
});

test('extra arguments are ignored and missing ones read as undefined', () => {
  const q = new Quillet('abc');
  assert.equal(q.append('x', 'ignored', 5).toString(), 'abcx');
  assert.equal(q.toString(1, 2), 'abcx');
});

test('an optional argument left out reads as one given as undefined or null', () => {
  const make = () => new Quillet('  const a = 1;\n').overwrite(8, 9, 'b', { contentOnly: false });
  for (const member of ['toSourcemapString', 'toSourcemapUrl', 'generateDecodedMap']) {
    const expected = make()[member]();
    for (const args of [[undefined], [null], [undefined, { hires: true }]]) {
      assert.equal(make()[member](...args), expected, `${member}(${args.join(', ')})`);
    }
  }
  for (const member of ['trim', 'trimStart', 'trimEnd']) {
    const expected = make()[member]().toString();
    for (const args of [[undefined], [null], [undefined, 'a']]) {
      assert.equal(
        make()
          [member](...args)
          .toString(),
        expected,
        `${member}(${args.join(', ')})`,
      );
    }
  }
});
