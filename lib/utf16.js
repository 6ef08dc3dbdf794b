// The class of `quillet/utf16` over the binding's native functions for it (the `utf16` object of
// the byte-offset class's functions), for every build, as lib/quillet.js is for the byte-offset
// class and with what it shares from there: every position a UTF-16 index into the original
// string, as parsers report them and string methods count, converted by the engine, and
// `length()` in UTF-16 code units, kept by the engine.
//
// An instance holds its native object in a private field (#handle) and the original it was made
// from beside it (#kept, read by `original`); the one read of the field is the receiver check.
// Arguments are checked here, in position order, with the byte-offset class's errors, before the
// one native call of a member. What fails inside the engine comes back as an Error value whose
// code is QUILLET_<KIND>, thrown here.
//
// Not strict, as lib/quillet.js is not: the constructor and the methods are ordinary functions.

const {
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
  done,
  instanceFields,
  mapText,
  optionalText,
  raise,
  refuseCloning,
  text,
} = require('./quillet.js').shared;
const { isRegExp, replacements } = require('./replace.js');
const { defineHeldOverwrites } = require('./held-overwrites.js');

const PATTERN_EXPECTED = 'The pattern must be a string or a RegExp';
const REPLACEMENT_EXPECTED = 'The replacement must be a string or a function';
const EXCLUDE_EXPECTED = 'exclude must be a range [start, end] or a list of them';

// The ranges of indent's `exclude`, one pair or a list of pairs, as one list of numbers: start
// and end of each.
function excludedRanges(options) {
  const exclude = options?.exclude;
  if (exclude == null) return [];
  if (!Array.isArray(exclude)) raise(new TypeError(EXCLUDE_EXPECTED));
  const pairs = exclude.length > 0 && !Array.isArray(exclude[0]) ? [exclude] : exclude;
  const flat = [];
  for (const pair of pairs) {
    if (!Array.isArray(pair) || pair.length !== 2) raise(new TypeError(EXCLUDE_EXPECTED));
    checkNumber(pair[0], I64_EXPECTED);
    checkNumber(pair[1], I64_EXPECTED);
    flat.push(pair[0], pair[1]);
  }
  return flat;
}
const { mapClasses } = require('./source-map.js');

// ----- Options -----
// Every key of this class's options may be left out, as may the object.

// A flag's value: a boolean, or false where absent (undefined or null).
function optionalFlagValue(flag) {
  if (flag == null) return false;
  if (typeof flag === 'boolean') return flag;
  return raise(bindingError('BooleanExpected', BOOLEAN_EXPECTED));
}

// A flag of an options object, which may itself be absent. Primitives are read through their
// wrapper.
function optionalFlag(options, key) {
  return optionalFlagValue(options?.[key]);
}

// The values of `hires` and the resolution the binding takes for each.
const RESOLUTIONS = new Map([
  [false, 0],
  ['boundary', 1],
  [true, 2],
]);
const HIRES_EXPECTED = "Field hires should be true, false or 'boundary'";

// A debug ID as source maps carry it: a UUID, 32 hexadecimal digits in groups of 8-4-4-4-12.
const DEBUG_ID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;
const DEBUG_ID_EXPECTED = 'Field debugId should be a UUID: 32 hexadecimal digits in groups of 8-4-4-4-12';

// The map options as the binding takes them (node/src/options.h), read in this order, each
// checked before the next is read.
function mapValues(options) {
  if (options == null) return [undefined, undefined, undefined, false, 0, false, undefined];
  const file = optionalText(options.file);
  const sourceRoot = optionalText(options.sourceRoot);
  const source = optionalText(options.source);
  const includeContent = optionalFlag(options, 'includeContent');
  const resolution = RESOLUTIONS.get(options.hires ?? false);
  if (resolution === undefined) raise(bindingError('InvalidArg', HIRES_EXPECTED));
  const ignoreList = optionalFlag(options, 'ignoreList');
  const debugId = optionalText(options.debugId);
  if (debugId !== undefined && !DEBUG_ID.test(debugId)) raise(bindingError('InvalidArg', DEBUG_ID_EXPECTED));
  return [file, sourceRoot, source, includeContent, resolution, ignoreList, debugId];
}

