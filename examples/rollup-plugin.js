'use strict';
// A Rollup plugin that edits every JavaScript module with Quillet: it renames identifiers, drops
// `console.*(...)` statements and puts a banner comment on top, and hands Rollup the edited code
// with its source map, which Rollup chains into the bundle's map.
//
//   const quillet = require('./rollup-plugin.js');
//   rollup({ input: 'src/main.js', plugins: [quillet({ renames: { oldName: 'newName' } })] });
//
// Options: `renames` (old name to new name), `dropConsole` (default true), `banner` (a comment
// text, default none).
//
// acorn reports UTF-16 indices, which quillet/utf16 takes as they are, in whatever order the
// edits come.
const path = require('node:path');
const acorn = require('acorn');
// Within this package its own name resolves to it, as it does in a project that installed it.
const { Quillet } = require('quillet/utf16');

// Every AST node below `node`, parents before children.
function* nodesOf(node) {
  yield node;
  for (const value of Object.values(node)) {
    for (const child of [value].flat()) {
      if (child !== null && typeof child === 'object' && typeof child.type === 'string') yield* nodesOf(child);
    }
  }
}

const isConsoleCall = (node) =>
  node.type === 'ExpressionStatement' &&
  node.expression.type === 'CallExpression' &&
  node.expression.callee.type === 'MemberExpression' &&
  node.expression.callee.object.type === 'Identifier' &&
  node.expression.callee.object.name === 'console';

function quilletPlugin({ renames = {}, dropConsole = true, banner = null } = {}) {
  return {
    name: 'quillet',
    transform(code, id) {
      if (!/\.[cm]?js$/.test(id)) return null;
      const tokens = [];
      const ast = acorn.parse(code, { ecmaVersion: 'latest', sourceType: 'module', onToken: tokens });
      const q = new Quillet(code);
      const removed = [];
      if (dropConsole) {
        for (const node of nodesOf(ast)) {
          if (!isConsoleCall(node)) continue;
          q.remove(node.start, node.end);
          removed.push(node);
        }
      }
      for (const token of tokens) {
        if (token.type.label !== 'name' || !Object.hasOwn(renames, token.value)) continue;
        // A name inside a removed statement went with it.
        if (removed.some((node) => node.start <= token.start && token.end <= node.end)) continue;
        q.overwrite(token.start, token.end, renames[token.value], { contentOnly: false });
      }
      if (banner !== null) q.prepend(`/* ${banner} */\n`);
      // The map's source is the module's file name; Rollup reads it relative to the module.
      const map = q.toSourcemapString({ source: path.basename(id), includeContent: true, hires: true });
      return { code: q.toString(), map };
    },
  };
}

module.exports = quilletPlugin;
