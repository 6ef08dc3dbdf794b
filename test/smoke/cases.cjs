'use strict';
// Every member of the class, and composeMaps, called validly and invalidly, with results checked
// exactly. Runs
// with no test runner, no child process and no file written, so that any host that loads the
// addon (Node.js, Bun, Deno, an emulated or foreign-system Node.js) can run it as it stands.
const assert = require('node:assert/strict');

const SHARED = 'Failed to unwrap shared reference of `Quillet` type from napi value';
const EXCLUSIVE = 'Failed to unwrap exclusive reference of `Quillet` type from napi value';
const NOT_TEXT = 'Failed to convert JavaScript value into a string';
const NOT_INDEX = 'Failed to convert JavaScript value into an unsigned 32-bit integer';
const KEEP = { contentOnly: false };

// 'é' is two bytes: offsets are bytes, map columns UTF-16 units.
const ORIGINAL = 'let é = 1;\nf(é);\n';
const MAP_OPTIONS = { file: 'out.js', source: 'in.js', includeContent: true, hires: true };
const MAPPINGS = 'KAAA,CAAC,CAAC,CAAC,CAAC,CAAC,CAAC,CAAC,CAAC,CAAC,CAAC;AACV,CAAC,EAAC,EAAC,CAAC,CAAC';
const SOURCE_MAP =
  `{"version":3,"mappings":"${MAPPINGS}","names":[],"sources":["in.js"],` +
  '"sourcesContent":["let é = 1;\\nf(é);\\n"],"file":"out.js"}';
const DECODED_MAP =
  '{"file":"out.js","sources":["in.js"],"source_root":null,' +
  '"sources_content":["let é = 1;\\nf(é);\\n"],"names":[],"mappings":[' +
  '[[5,0,0,0],[1,0,0,1],[1,0,0,1],[1,0,0,1],[1,0,0,1],[1,0,0,1],[1,0,0,1],[1,0,0,1],[1,0,0,1],[1,0,0,1],[1,0,0,1]],' +
  '[[0,0,1,-10],[1,0,0,1],[2,0,0,1],[2,0,0,1],[1,0,0,1],[1,0,0,1]]]}';
const SOURCE_MAP_URL =
  'data:application/json;charset=utf-8;base64,' +
  'eyJ2ZXJzaW9uIjozLCJtYXBwaW5ncyI6IktBQUEsQ0FBQyxDQUFDLENBQUMsQ0FBQyxDQUFDLENBQUMsQ0FBQyxDQUFDLENBQUMsQ0FBQztBQUNWLENBQUMsRUFBQyxFQUFDLENBQUMsQ0FBQyIsIm5hbWVzIjpbXSwic291cmNlcyI6WyJpbi5qcyJdLCJzb3VyY2VzQ29udGVudCI6WyJsZXQgw6kgPSAxO1xuZijDqSk7XG4iXSwiZmlsZSI6Im91dC5qcyJ9';

const EDITED = (q) =>
  q.overwrite(4, 6, 'x', KEEP).appendLeft(14, 'e').prependRight(16, '!').prepend('/*h*/').append('//t');

// [member, original, call on a fresh instance, expected text afterwards]. Every edit member is
// called through `chained`, which also checks that it returned its receiver.
const EDITS = [
  ['append', 'ab', (q) => q.append('é'), 'abé'],
  ['prepend', 'ab', (q) => q.prepend('é'), 'éab'],
  // Left inserts stay with the text before the index, right ones with the text after it: a
  // removal of either side shows which way each went.
  ['appendLeft', 'abc', (q) => q.appendLeft(1, 'L').prependLeft(1, 'l').remove(1, 2), 'alLc'],
  ['appendRight', 'abc', (q) => q.appendRight(1, 'R').prependRight(1, 'r').remove(0, 1), 'rRbc'],
  ['prependLeft', 'abc', (q) => q.appendLeft(1, '1').prependLeft(1, '2'), 'a21bc'],
  ['prependRight', 'abc', (q) => q.appendRight(1, '1').prependRight(1, '2'), 'a21bc'],
  ['overwrite', 'abcd', (q) => q.appendLeft(2, 'L').overwrite(1, 3, 'X', KEEP), 'aXd'],
  ['overwrite contentOnly', 'abcd', (q) => q.appendRight(2, 'R').overwrite(1, 3, 'X', { contentOnly: true }), 'aXRd'],
  ['remove', 'aébc', (q) => q.remove(1, 3).remove(4, 5), 'ab'],
  ['trim', ' \t a b \n', (q) => q.trim(), 'a b'],
  ['trim with a pattern', 'xxabxx', (q) => q.trim('x+'), 'ab'],
  ['trimStart', '  ab  ', (q) => q.trimStart(), 'ab  '],
  ['trimEnd', '--ab--', (q) => q.trimEnd('-'), '--ab'],
  ['trimLines', '\n\na\nb\n\n', (q) => q.trimLines(), 'a\nb'],
];

