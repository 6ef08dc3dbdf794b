'use strict';
// A Vite plugin that edits every JavaScript module of the app with Quillet (see edit-module.js),
// before Vite's own transforms, in its builds and its dev server alike. Vite takes the map in
// decoded form as it is, with nothing to parse or decode.
//
//   // vite.config.js
//   import quillet from './vite-plugin.js';
//   export default { plugins: [quillet({ renames: { oldName: 'newName' } })] };
//
// Options: those of edit-module.js.
const path = require('node:path');
const { editModule, mapOptions } = require('./edit-module.js');

function quilletVitePlugin(options) {
  return {
    name: 'quillet',
    enforce: 'pre',
    transform(code, id) {
      // Vite adds queries to some ids (`?v=`, `?import`); the file is what comes before them.
      const file = id.split('?')[0];
      if (!/\.[cm]?js$/.test(file) || file.includes('/node_modules/')) return null;
      const q = editModule(code, options);
      return { code: q.toString(), map: q.generateDecodedMap(mapOptions(path.basename(file))) };
    },
  };
}

module.exports = quilletVitePlugin;
