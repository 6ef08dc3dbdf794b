'use strict';
// Failures of the JavaScript implementations (the model and the fast peer), shaped exactly like
// the ones the native module throws.
//
// Inside the engine a failure is an EngineError (a kind and an optional reason). The binding turns
// it into a plain Error with code "GenericFailure"; argument failures become plain Errors whose
// code names the Node-API status that refused the value.

// Kind texts, keyed by the engine's kind names.
const KIND_TEXTS = Object.freeze({
  RegexSyntax: 'Regex Syntax Error',
  RegexCompiledTooBig: 'Regex Compiled Too Big',
  RegexUnknown: 'Regex Unknown Error',
  OutOfRange: 'Quillet Out of Range Error',
  DoubleSplit: 'Quillet Double Split Error',
});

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
  return bindingError('GenericFailure', engineError.message());
}

module.exports = { KIND_TEXTS, REASONS, EngineError, bindingError, toBindingError };