// [what, call, code or error class, exact message or undefined]. The object must be unchanged.
const REFUSED = [
  ['new Quillet(1)', () => new Quillet(1), 'StringExpected', NOT_TEXT],
  ['new Quillet()', () => new Quillet(), 'StringExpected', NOT_TEXT],
  ['appendLeft()', (q) => q.appendLeft(), 'NumberExpected', NOT_INDEX],
  ["prependRight('1', 'x')", (q) => q.prependRight('1', 'x'), 'NumberExpected', NOT_INDEX],
  ['appendRight(1, 5)', (q) => q.appendRight(1, 5), 'StringExpected', NOT_TEXT],
  ['prependLeft(1)', (q) => q.prependLeft(1), 'StringExpected', NOT_TEXT],
  ['append(5)', (q) => q.append(5), 'StringExpected', NOT_TEXT],
  ['prepend(String object)', (q) => q.prepend(new String('x')), 'StringExpected', NOT_TEXT],
  [
    "remove('0', 1)",
    (q) => q.remove('0', 1),
    'NumberExpected',
    'Failed to convert JavaScript value into a signed 64-bit integer',
  ],
  [
    'remove(4, 2)',
    (q) => q.remove(4, 2),
    'GenericFailure',
    '[quillet] Quillet Out of Range Error, Start must be greater than end.',
  ],
  [
    'appendLeft inside a character',
    (q) => q.appendLeft(5, 'x'),
    'GenericFailure',
    '[quillet] Quillet Out of Range Error, index is inside a multi-byte character',
  ],
  ['overwrite without options', (q) => q.overwrite(0, 1, 'x'), TypeError, undefined],
  ['overwrite({})', (q) => q.overwrite(0, 1, 'x', {}), 'InvalidArg', 'Field contentOnly should exist'],
  [
    'overwrite contentOnly: 1',
    (q) => q.overwrite(0, 1, 'x', { contentOnly: 1 }),
    'BooleanExpected',
    'Failed to convert JavaScript value into a boolean',
  ],
  ["trim('(')", (q) => q.trim('('), 'GenericFailure', '[quillet] Regex Syntax Error'],
  ['trimStart(1)', (q) => q.trimStart(1), 'StringExpected', NOT_TEXT],
  ['trimEnd((?=a))', (q) => q.trimEnd('(?=a)'), 'GenericFailure', '[quillet] Regex Syntax Error'],
  ['toSourcemapString({})', (q) => q.toSourcemapString({}), 'InvalidArg', 'Field includeContent should exist'],
  [
    'toSourcemapUrl without hires',
    (q) => q.toSourcemapUrl({ includeContent: true }),
    'InvalidArg',
    'Field hires should exist',
  ],
  [
    'generateDecodedMap hires: 1',
    (q) => q.generateDecodedMap({ includeContent: false, hires: 1 }),
    'BooleanExpected',
    'Failed to convert JavaScript value into a boolean',
  ],
  [
    'generateDecodedMap file: 1',
    (q) => q.generateDecodedMap({ file: 1, includeContent: false, hires: false }),
    'StringExpected',
    NOT_TEXT,
  ],
  ['toString on a plain object', () => Quillet.prototype.toString.call({}), 'InvalidArg', SHARED],
  ['length on undefined', () => Quillet.prototype.length.call(undefined), 'InvalidArg', SHARED],
  [
    "append on an instance's heir",
    (q) => Quillet.prototype.append.call(Object.create(q), 'x'),
    'InvalidArg',
    EXCLUSIVE,
  ],
  ['trimLines on the prototype', () => Quillet.prototype.trimLines.call(Quillet.prototype), 'InvalidArg', EXCLUSIVE],
  // Last: a host that lets it through wraps the global object, which later receivers would meet.
  ['Quillet() without new', () => Quillet('abc'), 'InvalidArg', undefined],
];

let Quillet;
let composeMaps;

function chained(call, q) {
  const result = call(q);
  assert.equal(result, q, 'an edit returns its receiver');
}

