'use strict';
// The edit the bundler plugin examples make to every JavaScript module: rename identifiers, drop
// `console.*(...)` statements and put a banner comment on top. Each plugin hands the edited
// object's text and map to its bundler in the form that bundler takes.
//
// Options: `renames` (old name to new name), `dropConsole` (default true), `banner` (a comment
// text, default none).
//
// acorn reports UTF-16 indices, which quillet/utf16 takes as they are, in whatever order the
// edits come. A rename stores the old name in the map's `names`, which debuggers show.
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

// The module `code`, edited: a Quillet whose toString() is the new code.
function editModule(code, { renames = {}, dropConsole = true, banner = null } = {}) {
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
    q.overwrite(token.start, token.end, renames[token.value], { storeName: true });
  }
  if (banner !== null) q.prepend(`/* ${banner} */\n`);
  return q;
}

// The map options every plugin passes: the module's file name as the source, its text included,
// and a segment at every token, so that stack traces and breakpoints land on the exact place.
const mapOptions = (source) => ({ source, includeContent: true, hires: 'boundary' });

module.exports = { editModule, mapOptions };
