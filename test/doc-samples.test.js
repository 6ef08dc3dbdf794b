'use strict';
// Every `js` code block of README.md and docs/ runs here, against this package, and every result
// a block states in a comment after an expression (`q.toString(); // 'text'`, a number, a boolean,
// or `// Error: code 'StringExpected'`) is compared with what the expression gives. A page that
// drifts from the module fails here instead of misleading its reader.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const acorn = require('acorn');

const root = path.resolve(__dirname, '..');
const pages = [
  'README.md',
  ...fs
    .readdirSync(path.join(root, 'docs'))
    .filter((name) => name.endsWith('.md'))
    .map((name) => `docs/${name}`),
];

// The `js` blocks of a markdown text, each with the line its code starts on.
function jsBlocks(markdown) {
  return [...markdown.matchAll(/^```js\n([\s\S]*?)^```$/gm)].map((match) => ({
    code: match[1],
    line: markdown.slice(0, match.index).split('\n').length + 1,
  }));
}

// What a comment states: a thrown error's code, a value, or nothing (prose). A comment line that
// starts with more than one space continues the comment above it.
function statedResult(text) {
  const error = /^\s*Error: code '(\w+)'/.exec(text);
  if (error) return { throws: error[1] };
  const [token] = acorn.tokenizer(text, { ecmaVersion: 'latest' });
  if (!token) return undefined;
  const { label } = token.type;
  if (label === 'string' || label === 'num') return { value: token.value };
  if (label === 'true' || label === 'false' || label === 'null') return { value: JSON.parse(label) };
  return undefined;
}

// The comments of a block joined with their continuation lines, each with the offset it starts at.
function statements(code) {
  const comments = [];
  acorn.parse(code, {
    ecmaVersion: 'latest',
    sourceType: 'script',
    allowReturnOutsideFunction: true,
    onComment: comments,
  });
  const joined = [];
  for (const comment of comments) {
    const last = joined.at(-1);
    if (
      comment.type === 'Line' &&
      last &&
      /^ {2,}/.test(comment.value) &&
      /^\s*$/.test(code.slice(last.end, comment.start).replace(/\n/, ''))
    ) {
      last.text += comment.value.trimStart();
      last.end = comment.end;
    } else if (comment.type === 'Line') {
      joined.push({ text: comment.value, start: comment.start, end: comment.end });
    }
  }
  return joined;
}

// Every expression statement of a parsed program, at any depth.
function expressionStatements(node, found = []) {
  if (node && typeof node.type === 'string' && node.type === 'ExpressionStatement') found.push(node);
  for (const value of Object.values(node ?? {})) {
    if (Array.isArray(value)) value.forEach((child) => expressionStatements(child, found));
    else if (value && typeof value.type === 'string') expressionStatements(value, found);
  }
  return found;
}

// The block's code with each expression whose result a comment states wrapped in a check that
// names the statement's line (the block's first being `firstLine`), and the number of checks made.
function instrument(code, firstLine = 1) {
  const program = acorn.parse(code, { ecmaVersion: 'latest', sourceType: 'script', allowReturnOutsideFunction: true });
  const candidates = expressionStatements(program);
  const edits = [];
  for (const comment of statements(code)) {
    const stated = statedResult(comment.text);
    if (!stated) continue;
    // The statement the comment follows: the last one that ends before it, on its line or on the
    // line above.
    const statement = candidates.filter((node) => node.end <= comment.start).at(-1);
    assert.ok(
      statement && !/\S/.test(code.slice(statement.end, comment.start)),
      `the stated result ${comment.text.trim()} follows no expression`,
    );
    const line = firstLine + code.slice(0, statement.start).split('\n').length - 1;
    const expression = code.slice(statement.expression.start, statement.expression.end);
    edits.push({
      start: statement.expression.start,
      end: statement.expression.end,
      text: `check(() => (${expression}), ${JSON.stringify(stated)}, ${line})`,
    });
  }
  let result = code;
  for (const edit of edits.sort((a, b) => b.start - a.start))
    result = result.slice(0, edit.start) + edit.text + result.slice(edit.end);
  return { code: result, checks: edits.length };
}

function check(run, stated, line) {
  if (stated.throws) {
    assert.throws(run, (error) => error.code === stated.throws, `line ${line}: throws with code ${stated.throws}`);
  } else {
    assert.deepEqual(run(), stated.value, `line ${line}: the stated result`);
  }
}

// `require('quillet')` in a sample is this package.
function sampleRequire(name) {
  return require(name === 'quillet' ? root : require.resolve(name, { paths: [root] }));
}

test('a stated result is read from its comment, and prose is not one', () => {
  const cases = [
    [" 'a312654 b'", { value: 'a312654 b' }],
    [' 2 (bytes), while e.toString().length is 1', { value: 2 }],
    [' 6: é is 2 bytes', { value: 6 }],
    [' true', { value: true }],
    [" Error: code 'StringExpected'", { throws: 'StringExpected' }],
    [" or: import { Quillet } from 'quillet';", undefined],
    [' any order works', undefined],
  ];
  for (const [text, expected] of cases) assert.deepEqual(statedResult(text), expected, text);
});

test('a stated result across comment lines and after a chain of lines is checked', () => {
  const { code, checks } = instrument(
    [
      "const s = 'a'",
      '  .repeat(2); // prose',
      "s.concat('b',",
      "  'c');",
      "// 'aa",
      "//   bc'",
      's.length; // 3',
    ].join('\n'),
  );
  assert.equal(checks, 2);
  assert.throws(() => new Function('check', code)(check), /line 7/);
});

// The README's first example is the one users copy: the map it asks for must lead a stack trace
// (`node --enable-source-maps`) to the column that threw, after an edit on the same line too,
// which a map of one segment per line and edit leads to the end of the edit instead.
test("the README's first example asks for a map that leads stack traces to the throw", () => {
  const { TraceMap, originalPositionFor } = require('@jridgewell/trace-mapping');
  const [first] = jsBlocks(fs.readFileSync(path.join(root, 'README.md'), 'utf8'));
  const options = /toSourcemapString\((\{[^}]*\})\)/.exec(first.code)?.[1];
  assert.ok(options, `the README's first block, from line ${first.line}, makes no map with options`);
  const { Quillet } = require(root);
  const original = 'const answer = 42; throw new Error();';
  const q = new Quillet(original).overwrite(6, 12, 'result', { contentOnly: false });
  const map = new TraceMap(q.toSourcemapString(new Function(`return ${options}`)()));
  const { line, column } = originalPositionFor(map, { line: 1, column: q.toString().indexOf('new Error') });
  assert.deepEqual({ line, column }, { line: 1, column: original.indexOf('new Error') }, `with ${options}`);
});

for (const page of pages) {
  const blocks = jsBlocks(fs.readFileSync(path.join(root, page), 'utf8'));
  if (blocks.length === 0) continue;
  test(`the code samples of ${page} give the results they state`, () => {
    for (const { code, line } of blocks) {
      const { code: checked } = instrument(code, line);
      const { Quillet, ByteOffsets } = require(root);
      try {
        new Function('require', 'check', 'Quillet', 'ByteOffsets', `{\n${checked}\n}`)(
          sampleRequire,
          check,
          Quillet,
          ByteOffsets,
        );
      } catch (error) {
        error.message = `${page}, the block from line ${line}: ${error.message}`;
        throw error;
      }
    }
  });
}
