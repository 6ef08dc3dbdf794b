// The class Quillet over the binding's native functions, for every build: the native addon runs
// this file (and lib/utf16.js, its UTF-16 class) inside each environment that loads it, the
// WebAssembly entries require them. Two ways, for two reasons. The addon's exports are the
// classes themselves, and Node-API can run a script but not require a file, so the files travel
// inside the binary (node/src/class_source.h). The WebAssembly build cannot do the same: emnapi
// runs a script with the global eval, which a page whose Content-Security-Policy lacks
// 'unsafe-eval' refuses (test/browser.test.js serves its bundles under such a policy), and a
// bundler must see the files to bundle them. Either way each class is made by one function over
// the build's native functions, the one code of the class.
//
// An instance holds its native object in the private field #handle, an external that only the
// constructor below makes and only these members hand back to the binding; so a receiver is
// checked by the field alone, and an object of another copy of the module, whose class is made
// apart, has no such field. Every argument is checked here, in position order, before the one
// native call of a member: the native functions get values of the types they read and never
// throw. What fails inside them (an engine failure, a result the host cannot hold) comes back as
// an Error value, thrown here.
//
// Not strict: the constructor and the methods are ordinary functions with own `arguments` and
// `caller`, as the host's functions of a native class are, and each is constructible.

const UNWRAP_EXCLUSIVE = 'Failed to unwrap exclusive reference of `Quillet` type from napi value';
const UNWRAP_SHARED = 'Failed to unwrap shared reference of `Quillet` type from napi value';
const WITHOUT_NEW = "Class constructor Quillet cannot be invoked without 'new'";
const TEXT_EXPECTED = 'Failed to convert JavaScript value into a string';
const U32_EXPECTED = 'Failed to convert JavaScript value into an unsigned 32-bit integer';
const I64_EXPECTED = 'Failed to convert JavaScript value into a signed 64-bit integer';
const BOOLEAN_EXPECTED = 'Failed to convert JavaScript value into a boolean';

// The one place an exception leaves the class.
function raise(error) {
  throw error;
}

// An Error whose `code` names a Node-API status, as the binding's own failures are.
function bindingError(code, message) {
  const error = new Error(message);
  error.code = code;
  return error;
}

function checkText(value) {
  if (typeof value !== 'string') raise(bindingError('StringExpected', TEXT_EXPECTED));
}

function checkNumber(value, message) {
  if (typeof value !== 'number') raise(bindingError('NumberExpected', message));
}

// Undefined and null both mean absent.
function optionalText(value) {
  if (value == null) return undefined;
  checkText(value);
  return value;
}

// The value `flag` of a flag an options object must give, read under `key`.
function checkFlag(flag, key) {
  if (typeof flag === 'boolean') return flag;
  if (flag == null) raise(bindingError('InvalidArg', `Field ${key} should exist`));
  return raise(bindingError('BooleanExpected', BOOLEAN_EXPECTED));
}

// A flag of an options object, which must be given. Primitives are read through their wrapper
// objects, so they have none.
function requiredFlag(options, key) {
  return checkFlag(options[key], key);
}

// The host's function that marks an object uncloneable (Node.js from 22.10 and 23.0), sought at
// the first construction rather than at load: finding it loads worker_threads, some milliseconds
// that a require of the package should not pay. A clone of an instance would be an empty object
// that every member refuses; where the host has no such function, that is what a clone gives.
let markAsUncloneable;
let uncloneableSought = false;

function refuseCloning(self) {
  if (!uncloneableSought) {
    uncloneableSought = true;
    try {
      const threads = globalThis.process?.getBuiltinModule?.('node:worker_threads');
      if (typeof threads?.markAsUncloneable === 'function') markAsUncloneable = threads.markAsUncloneable;
    } catch {}
  }
  if (markAsUncloneable !== undefined) markAsUncloneable(self);
}

// Adds the private fields of a class's instances to an object made elsewhere (the constructor's
// receiver, on whatever prototype the new target gives it): a base constructor that returns an
// object makes it the `this` of the derived one, whose fields are then defined on it.
class Receiver {
  constructor(self) {
    return self;
  }
}

