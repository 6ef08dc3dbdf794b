'use strict';
// A plain JavaScript model of the native `Quillet` class: the same members, results and
// exceptions, written for clarity rather than speed. It holds no chunks: the state is an
// EditedText (edited_text.js), the original with what the edits attached at each position, and
// every result is derived from that state directly.
//
// Each member first checks its receiver, then reads its arguments in position order, then runs
// the edit; the first failure ends the call before anything changes.
//
// The files, one concern each: edited_text.js the state and the edits by position (inserts,
// overwrite, remove); trims.js the trims over the rendered pieces; trim_pattern.js what a trim
// pattern removes; source_map.js the map's segments and its JSON texts; text.js helpers over
// UTF-8 texts. To add a member:
// 1. Read its arguments with test/support/arguments.js (add the reader there, where the native
//    binding's rule lives, if none fits).
// 2. Put the edit in the file of its concern, or a new file for a new concern, as a function of
//    an EditedText that throws EngineError (test/support/errors.js) before it changes anything,
//    and keeps the invariants at the top of edited_text.js; read results from `pieces()`.
// 3. Add it to METHODS below, in the byte order of the names, and its argument kinds to
//    test/support/members.js, so the differential test calls it; pin its behaviour in
//    quillet.test.js; a new kind of argument needs its generator in the differential test

const {
  readI64,
  readOptionalText,
  readOverwriteOptions,
  readSourceMapOptions,
  readText,
  readU32,
} = require('../support/arguments');
const { EditedText } = require('./edited_text');
const { trimEnd, trimStart } = require('./trims');
const { EngineError, bindingError, toBindingError } = require('../support/errors');
const { messages } = require('../../lib/quillet.js').argumentRules;
const { decodedMapJson, generateDecodedMap, sourceMapJson, sourceMapUrl } = require('./source_map');
const { DEFAULT_PATTERN, LINE_FEED_PATTERN, TrimPattern } = require('./trim_pattern');

const editedTexts = new WeakMap();

// Every member checks its receiver before anything else: an object that is not one of ours
// fails with a message that says whether the member changes the object (exclusive) or only reads
// it (shared).
function unwrap(receiver, message) {
  const edited = editedTexts.get(receiver);
  if (edited !== undefined) return edited;
  throw bindingError('InvalidArg', message);
}

const exclusive = (receiver) => unwrap(receiver, messages.UNWRAP_EXCLUSIVE);
const shared = (receiver) => unwrap(receiver, messages.UNWRAP_SHARED);

function runEngine(operation) {
  try {
    return operation();
  } catch (error) {
    if (error instanceof EngineError) throw toBindingError(error);
    throw error;
  }
}

const trimPattern = (source) => new TrimPattern(source === undefined ? DEFAULT_PATTERN : source);

// A plain function rather than a class, so that a call without `new` reaches the same refusal as
// the native constructor instead of the language's own TypeError.
function Quillet(text) {
  if (new.target === undefined) {
    throw bindingError('InvalidArg', messages.WITHOUT_NEW);
  }
  editedTexts.set(this, new EditedText(readText(text)));
}

// In the byte order of their names, as the native class defines them. Function expressions, not
// method shorthands: like the native methods they can be called with `new` (and then refuse the
// fresh receiver).
const METHODS = {
  append: function (content) {
    const edited = exclusive(this);
    edited.append(readText(content));
    return this;
  },
  appendLeft: function (index, content) {
    const edited = exclusive(this);
    const offset = readU32(index);
    const text = readText(content);
    runEngine(() => edited.appendLeft(offset, text));
    return this;
  },
  appendRight: function (index, content) {
    const edited = exclusive(this);
    const offset = readU32(index);
    const text = readText(content);
    runEngine(() => edited.appendRight(offset, text));
    return this;
  },
  generateDecodedMap: function (options) {
    const edited = shared(this);
    return decodedMapJson(generateDecodedMap(edited, readSourceMapOptions(options)));
  },
  generateMap: function () {
    shared(this);
    return undefined;
  },
  isEmpty: function () {
    return shared(this).isEmpty();
  },
  length: function () {
    return shared(this).length();
  },
  overwrite: function (start, end, content, options) {
    const edited = exclusive(this);
    const from = readI64(start);
    const to = readI64(end);
    const text = readText(content);
    const { contentOnly } = readOverwriteOptions(options);
    runEngine(() => edited.overwrite(from, to, text, contentOnly));
    return this;
  },
  prepend: function (content) {
    const edited = exclusive(this);
    edited.prepend(readText(content));
    return this;
  },
  prependLeft: function (index, content) {
    const edited = exclusive(this);
    const offset = readU32(index);
    const text = readText(content);
    runEngine(() => edited.prependLeft(offset, text));
    return this;
  },
  prependRight: function (index, content) {
    const edited = exclusive(this);
    const offset = readU32(index);
    const text = readText(content);
    runEngine(() => edited.prependRight(offset, text));
    return this;
  },
  remove: function (start, end) {
    const edited = exclusive(this);
    const from = readI64(start);
    const to = readI64(end);
    runEngine(() => edited.remove(from, to));
    return this;
  },
  toSourcemapString: function (options) {
    const edited = shared(this);
    return sourceMapJson(generateDecodedMap(edited, readSourceMapOptions(options)));
  },
  toSourcemapUrl: function (options) {
    const edited = shared(this);
    return sourceMapUrl(sourceMapJson(generateDecodedMap(edited, readSourceMapOptions(options))));
  },
  toString: function () {
    return shared(this).render().toString('utf8');
  },
  trim: function (pattern) {
    const edited = exclusive(this);
    const compiled = trimPattern(readOptionalText(pattern));
    runEngine(() => {
      trimStart(edited, compiled);
      trimEnd(edited, compiled);
    });
    return this;
  },
  trimEnd: function (pattern) {
    const edited = exclusive(this);
    const compiled = trimPattern(readOptionalText(pattern));
    runEngine(() => trimEnd(edited, compiled));
    return this;
  },
  trimLines: function () {
    const edited = exclusive(this);
    const compiled = new TrimPattern(LINE_FEED_PATTERN);
    runEngine(() => {
      trimStart(edited, compiled);
      trimEnd(edited, compiled);
    });
    return this;
  },
  trimStart: function (pattern) {
    const edited = exclusive(this);
    const compiled = trimPattern(readOptionalText(pattern));
    runEngine(() => trimStart(edited, compiled));
    return this;
  },
};

// Native functions report no declared parameters; the methods are neither writable, nor
// enumerable, nor configurable.
Object.defineProperty(Quillet, 'length', { value: 0 });
for (const [name, method] of Object.entries(METHODS)) {
  Object.defineProperty(method, 'length', { value: 0 });
  Object.defineProperty(Quillet.prototype, name, {
    value: method,
    writable: false,
    enumerable: false,
    configurable: false,
  });
}

module.exports = { Quillet };
