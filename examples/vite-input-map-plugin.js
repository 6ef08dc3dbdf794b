'use strict';
// A Vite plugin that edits JavaScript an earlier tool compiled (tsc, Babel, a code generator) and
// left beside its map: it loads the file, renames identifiers, and hands Vite the edit's map
// composed through the file's own map (the `inputMap` option), so that the bundle's map leads
// back to the first sources (the .ts files) rather than to the compiled JavaScript. It works in
// the `load` hook: the map a `load` hook returns is the one Vite and Rollup chain every later
// transform's map onto, while a transform's map is always read as a map of the module's loaded
// code.
//
//   // vite.config.js
//   import quillet from './vite-input-map-plugin.js';
//   export default { plugins: [quillet({ renames: { oldName: 'newName' } })], build: { sourcemap: true } };
//
// Options: `renames` (old name to new name).
//
// The file's map is the one its `//# sourceMappingURL=` comment names, a file beside it; a file
// without one is edited and mapped to itself.
const fs = require('node:fs');
const path = require('node:path');
const acorn = require('acorn');
// Within this package its own name resolves to it, as it does in a project that installed it.
const { Quillet } = require('quillet/utf16');

const MAP_COMMENT = /\/\/# sourceMappingURL=(\S+)\s*$/;

function quilletVitePlugin({ renames = {} } = {}) {
  return {
    name: 'quillet-input-map',
    load(id) {
      if (!/\.[cm]?js$/.test(id) || !fs.existsSync(id)) return null;
      const code = fs.readFileSync(id, 'utf8');
      const q = new Quillet(code);
      const comment = MAP_COMMENT.exec(code);
      // The comment names a map of the file as it was handed over; it is dropped from the output.
      if (comment) q.remove(comment.index, code.length);
      for (const token of acorn.tokenizer(code, { ecmaVersion: 'latest', sourceType: 'module' })) {
        if (token.type.label === 'name' && Object.hasOwn(renames, token.value)) {
          q.overwrite(token.start, token.end, renames[token.value], { contentOnly: false });
        }
      }
      // With an input map, the edit's map is composed through it, and leads to its sources.
      const inputMap = comment ? fs.readFileSync(path.resolve(path.dirname(id), comment[1]), 'utf8') : undefined;
      const map = q.toSourcemapString({ source: path.basename(id), includeContent: true, hires: true, inputMap });
      return { code: q.toString(), map };
    },
  };
}

module.exports = quilletVitePlugin;
