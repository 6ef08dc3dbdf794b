'use strict';
// Every member against hostile values in every argument position and as its receiver: the
// process never crashes, each exception the module makes is a plain Error whose `code` names a
// status, exceptions of the caller's own getters and traps reach the caller as they are, and a
// failed call changes nothing.
const test = require('node:test');
const assert = require('node:assert/strict');

const { Quillet } = require('../..');
const { FOREIGN_ADDON, noForeignAddon } = require('../../test/support/environment');
const { EDITS, METHODS } = require('../../test/support/members');

const CODES = new Set([
  'Ok',
  'InvalidArg',
  'ObjectExpected',
  'StringExpected',
  'NameExpected',
  'FunctionExpected',
  'NumberExpected',
  'BooleanExpected',
  'ArrayExpected',
  'GenericFailure',
  'PendingException',
  'Cancelled',
  'EscapeCalledTwice',
  'HandleScopeMismatch',
  'CallbackScopeMismatch',
  'QueueFull',
  'Closing',
  'BigintExpected',
  'DateExpected',
  'ArrayBufferExpected',
  'DetachableArraybufferExpected',
  'WouldDeadlock',
  'Unknown',
]);

// What the caller's getters and traps throw; only these may reach the caller unwrapped.
class CallerError extends Error {}
const throwCaller = () => {
  throw new CallerError('thrown by the caller');
};
// What coercion hooks throw: a member that coerced instead of refusing would let it out.
class CoercedError extends Error {}
const throwCoerced = () => {
  throw new CoercedError('coerced');
};

const OPTION_KEYS = ['file', 'sourceRoot', 'source', 'includeContent', 'hires', 'contentOnly'];
const throwingGetters = Object.defineProperties(
  {},
  Object.fromEntries(OPTION_KEYS.map((key) => [key, { get: throwCaller }])),
);
const throwingProxy = new Proxy(
  {},
  Object.fromEntries(
    ['get', 'has', 'getOwnPropertyDescriptor', 'ownKeys', 'getPrototypeOf', 'defineProperty', 'set', 'apply'].map(
      (trap) => [trap, throwCaller],
    ),
  ),
);
const coercible = { toString: throwCoerced, valueOf: throwCoerced, [Symbol.toPrimitive]: throwCoerced };

const BAD_VALUES = [
  ['undefined', undefined],
  ['null', null],
  ['NaN', NaN],
  ['-0', -0],
  ['Infinity', Infinity],
  ['-Infinity', -Infinity],
  ['2**53', 2 ** 53],
  ['-1', -1],
  ['4294967296', 4294967296],
  ['a string holding U+0000', 'a\u0000b'],
  ['a lone high surrogate', '\ud800'],
  ['a lone low surrogate inside text', 'x\udc00y'],
  ['a symbol', Symbol('s')],
  ['a bigint', 10n],
  ['an empty array', []],
  ['an array', [1, 'x']],
  ['a function', () => 'x'],
  ['an empty object', {}],
  ['an object whose getters throw', throwingGetters],
  ['a proxy whose traps throw', throwingProxy],
  ['an object whose coercions throw', coercible],
];

// How a member reads each argument, in position order.
const MEMBERS = {
  constructor: ['text'],
  ...Object.fromEntries(
    Object.entries(METHODS).map(([name, kinds]) => [
      name,
      kinds.flatMap((kind) => (kind === 'range' ? ['position', 'position'] : [kind])),
    ]),
  ),
};

// Arguments that convert and that the engine accepts on the fixture below.
const VALID = {
  text: 'é!',
  index: 3,
  position: [3, 6],
  overwriteOptions: { contentOnly: false },
  pattern: '[ x]',
  mapOptions: { file: 'out.js', source: 'in.js', includeContent: true, hires: true },
};

const isAbsent = (value) => value === undefined || value === null;

// The outcomes a value may have in an argument of the given kind: 'ok', a code, 'caller' (the
// caller's own exception) or 'TypeError' (the host's, for a property read of undefined or null).
function allowedOutcomes(kind, value) {
  const type = typeof value;
  switch (kind) {
    case 'text':
      return type === 'string' ? ['ok'] : ['StringExpected'];
    case 'index':
    case 'position':
      // Whatever number the host makes of it, the engine either takes it or refuses its range.
      return type === 'number' ? ['ok', 'GenericFailure'] : ['NumberExpected'];
    case 'pattern':
      if (isAbsent(value)) return ['ok'];
      return type === 'string' ? ['ok', 'GenericFailure'] : ['StringExpected'];
    case 'overwriteOptions':
      if (isAbsent(value)) return ['TypeError'];
      return value === throwingGetters || value === throwingProxy ? ['caller'] : ['InvalidArg'];
    case 'mapOptions':
      if (isAbsent(value)) return ['ok'];
      return value === throwingGetters || value === throwingProxy ? ['caller'] : ['InvalidArg'];
    default:
      throw new Error(`unknown kind ${kind}`);
  }
}

function outcomeOf(error) {
  if (error instanceof CallerError) return 'caller';
  if (Object.getPrototypeOf(error) === TypeError.prototype && error.code === undefined) return 'TypeError';
  assert.equal(Object.getPrototypeOf(error), Error.prototype, `not a plain Error: ${error}`);
  assert.equal(typeof error.message, 'string');
  assert.ok(CODES.has(error.code), `unknown code ${error.code} on "${error.message}"`);
  return error.code;
}

