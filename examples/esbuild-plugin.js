'use strict';
// An esbuild plugin that edits every JavaScript file it loads with Quillet (see edit-module.js).
// esbuild takes a loaded file's map only as the file's own `//# sourceMappingURL=` comment, so
// the plugin appends the map's data: URL, which esbuild chains into the bundle's map.
//
//   const quillet = require('./esbuild-plugin.js');
//   esbuild.build({ entryPoints: ['src/main.js'], bundle: true, sourcemap: true,
//     plugins: [quillet({ renames: { oldName: 'newName' } })] });
//
// Options: those of edit-module.js.
const fs = require('node:fs/promises');
const path = require('node:path');
const { editModule, mapOptions } = require('./edit-module.js');

function quilletEsbuildPlugin(options) {
  return {
    name: 'quillet',
    setup(build) {
      build.onLoad({ filter: /\.[cm]?js$/ }, async ({ path: file }) => {
        if (file.includes(`${path.sep}node_modules${path.sep}`)) return undefined;
        const q = editModule(await fs.readFile(file, 'utf8'), options);
        const url = q.generateMap(mapOptions(path.basename(file))).toUrl();
        return { contents: `${q}\n//# sourceMappingURL=${url}\n`, loader: 'js' };
      });
    },
  };
}

module.exports = quilletEsbuildPlugin;
