'use strict';
// Failures thrown exactly as the native class throws them: an engine failure is an Error with
// code "GenericFailure" and the kind's text; a refused argument names the Node-API status.

const { EngineError, REASONS, bindingError, toBindingError } = require('../../../test/support/errors');

function fail(kind, reason) {
  throw toBindingError(new EngineError(kind, reason));
}

module.exports = { REASONS, bindingError, fail };