// An object with edits of every kind, multi-byte characters and several chunks.
function fixture() {
  return new Quillet('ab\ncé中d\n😀 x ')
    .appendLeft(2, '<')
    .prependRight(6, '>')
    .overwrite(11, 15, 'Z', { contentOnly: false });
}

const MAP_OPTIONS = { includeContent: true, hires: true };
function state(q) {
  return [
    q.toString(),
    q.toSourcemapString(MAP_OPTIONS),
    q.toSourcemapUrl(MAP_OPTIONS),
    q.generateDecodedMap(MAP_OPTIONS),
  ];
}

function validArgs(kinds) {
  let position = 0;
  return kinds.map((kind) => (kind === 'position' ? VALID.position[position++] : VALID[kind]));
}

function call(name, self, args) {
  return name === 'constructor' ? new Quillet(...args) : Quillet.prototype[name].apply(self, args);
}

// Runs one call on a fresh fixture and checks its outcome against `allowed`.
function check(name, args, allowed, what) {
  const q = fixture();
  const before = state(q);
  let outcome = 'ok';
  try {
    const result = call(name, q, args);
    if (EDITS.has(name)) assert.equal(result, q, `${what}: an edit returns its instance`);
  } catch (error) {
    outcome = outcomeOf(error);
    assert.deepEqual(state(q), before, `${what}: a failed call changed the object`);
  }
  assert.ok(allowed.includes(outcome), `${what}: ${outcome}, expected one of ${allowed}`);
  assert.doesNotThrow(() => state(q), what);
}

test('the table names every member of the class', () => {
  assert.deepEqual(Object.getOwnPropertyNames(Quillet.prototype).sort(), Object.keys(MEMBERS).sort());
});

test('hostile values in every argument position', () => {
  for (const [name, kinds] of Object.entries(MEMBERS)) {
    const valid = validArgs(kinds);
    check(name, valid, ['ok'], `${name} with valid arguments`);
    for (let i = 0; i < kinds.length; i++) {
      check(name, valid.slice(0, i), allowedOutcomes(kinds[i], undefined), `${name} with ${i} arguments`);
      for (const [what, value] of BAD_VALUES) {
        const args = valid.slice();
        args[i] = value;
        check(name, args, allowedOutcomes(kinds[i], value), `${name} with ${what} as argument ${i}`);
      }
    }
    // Members without arguments ignore whatever they are given.
    if (kinds.length === 0)
      check(
        name,
        BAD_VALUES.map(([, value]) => value),
        ['ok'],
        `${name} with extra arguments`,
      );
  }
});

test('hostile receivers are refused before any argument is read', { skip: noForeignAddon() }, () => {
  const foreign = require(FOREIGN_ADDON);
  const receivers = [
    ['undefined', undefined],
    ['null', null],
    ['a number', 0],
    ['a string', 'abc'],
    ['a symbol', Symbol('s')],
    ['a bigint', 1n],
    ['an array', []],
    ['a function', () => {}],
    ['a plain object', {}],
    ['an object whose getters throw', throwingGetters],
    ['a proxy whose traps throw', throwingProxy],
    ['a proxy of an instance', new Proxy(fixture(), {})],
    ['an object inheriting from an instance', Object.create(fixture())],
    ['the prototype', Quillet.prototype],
    ['the class', Quillet],
    ["another module's wrapped object", foreign.makeWrapped()],
    ['a frozen object', Object.freeze({})],
  ];
  for (const name of Object.keys(METHODS)) {
    const message = `Failed to unwrap ${EDITS.has(name) ? 'exclusive' : 'shared'} reference of \`Quillet\` type from napi value`;
    // Every argument would throw the caller's error if it were read.
    const args = MEMBERS[name].map(() => throwingGetters);
    for (const [what, receiver] of receivers) {
      assert.throws(
        () => Quillet.prototype[name].apply(receiver, args),
        (error) => {
          assert.equal(Object.getPrototypeOf(error), Error.prototype, `${name} on ${what}`);
          assert.equal(error.code, 'InvalidArg', `${name} on ${what}`);
          assert.equal(error.message, message, `${name} on ${what}`);
          return true;
        },
      );
    }
  }
});

test('construction through other targets and receivers', () => {
  class Derived extends Quillet {}
  assert.equal(new Derived('ab').append('c').toString(), 'abc');
  const made = Reflect.construct(Quillet, ['xy'], Derived);
  assert.equal(made.toString(), 'xy');
  assert.ok(made instanceof Derived);
  // An unrelated target gives the instance its prototype, without the class's members.
  class Unrelated {}
  const other = Reflect.construct(Quillet, ['xy'], Unrelated);
  assert.equal(Object.getPrototypeOf(other), Unrelated.prototype);
  assert.equal(Quillet.prototype.append.call(other, 'z'), other);
  assert.equal(Quillet.prototype.toString.call(other), 'xyz');
  // A proxy receiver whose trap throws is refused the same way, without the trap's error.
  const keysThrow = new Proxy(Object.create(Unrelated.prototype), { ownKeys: throwCaller });
  for (const self of [undefined, {}, fixture(), Object.create(null), globalThis, require('../..'), keysThrow]) {
    assert.throws(() => Quillet.call(self, 'x'), { code: 'InvalidArg' });
  }
  // A method called with `new` gets a fresh object as its receiver, which is no instance.
  for (const name of Object.keys(METHODS)) {
    const Method = Quillet.prototype[name];
    assert.throws(() => new Method(...validArgs(MEMBERS[name])), { code: 'InvalidArg' }, name);
  }
});