function valid() {
  return [
    [
      'the module exports the class',
      () => {
        assert.equal(typeof Quillet, 'function');
        assert.equal(Quillet.name, 'Quillet');
        const methods = Object.getOwnPropertyNames(Quillet.prototype).filter((name) => name !== 'constructor');
        assert.deepEqual(methods, [
          'append',
          'appendLeft',
          'appendRight',
          'generateDecodedMap',
          'generateMap',
          'isEmpty',
          'length',
          'overwrite',
          'prepend',
          'prependLeft',
          'prependRight',
          'remove',
          'toSourcemapString',
          'toSourcemapUrl',
          'toString',
          'trim',
          'trimEnd',
          'trimLines',
          'trimStart',
        ]);
      },
    ],
    [
      'constructor, toString, length and isEmpty',
      () => {
        const q = new Quillet(ORIGINAL);
        assert.ok(q instanceof Quillet);
        assert.equal(q.toString(), ORIGINAL);
        assert.equal(`${q}`, ORIGINAL);
        assert.equal(q.length(), 19);
        assert.equal(q.isEmpty(), false);
        assert.equal(new Quillet(' \n\t').isEmpty(), true);
        assert.equal(new Quillet('').length(), 0);
      },
    ],
    [
      'generateMap returns undefined and changes nothing',
      () => {
        const q = new Quillet('abc');
        assert.equal(q.generateMap(), undefined);
        assert.equal(q.toString(), 'abc');
      },
    ],
    ...EDITS.map(([member, original, call, expected]) => [
      member,
      () => {
        const q = new Quillet(original);
        chained(call, q);
        assert.equal(q.toString(), expected);
        assert.equal(q.length(), new TextEncoder().encode(expected).length);
      },
    ]),
    [
      'the three map texts',
      () => {
        const q = new Quillet(ORIGINAL);
        chained(EDITED, q);
        assert.equal(q.toString(), '/*h*/let x = 1;\nf(eé!);\n//t');
        assert.equal(q.length(), 28);
        assert.equal(q.generateDecodedMap(MAP_OPTIONS), DECODED_MAP);
        assert.equal(q.toSourcemapString(MAP_OPTIONS), SOURCE_MAP);
        assert.equal(q.toSourcemapUrl(MAP_OPTIONS), SOURCE_MAP_URL);
        assert.equal(
          q.toSourcemapString(),
          '{"version":3,"mappings":"KAAA,IAAI,CAAC;AACL,GAAE,EAAC","names":[],"sources":[null],"sourcesContent":[],"file":null}',
        );
      },
    ],
    [
      'composeMaps, from a text and a decoded map',
      () => {
        const q = new Quillet(ORIGINAL);
        chained(EDITED, q);
        const input = {
          version: 3,
          sources: ['in.ts'],
          names: ['é'],
          mappings: [
            [
              [0, 0, 0, 0, 0],
              [4, 0, 0, 6],
            ],
            [[0, 0, 3, 0]],
          ],
        };
        const composed = composeMaps([q.toSourcemapString(MAP_OPTIONS), input]);
        assert.equal(
          composed.toString(),
          '{"version":3,"file":"out.js","sources":["in.ts"],"sourcesContent":[null],"names":["é"],"mappings":"KAAAA,IAAM;AAGN"}',
        );
        assert.equal(JSON.stringify(composed), composed.toString());
        assert.throws(() => composeMaps([q.toSourcemapString(MAP_OPTIONS), '{"version":3,']), {
          code: 'QUILLET_INVALID_MAP',
          message: '[quillet] Invalid Source Map Error, map 2: a key expected at byte 13',
        });
      },
    ],
  ];
}

function refused() {
  return REFUSED.map(([what, call, expected, message]) => [
    what,
    () => {
      const q = new Quillet('abcdé');
      assert.throws(
        () => call(q),
        (error) => {
          if (typeof expected === 'function') {
            assert.ok(error instanceof expected, `${error} is a ${expected.name}`);
          } else {
            assert.ok(error instanceof Error, `${error} is an Error`);
            assert.equal(error.code, expected);
          }
          if (message !== undefined) assert.equal(error.message, message);
          return true;
        },
      );
      assert.equal(q.toString(), 'abcdé', 'the object is unchanged');
    },
  ]);
}

// Runs every case against `loaded` (the module's exports) and prints one line per failure and the
// closing count. Returns the number of failures.
function run(loaded, log = console.log) {
  Quillet = loaded.Quillet;
  composeMaps = loaded.composeMaps;
  let passed = 0;
  let failed = 0;
  for (const [what, check] of [...valid(), ...refused()]) {
    try {
      check();
      passed += 1;
    } catch (error) {
      failed += 1;
      log(`FAIL ${what}: ${error && error.message}`);
    }
  }
  log(`${passed} passed, ${failed} failed`);
  return failed;
}

module.exports = { run };
