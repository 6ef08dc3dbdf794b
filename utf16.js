'use strict';
// `quillet/utf16`: the class of the package entry with positions as UTF-16 indices into the
// original string and `length()` in UTF-16 code units.
const { utf16Class } = require('./lib/utf16.js');

module.exports = { Quillet: utf16Class(require('./index.js').Quillet) };
