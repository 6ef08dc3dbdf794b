'use strict';
// Reading of member arguments by the JavaScript implementations (the model and the fast peer), as
// strict as the native binding: a text must be a string, a flag a boolean, an index or position a
// number; nothing is coerced. Undefined and null both mean absent where a value may be absent.

const { bindingError } = require('./errors');

// The map options of a member called without them.
const DEFAULT_OPTIONS = Object.freeze({
  file: undefined,
  sourceRoot: undefined,
  source: undefined,
  includeContent: false,
  hires: false,
});

const INT64_MAX = 2n ** 63n - 1n;
const INT64_MIN = -(2n ** 63n);

const isAbsent = (value) => value === undefined || value === null;

// A string's UTF-8 bytes, whole (a U+0000 inside is kept); lone surrogates become U+FFFD.
function readText(value) {
  if (typeof value !== 'string') {
    throw bindingError('StringExpected', 'Failed to convert JavaScript value into a string');
  }
  return Buffer.from(value, 'utf8');
}

// The string as the native side sees it once converted (lone surrogates replaced).
function readTextAsString(value) {
  return readText(value).toString('utf8');
}

// An index: ToUint32 of a number (NaN and the infinities give 0, others wrap modulo 2^32).
function readU32(value) {
  if (typeof value !== 'number') {
    throw bindingError(
      'NumberExpected',
      'Failed to convert JavaScript value into an unsigned 32-bit integer',
    );
  }
  return value >>> 0;
}

// A position, as a BigInt: NaN and the infinities give 0, other numbers are truncated toward zero
// and saturate at the signed 64-bit range.
function readI64(value) {
  if (typeof value !== 'number') {
    throw bindingError(
      'NumberExpected',
      'Failed to convert JavaScript value into a signed 64-bit integer',
    );
  }
  if (!Number.isFinite(value)) return 0n;
  const truncated = BigInt(Math.trunc(value));
  if (truncated > INT64_MAX) return INT64_MAX;
  if (truncated < INT64_MIN) return INT64_MIN;
  return truncated;
}

// An ordinary property read, getters and inherited properties included; a primitive is read
// through its wrapper object. The host cannot make an object of undefined or null and throws
// its own TypeError, which is what the caller sees.
function getProperty(value, key) {
  if (isAbsent(value)) throw new TypeError('Cannot convert undefined or null to object');
  return Object(value)[key];
}

function getOptionalText(value, key) {
  const property = getProperty(value, key);
  return isAbsent(property) ? undefined : readTextAsString(property);
}

function getOptionalBoolean(value, key) {
  const property = getProperty(value, key);
  if (isAbsent(property)) return undefined;
  if (typeof property !== 'boolean') {
    throw bindingError('BooleanExpected', 'Failed to convert JavaScript value into a boolean');
  }
  return property;
}

function getRequiredBoolean(value, key) {
  const flag = getOptionalBoolean(value, key);
  if (flag === undefined) throw bindingError('InvalidArg', `Field ${key} should exist`);
  return flag;
}

// Keys are read in this order and the first failure stops the reading, so later getters never
// run.
function readSourceMapOptions(value) {
  if (isAbsent(value)) return DEFAULT_OPTIONS;
  const file = getOptionalText(value, 'file');
  const sourceRoot = getOptionalText(value, 'sourceRoot');
  const source = getOptionalText(value, 'source');
  const includeContent = getRequiredBoolean(value, 'includeContent');
  const hires = getRequiredBoolean(value, 'hires');
  return { file, sourceRoot, source, includeContent, hires };
}

// The argument's type is not examined first: `contentOnly` is read straight from it.
function readOverwriteOptions(value) {
  return { contentOnly: getRequiredBoolean(value, 'contentOnly') };
}

function readOptionalText(value) {
  return isAbsent(value) ? undefined : readTextAsString(value);
}

module.exports = {
  readText,
  readU32,
  readI64,
  readSourceMapOptions,
  readOverwriteOptions,
  readOptionalText,
};
