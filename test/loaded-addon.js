'use strict';
// The file of the addon that the package entry loaded, for tests that look at the addon itself;
// undefined when it loaded the WebAssembly build.
const path = require('node:path');

const root = path.resolve(__dirname, '..');
const { loaded } = require(root);

const files = {
  'source build': path.join(root, 'build', 'quillet.node'),
  wasm: undefined,
};

function file() {
  if (Object.hasOwn(files, loaded)) return files[loaded];
  if (loaded.startsWith('@quillet/')) return require.resolve(`${loaded}/quillet.node`, { paths: [root] });
  return path.join(root, 'prebuilds', loaded.replace(/^prebuild /, ''), 'quillet.node');
}

module.exports = file();
