'use strict';
// Loads the native addon that `npm install` built with CMake.
const { Quillet } = require('./build/quillet.node');

module.exports = { Quillet, ByteOffsets: require('./lib/byte-offsets.js').ByteOffsets };