// The private fields of one class's instances, made anew for each class so that no class takes
// another's instances: #handle, the native object's external, and #kept, a value the class keeps
// beside it. `attach` gives an object both; `handleOf` and `keptOf` read them.
function instanceFields() {
  let attach;
  let handleOf;
  let keptOf;
  class Fields extends Receiver {
    #handle;
    #kept;
    constructor(self, handle, kept) {
      super(self);
      this.#handle = handle;
      this.#kept = kept;
    }
    static {
      attach = (self, handle, kept) => new Fields(self, handle, kept);
      // The field is read without asking first: objects without it, primitives among them,
      // throw, and are refused with the message of the member's kind.
      handleOf = (self, message) => {
        try {
          return self.#handle;
        } catch {
          return raise(bindingError('InvalidArg', message));
        }
      };
      keptOf = (self, message) => {
        try {
          return self.#kept;
        } catch {
          return raise(bindingError('InvalidArg', message));
        }
      };
    }
  }
  return { attach, handleOf, keptOf };
}

// Native results that are not of their kind are failures.
function done(result) {
  if (result !== undefined) raise(result);
}

function text(result) {
  return typeof result === 'string' ? result : raise(result);
}

const INVALID_MAP = '[quillet] Invalid Source Map Error, ';

// The failure of a map handed in, with the engine's code and kind for one.
function invalidMap(reason, cause) {
  const error = new Error(INVALID_MAP + reason, cause === undefined ? undefined : { cause });
  error.code = 'QUILLET_INVALID_MAP';
  error.kind = 'InvalidMap';
  return error;
}

function describe(value) {
  if (value === null) return 'null';
  if (Array.isArray(value)) return 'an array';
  return `a ${typeof value}`;
}

// The JSON text of a map handed in, which `where` names in a failure: a text as it is, a map
// object (its mappings encoded or decoded) written as JSON, so that the engine reads one form.
function mapText(map, where) {
  if (typeof map === 'string') return map;
  if (map === null || typeof map !== 'object' || Array.isArray(map)) {
    raise(invalidMap(`${where}: ${describe(map)}, not a JSON text or a map object`));
  }
  let json;
  try {
    json = JSON.stringify(map);
  } catch (error) {
    raise(invalidMap(`${where}: cannot be written as JSON (${error?.message})`, error));
  }
  if (typeof json !== 'string') raise(invalidMap(`${where}: its toJSON gives no JSON text`));
  return json;
}

// The source-map options: keys read in this order, each checked before the next is read, so
// the getters after a failing key never run.
function mapCall(make, handle, options) {
  if (options == null) return text(make(handle, undefined, undefined, undefined, false, false));
  const file = optionalText(options.file);
  const sourceRoot = optionalText(options.sourceRoot);
  const source = optionalText(options.source);
  const includeContent = requiredFlag(options, 'includeContent');
  const hires = requiredFlag(options, 'hires');
  return text(make(handle, file, sourceRoot, source, includeContent, hires));
}

// overwrite's options, read as a property even of undefined or null, which the host refuses
// with a TypeError. The flag is read by its name: the keyed load of requiredFlag, which every
// flag shares, goes megamorphic on the one edit a caller makes thousands of times.
function contentOnly(options) {
  if (options == null) raise(new TypeError('Cannot convert undefined or null to object'));
  return checkFlag(options.contentOnly, 'contentOnly');
}

// Sets the methods of a class's prototype as the host defines them on a native class's: read-only,
// not enumerable, not configurable, each with a `length` of 0, as the constructor's is.
function defineMethods(Class, methods) {
  const descriptors = {};
  for (const [name, method] of Object.entries(methods)) {
    Object.defineProperty(method, 'length', { value: 0 });
    descriptors[name] = { value: method, writable: false, enumerable: false, configurable: false };
  }
  Object.defineProperty(Class, 'length', { value: 0 });
  Object.defineProperties(Class.prototype, descriptors);
}

