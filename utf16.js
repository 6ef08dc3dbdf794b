'use strict';
// `quillet/utf16`: the class of the package entry with positions as UTF-16 indices into the
// original string and `length()` in UTF-16 code units, and the entry's composeMaps.
const { utf16Class } = require('./lib/utf16.js');

const { Quillet, composeMaps } = require('./index.js');

module.exports = { Quillet: utf16Class(Quillet), composeMaps };
