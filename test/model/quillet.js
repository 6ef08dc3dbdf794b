'use strict';
// A plain JavaScript model of the native `Quillet` class: the same members, results and
// exceptions, written for clarity rather than speed.
//
// Each member first checks its receiver, then reads its arguments in position order, then runs
// the engine; the first failure ends the call before anything changes.

const {
  readI64,
  readOptionalText,
  readOverwriteOptions,
  readSourceMapOptions,
  readText,
  readU32,
} = require('../support/arguments');
const { Engine } = require('./engine');
const { EngineError, bindingError, toBindingError } = require('../support/errors');
const { messages } = require('../../lib/quillet.js').argumentRules;
const { decodedMapJson, generateDecodedMap, sourceMapJson, sourceMapUrl } = require('./source_map');
const { DEFAULT_PATTERN, LINE_FEED_PATTERN, TrimPattern } = require('./trim_pattern');

const engines = new WeakMap();

// Every member checks its receiver before anything else: an object that is not one of ours
// fails with a message that says whether the member changes the object (exclusive) or only reads
// it (shared).
function unwrap(receiver, message) {
  const engine = engines.get(receiver);
  if (engine !== undefined) return engine;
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
  engines.set(this, new Engine(readText(text)));
}

// In the byte order of their names, as the native class defines them. Function expressions, not
// method shorthands: like the native methods they can be called with `new` (and then refuse the
// fresh receiver).
const METHODS = {
  append: function (content) {
    const engine = exclusive(this);
    engine.append(readText(content));
    return this;
  },
  appendLeft: function (index, content) {
    const engine = exclusive(this);
    const offset = readU32(index);
    const text = readText(content);
    runEngine(() => engine.appendLeft(offset, text));
    return this;
  },
  appendRight: function (index, content) {
    const engine = exclusive(this);
    const offset = readU32(index);
    const text = readText(content);
    runEngine(() => engine.appendRight(offset, text));
    return this;
  },
  generateDecodedMap: function (options) {
    const engine = shared(this);
    return decodedMapJson(generateDecodedMap(engine, readSourceMapOptions(options)));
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
    const engine = exclusive(this);
    const from = readI64(start);
    const to = readI64(end);
    const text = readText(content);
    const { contentOnly } = readOverwriteOptions(options);
    runEngine(() => engine.overwrite(from, to, text, contentOnly));
    return this;
  },
  prepend: function (content) {
    const engine = exclusive(this);
    engine.prepend(readText(content));
    return this;
  },
  prependLeft: function (index, content) {
    const engine = exclusive(this);
    const offset = readU32(index);
    const text = readText(content);
    runEngine(() => engine.prependLeft(offset, text));
    return this;
  },
  prependRight: function (index, content) {
    const engine = exclusive(this);
    const offset = readU32(index);
    const text = readText(content);
    runEngine(() => engine.prependRight(offset, text));
    return this;
  },
  remove: function (start, end) {
    const engine = exclusive(this);
    const from = readI64(start);
    const to = readI64(end);
    runEngine(() => engine.remove(from, to));
    return this;
  },
  toSourcemapString: function (options) {
    const engine = shared(this);
    return sourceMapJson(generateDecodedMap(engine, readSourceMapOptions(options)));
  },
  toSourcemapUrl: function (options) {
    const engine = shared(this);
    return sourceMapUrl(sourceMapJson(generateDecodedMap(engine, readSourceMapOptions(options))));
  },
  toString: function () {
    return shared(this)
      .render()
      .toString('utf8');
  },
  trim: function (pattern) {
    const engine = exclusive(this);
    const compiled = trimPattern(readOptionalText(pattern));
    runEngine(() => {
      engine.trimStart(compiled);
      engine.trimEnd(compiled);
    });
    return this;
  },
  trimEnd: function (pattern) {
    const engine = exclusive(this);
    const compiled = trimPattern(readOptionalText(pattern));
    runEngine(() => engine.trimEnd(compiled));
    return this;
  },
  trimLines: function () {
    const engine = exclusive(this);
    const compiled = new TrimPattern(LINE_FEED_PATTERN);
    runEngine(() => {
      engine.trimStart(compiled);
      engine.trimEnd(compiled);
    });
    return this;
  },
  trimStart: function (pattern) {
    const engine = exclusive(this);
    const compiled = trimPattern(readOptionalText(pattern));
    runEngine(() => engine.trimStart(compiled));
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