function defineQuillet(native) {
  const { attach, handleOf } = instanceFields();

  function Quillet(original) {
    if (new.target === undefined) raise(bindingError('InvalidArg', WITHOUT_NEW));
    checkText(original);
    const handle = native.create(original);
    if (handle instanceof Error) raise(handle);
    attach(this, handle);
    refuseCloning(this);
  }

  // In byte order of the names, which is the order the prototype shows them in. Each is written
  // out rather than made by a factory that several members share: the native call inside a
  // shared function would see several targets and lose the call the JIT makes for one.
  const methods = {
    append: function append(content) {
      const handle = handleOf(this, UNWRAP_EXCLUSIVE);
      checkText(content);
      done(native.append(handle, content));
      return this;
    },
    appendLeft: function appendLeft(index, content) {
      const handle = handleOf(this, UNWRAP_EXCLUSIVE);
      checkNumber(index, U32_EXPECTED);
      checkText(content);
      done(native.appendLeft(handle, index, content));
      return this;
    },
    appendRight: function appendRight(index, content) {
      const handle = handleOf(this, UNWRAP_EXCLUSIVE);
      checkNumber(index, U32_EXPECTED);
      checkText(content);
      done(native.appendRight(handle, index, content));
      return this;
    },
    generateDecodedMap: function generateDecodedMap(options) {
      return mapCall(native.generateDecodedMap, handleOf(this, UNWRAP_SHARED), options);
    },
    generateMap: function generateMap() {
      handleOf(this, UNWRAP_SHARED);
      return undefined;
    },
    isEmpty: function isEmpty() {
      const empty = native.isEmpty(handleOf(this, UNWRAP_SHARED));
      return typeof empty === 'boolean' ? empty : raise(empty);
    },
    length: function length() {
      const length = native.length(handleOf(this, UNWRAP_SHARED));
      return typeof length === 'number' ? length : raise(length);
    },
    overwrite: function overwrite(start, end, content, options) {
      const handle = handleOf(this, UNWRAP_EXCLUSIVE);
      checkNumber(start, I64_EXPECTED);
      checkNumber(end, I64_EXPECTED);
      checkText(content);
      done(native.overwrite(handle, start, end, content, contentOnly(options)));
      return this;
    },
    prepend: function prepend(content) {
      const handle = handleOf(this, UNWRAP_EXCLUSIVE);
      checkText(content);
      done(native.prepend(handle, content));
      return this;
    },
    prependLeft: function prependLeft(index, content) {
      const handle = handleOf(this, UNWRAP_EXCLUSIVE);
      checkNumber(index, U32_EXPECTED);
      checkText(content);
      done(native.prependLeft(handle, index, content));
      return this;
    },
    prependRight: function prependRight(index, content) {
      const handle = handleOf(this, UNWRAP_EXCLUSIVE);
      checkNumber(index, U32_EXPECTED);
      checkText(content);
      done(native.prependRight(handle, index, content));
      return this;
    },
    remove: function remove(start, end) {
      const handle = handleOf(this, UNWRAP_EXCLUSIVE);
      checkNumber(start, I64_EXPECTED);
      checkNumber(end, I64_EXPECTED);
      done(native.remove(handle, start, end));
      return this;
    },
    toSourcemapString: function toSourcemapString(options) {
      return mapCall(native.toSourcemapString, handleOf(this, UNWRAP_SHARED), options);
    },
    toSourcemapUrl: function toSourcemapUrl(options) {
      return mapCall(native.toSourcemapUrl, handleOf(this, UNWRAP_SHARED), options);
    },
    toString: function toString() {
      return text(native.toString(handleOf(this, UNWRAP_SHARED)));
    },
    trim: function trim(pattern) {
      const handle = handleOf(this, UNWRAP_EXCLUSIVE);
      done(native.trim(handle, optionalText(pattern)));
      return this;
    },
    trimEnd: function trimEnd(pattern) {
      const handle = handleOf(this, UNWRAP_EXCLUSIVE);
      done(native.trimEnd(handle, optionalText(pattern)));
      return this;
    },
    trimLines: function trimLines() {
      done(native.trimLines(handleOf(this, UNWRAP_EXCLUSIVE)));
      return this;
    },
    trimStart: function trimStart(pattern) {
      const handle = handleOf(this, UNWRAP_EXCLUSIVE);
      done(native.trimStart(handle, optionalText(pattern)));
      return this;
    },
  };

  defineMethods(Quillet, methods);
  return Quillet;
}

// The argument rules and their texts, for the JavaScript implementations that must refuse what
// the class refuses, in the same words (the model of the tests, the benchmarks' peers).
const argumentRules = Object.freeze({
  bindingError,
  checkText,
  checkNumber,
  optionalText,
  requiredFlag,
  messages: Object.freeze({ UNWRAP_EXCLUSIVE, UNWRAP_SHARED, WITHOUT_NEW, TEXT_EXPECTED, U32_EXPECTED, I64_EXPECTED }),
});

// What the UTF-16 class (utf16.js) shares with this one.
const shared = {
  BOOLEAN_EXPECTED,
  I64_EXPECTED,
  U32_EXPECTED,
  UNWRAP_EXCLUSIVE,
  UNWRAP_SHARED,
  WITHOUT_NEW,
  bindingError,
  checkNumber,
  checkText,
  defineMethods,
  describe,
  done,
  instanceFields,
  invalidMap,
  mapText,
  optionalText,
  raise,
  refuseCloning,
  text,
};

module.exports = { defineQuillet, refuseCloning, shared, argumentRules };
