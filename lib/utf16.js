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
  I64_EXPECTED,
  U32_EXPECTED,
  UNWRAP_EXCLUSIVE,
  UNWRAP_SHARED,
  WITHOUT_NEW,
  bindingError,
  checkNumber,
  checkText,
  contentOnly,
  defineMethods,
  done,
  instanceFields,
  mapCall,
  optionalText,
  raise,
  refuseCloning,
  text,
} = require('./quillet.js').shared;

function defineUtf16Quillet(native) {
  const { attach, handleOf, keptOf } = instanceFields();

  function Quillet(original) {
    if (new.target === undefined) raise(bindingError('InvalidArg', WITHOUT_NEW));
    checkText(original);
    const handle = native.create(original);
    if (handle instanceof Error) raise(handle);
    attach(this, handle, original);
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

module.exports = { defineUtf16Quillet };
