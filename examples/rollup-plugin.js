'use strict';
// A Rollup plugin that edits every JavaScript module with Quillet (see edit-module.js) and hands
// Rollup the edited code with its map object, which Rollup chains into the bundle's map.
//
//   const quillet = require('./rollup-plugin.js');
//   rollup({ input: 'src/main.js', plugins: [quillet({ renames: { oldName: 'newName' } })] });
//
// Options: those of edit-module.js.
const path = require('node:path');
const { editModule, mapOptions } = require('./edit-module.js');

function quilletPlugin(options) {
  return {
    name: 'quillet',
    transform(code, id) {
      if (!/\.[cm]?js$/.test(id)) return null;
      const q = editModule(code, options);
      // The map's source is the module's file name; Rollup reads it relative to the module.
      return { code: q.toString(), map: q.generateMap(mapOptions(path.basename(id))) };
    },
  };
}

module.exports = quilletPlugin;
