'use strict';
// Failures of the JavaScript implementations (the model and the fast peer), shaped exactly like
// the ones the native module throws.
//
// Inside the engine a failure is an EngineError (a kind and an optional reason). The binding turns
// it into a plain Error with code "GenericFailure" and the kind's name as `kind`; argument
// failures become plain Errors whose code names the Node-API status that refused the value.
// Kind texts, keyed by the engine's kind names.
const KIND_TEXTS = Object.freeze({
  RegexSyntax: 'Regex Syntax Error',
  RegexCompiledTooBig: 'Regex Compiled Too Big',
  RegexUnknown: 'Regex Unknown Error',
  OutOfRange: 'Quillet Out of Range Error',
  DoubleSplit: 'Quillet Double Split Error',
  SurrogateSplit: 'Quillet Surrogate Split Error',
  InvalidMap: 'Invalid Source Map Error',
  InsideEdited: 'Quillet Inside Edited Error',
});

// The names callers tell the kinds by (an Error's `kind`), keyed by the engine's kind names.
// test/docs-errors.test.js checks them against the engine's own table where its sources are.
const KIND_NAMES = Object.freeze({
  RegexSyntax: 'Pattern',
  RegexCompiledTooBig: 'TooBig',
  RegexUnknown: 'Pattern',
  OutOfRange: 'OutOfRange',
  DoubleSplit: 'DoubleSplit',
  SurrogateSplit: 'SurrogateSplit',
  InvalidMap: 'InvalidMap',
  InsideEdited: 'InsideEdited',
});

// The code of the UTF-16 class's failures of the kind named `name`: QUILLET_OUT_OF_RANGE for
// OutOfRange.
function utf16Code(name) {
  return `QUILLET${name.replace(/[A-Z]/g, (capital) => `_${capital}`).toUpperCase()}`;
}

const REASONS = Object.freeze({
  indexOutOfRange: 'index out of range',
  insideCharacter: 'index is inside a multi-byte character',
  sameStartAndEnd:
    'Start and end should not be the same. Please consider using `append_(left|right)` or ' +
    '`prepend_(left|right)` instead',
  startAfterEnd: 'Start must be greater than end.',
});

class EngineError {
  constructor(kind, reason) {
    if (!(kind in KIND_TEXTS)) throw new Error(`unknown error kind ${kind}`);
    this.kind = kind;
    this.reason = reason;
  }

  message() {
    const text = '[quillet] ' + KIND_TEXTS[this.kind];
    return this.reason === undefined ? text : text + ', ' + this.reason;
  }
}

// The exception the binding throws: a plain Error with an own `code` property, made as the
// class makes it.
const { bindingError } = require('../../lib/quillet.js').argumentRules;

function toBindingError(engineError) {
  const error = bindingError('GenericFailure', engineError.message());
  error.kind = KIND_NAMES[engineError.kind];
  return error;
}

const INSIDE_CHARACTER = new EngineError('OutOfRange', REASONS.insideCharacter).message();

// The failure the UTF-16 class gives where the byte class, at the converted offsets, gives
// `expected` (an outcome's error), given the one it gave, `seen`: for an engine failure, the same
// kind but a split pair's, which has its own; the code of that kind; and a message of the UTF-16
// class's own, which must start with the call to member `name`. Other failures are the same.
function utf16Failure(expected, seen, name) {
  if (expected?.code !== 'GenericFailure') return expected;
  const kind = expected.message === INSIDE_CHARACTER ? 'SurrogateSplit' : expected.kind;
  const message = seen?.message.startsWith(`${name}(`) ? seen.message : `a message that starts with ${name}(`;
  return { ...expected, kind, code: utf16Code(kind), message };
}

module.exports = {
  KIND_NAMES,
  utf16Failure,
  KIND_TEXTS,
  REASONS,
  EngineError,
  bindingError,
  toBindingError,
  utf16Code,
};