// The map members' last option, read after the others: the map of the original, handed on as
// its JSON text for the member's map to be composed through it; undefined where absent.
function inputMapText(options) {
  const inputMap = options?.inputMap;
  return inputMap == null ? undefined : mapText(inputMap, 'inputMap');
}

// A native result that is an array (the map pieces); anything else is a failure.
function pieces(result) {
  return Array.isArray(result) ? result : raise(result);
}

// What the Bundle of each class made here (lib/bundle.js) needs of it: the readers of its
// instances' fields, the map objects and the rules of the map options.
const internals = new WeakMap();

function defineUtf16Quillet(native) {
  const { attach, handleOf: heldOf, keptOf } = instanceFields();
  const HeldOverwrites = defineHeldOverwrites(native, done);
  // Where the build makes a batch of overwrites in one call; the frontier of an instance where it
  // does not is Infinity, so that nothing is held back.
  const holdsOverwrites = native.overwriteBatch !== undefined;
  // The native object of an instance once the overwrites held back are made (see
  // lib/held-overwrites.js), for every member but overwrite; editedAnywhereOf for an edit whose
  // replaced ranges the class does not follow.
  const handleOf = (self, message) => heldOf(self, message).flushed();
  const editedAnywhereOf = (self) => {
    const held = heldOf(self, UNWRAP_EXCLUSIVE);
    held.replacedAnywhere();
    return held.flushed();
  };
  const { SourceMap, decodedMap } = mapClasses((json) => text(native.dataUrl(json)));

  function Quillet(original) {
    if (new.target === undefined) raise(bindingError('InvalidArg', WITHOUT_NEW));
    checkText(original);
    const handle = native.create(original);
    if (handle instanceof Error) raise(handle);
    attach(this, new HeldOverwrites(handle, original, holdsOverwrites ? 0 : Infinity), original);
    refuseCloning(this);
  }

  // In byte order of the names, as the byte-offset class's. Each is written out rather than
  // shared with that class's: a method both classes called would see two native targets, and
  // lose the call the JIT makes for one (see lib/quillet.js).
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
      const handle = handleOf(this, UNWRAP_SHARED);
      return decodedMap(pieces(native.generateDecodedMap(handle, ...mapValues(options), inputMapText(options))));
    },
    generateMap: function generateMap(options) {
      const handle = handleOf(this, UNWRAP_SHARED);
      return new SourceMap(pieces(native.generateMap(handle, ...mapValues(options), inputMapText(options))));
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
      const held = heldOf(this, UNWRAP_EXCLUSIVE);
      checkNumber(start, I64_EXPECTED);
      checkNumber(end, I64_EXPECTED);
      checkText(content);
      // Read by name, as the byte class reads its flag (see lib/quillet.js's contentOnly).
      const contentOnly = optionalFlagValue(options?.contentOnly);
      const storeName = optionalFlagValue(options?.storeName);
      if (held.held(start, end, content, contentOnly, storeName)) return this;
      done(native.overwrite(held.flushed(), start, end, content, contentOnly, storeName));
      held.replaced(start, end);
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
      const held = heldOf(this, UNWRAP_EXCLUSIVE);
      checkNumber(start, I64_EXPECTED);
      checkNumber(end, I64_EXPECTED);
      done(native.remove(held.flushed(), start, end));
      held.replaced(start, end);
      return this;
    },
    toSourcemapString: function toSourcemapString(options) {
      const handle = handleOf(this, UNWRAP_SHARED);
      return text(native.toSourcemapString(handle, ...mapValues(options), inputMapText(options)));
    },
    toSourcemapUrl: function toSourcemapUrl(options) {
      const handle = handleOf(this, UNWRAP_SHARED);
      return text(native.toSourcemapUrl(handle, ...mapValues(options), inputMapText(options)));
    },
    toString: function toString() {
      return text(native.toString(handleOf(this, UNWRAP_SHARED)));
    },
    trim: function trim(pattern) {
      const handle = editedAnywhereOf(this);
      done(native.trim(handle, optionalText(pattern)));
      return this;
    },
    trimEnd: function trimEnd(pattern) {
      const handle = editedAnywhereOf(this);
      done(native.trimEnd(handle, optionalText(pattern)));
      return this;
    },
    trimLines: function trimLines() {
      done(native.trimLines(editedAnywhereOf(this)));
      return this;
    },
    trimStart: function trimStart(pattern) {
      const handle = editedAnywhereOf(this);
      done(native.trimStart(handle, optionalText(pattern)));
      return this;
    },
  };

  defineMethods(Quillet, methods);
  defineChainedMembers(Quillet, native, { attach, heldOf, handleOf, editedAnywhereOf, keptOf, HeldOverwrites });
  internals.set(Quillet, { handleOf, keptOf, SourceMap, decodedMap, mapValues, optionalFlag, pieces });
  // The original text as the constructor got it, lone surrogates and all: a getter, so that it
  // is read-only.
  Object.defineProperty(Quillet.prototype, 'original', {
    get: function original() {
      return keptOf(this, UNWRAP_SHARED);
    },
    enumerable: false,
    configurable: false,
  });
  return Quillet;
}

