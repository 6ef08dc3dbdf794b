'use strict';
// The file of the addon that the package entry loaded, for tests that look at the addon itself.
const path = require('node:path');

const root = path.resolve(__dirname, '..');
const { loaded } = require(root);

module.exports = loaded === 'source build'
  ? path.join(root, 'build', 'quillet.node')
  : path.join(root, 'prebuilds', loaded.replace(/^prebuild /, ''), 'quillet.node');
