'use strict';
// What a build tool does with Quillet: read a JavaScript file, remove its comments, rename a few
// identifiers, and write the result with a source map that leads back to the original.
//
//   node examples/rename.js [input.js]     (default: examples/fixture.js)
//
// Writes examples/out.js and examples/out.js.map, then shows how a few places of the output
// trace back through the map.
const fs = require('node:fs');
const path = require('node:path');
const acorn = require('acorn');
const { TraceMap, originalPositionFor } = require('@jridgewell/trace-mapping');
// Within this package its own name resolves to it, as it does in a project that installed it.
const { Quillet } = require('quillet/utf16');

const RENAMES = { greet: 'sayHello', greeting: 'text', visitorName: 'who' };

const input = path.resolve(process.argv[2] ?? path.join(__dirname, 'fixture.js'));
const outFile = path.join(__dirname, 'out.js');
const source = fs.readFileSync(input, 'utf8');

const tokens = [];
const comments = [];
acorn.parse(source, {
  ecmaVersion: 'latest',
  sourceType: 'module',
  locations: true,
  onToken: tokens,
  onComment: comments,
});

// acorn reports UTF-16 indices into the string, which quillet/utf16 takes as they are, in any
// order: here the comments go first, then the names.
const q = new Quillet(source);
for (const comment of comments) q.remove(comment.start, comment.end);
const renamed = tokens.filter((t) => t.type.label === 'name' && Object.hasOwn(RENAMES, t.value));
for (const name of renamed) {
  q.overwrite(name.start, name.end, RENAMES[name.value], { contentOnly: false });
}
q.append('\n//# sourceMappingURL=out.js.map\n');

const map = q.toSourcemapString({
  file: 'out.js',
  source: path.relative(__dirname, input),
  includeContent: true,
  hires: true,
});
fs.writeFileSync(outFile, q.toString());
fs.writeFileSync(`${outFile}.map`, map);
console.log(
  `${path.relative(process.cwd(), input)}: removed ${comments.length} comments, renamed ${renamed.length} identifiers`,
);
console.log(`wrote ${path.relative(process.cwd(), outFile)} and ${path.relative(process.cwd(), outFile)}.map\n`);

// Where a few names of the output lead back to: each new name once, and every name that stands
// after non-ASCII text on its line. Lines count from 1 and columns from 0 in UTF-16 code units,
// as every source-map consumer counts them.
const output = q.toString();
const outputLines = output.split('\n');
const sourceLines = source.split('\n');
const traced = new TraceMap(map);
const seen = new Set();
for (const token of acorn.tokenizer(output, { ecmaVersion: 'latest', sourceType: 'module', locations: true })) {
  if (token.type.label !== 'name') continue;
  const { line, column } = token.loc.start;
  const renamed = Object.values(RENAMES).includes(token.value);
  const afterNonAscii = /[^\x00-\x7f]/.test(outputLines[line - 1].slice(0, column));
  if (!(renamed && !seen.has(token.value)) && !afterNonAscii) continue;
  seen.add(token.value);
  const back = originalPositionFor(traced, { line, column });
  const there = sourceLines[back.line - 1].slice(back.column).match(/^[\w$]+/)[0];
  console.log(
    `out.js ${`${line}:${column}`.padEnd(6)} ${token.value.padEnd(10)} <- ${back.source} ${`${back.line}:${back.column}`.padEnd(6)} ${there}`,
  );
}
