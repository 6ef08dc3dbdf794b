'use strict';
// `quillet/utf16`: the class with positions as UTF-16 indices into the original string and
// `length()` in UTF-16 code units, from the build the package entry loaded, its Bundle, and the
// entry's composeMaps.
const { Utf16Quillet, Utf16Bundle, composeMaps } = require('./index.js');

module.exports = { Quillet: Utf16Quillet, Bundle: Utf16Bundle, composeMaps };
