'use strict';
// Reading of member arguments by the JavaScript implementations (the model and the fast peer):
// the class's own checks (a text must be a string, a flag a boolean, an index or position a
// number; nothing is coerced; undefined and null both mean absent where a value may be absent),
// then the conversions the native side makes of what passed them.

const { argumentRules } = require('../../lib/quillet.js');

const { checkNumber, checkText, optionalText, requiredFlag, messages } = argumentRules;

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
  checkText(value);
  return Buffer.from(value, 'utf8');
}

// The string as the native side sees it once converted (lone surrogates replaced).
function readTextAsString(value) {
  return readText(value).toString('utf8');
}

// An index: ToUint32 of a number (NaN and the infinities give 0, others wrap modulo 2^32).
function readU32(value) {
  checkNumber(value, messages.U32_EXPECTED);
  return value >>> 0;
}

// A position, as a BigInt: NaN and the infinities give 0, other numbers are truncated toward zero
// and saturate at the signed 64-bit range.
function readI64(value) {
  checkNumber(value, messages.I64_EXPECTED);
  if (!Number.isFinite(value)) return 0n;
  const truncated = BigInt(Math.trunc(value));
  if (truncated > INT64_MAX) return INT64_MAX;
  if (truncated < INT64_MIN) return INT64_MIN;
  return truncated;
}

// The strings as the native side sees them once converted (lone surrogates replaced).
function asConverted(text) {
  return text === undefined ? undefined : readTextAsString(text);
}

// Keys are read in this order and the first failure stops the reading, so later getters never
// run; a primitive is read through its wrapper object.
function readSourceMapOptions(value) {
  if (isAbsent(value)) return DEFAULT_OPTIONS;
  const file = asConverted(optionalText(value.file));
  const sourceRoot = asConverted(optionalText(value.sourceRoot));
  const source = asConverted(optionalText(value.source));
  const includeContent = requiredFlag(value, 'includeContent');
  const hires = requiredFlag(value, 'hires');
  return { file, sourceRoot, source, includeContent, hires };
}

// The argument's type is not examined first: `contentOnly` is read straight from it, and the host
// cannot make an object of undefined or null, which it refuses with its own TypeError.
function readOverwriteOptions(value) {
  if (isAbsent(value)) throw new TypeError('Cannot convert undefined or null to object');
  return { contentOnly: requiredFlag(value, 'contentOnly') };
}

function readOptionalText(value) {
  return asConverted(optionalText(value));
}

module.exports = {
  readText,
  readU32,
  readI64,
  readSourceMapOptions,
  readOverwriteOptions,
  readOptionalText,
};