// The members only this class has, whose native functions are the engine's own (see
// node/src/utf16_chain_members.h). A clone is an instance of this class, whatever the class of
// the one it copies: a subclass's constructor never ran for it.
function defineChainedMembers(Quillet, native, { attach, heldOf, handleOf, editedAnywhereOf, keptOf, HeldOverwrites }) {
  const replaceCall = (self, name, pattern, replacement, all) => {
    const handle = editedAnywhereOf(self);
    if (typeof pattern !== 'string' && !isRegExp(pattern)) raise(bindingError('InvalidArg', PATTERN_EXPECTED));
    if (typeof replacement !== 'string' && typeof replacement !== 'function')
      raise(bindingError('InvalidArg', REPLACEMENT_EXPECTED));
    const [positions, contents] = replacements(keptOf(self, UNWRAP_EXCLUSIVE), pattern, replacement, all);
    done(native[name](handle, positions, contents));
    return self;
  };
  defineMethods(Quillet, {
    clone: function clone() {
      const held = heldOf(this, UNWRAP_SHARED);
      const copied = native.clone(held.flushed());
      if (copied instanceof Error) raise(copied);
      const copy = Object.create(Quillet.prototype);
      attach(copy, new HeldOverwrites(copied, held.original, held.frontier), held.original);
      refuseCloning(copy);
      return copy;
    },
    hasChanged: function hasChanged() {
      const changed = native.hasChanged(handleOf(this, UNWRAP_SHARED));
      return typeof changed === 'boolean' ? changed : raise(changed);
    },
    // indent(prefix?, options?) or indent(options).
    indent: function indent(prefix, options) {
      const handle = handleOf(this, UNWRAP_EXCLUSIVE);
      const optionsFirst = options === undefined && typeof prefix === 'object' && prefix !== null;
      const given = optionalText(optionsFirst ? undefined : prefix);
      done(native.indent(handle, given, excludedRanges(optionsFirst ? prefix : options), true));
      return this;
    },
    move: function move(start, end, index) {
      const handle = editedAnywhereOf(this);
      checkNumber(start, I64_EXPECTED);
      checkNumber(end, I64_EXPECTED);
      checkNumber(index, I64_EXPECTED);
      done(native.move(handle, start, end, index));
      return this;
    },
    replace: function replace(pattern, replacement) {
      return replaceCall(this, 'replace', pattern, replacement, false);
    },
    replaceAll: function replaceAll(pattern, replacement) {
      return replaceCall(this, 'replaceAll', pattern, replacement, true);
    },
    // The positions default as String.prototype.slice's: the original's start and end.
    slice: function slice(start, end) {
      const handle = handleOf(this, UNWRAP_SHARED);
      const from = start === undefined ? 0 : start;
      checkNumber(from, I64_EXPECTED);
      const to = end === undefined ? keptOf(this, UNWRAP_SHARED).length : end;
      checkNumber(to, I64_EXPECTED);
      return text(native.slice(handle, from, to));
    },
  });
}

module.exports = { defineUtf16Quillet, utf16Internals: (Quillet) => internals.get(Quillet) };
