'use strict';
// trim() on a 1 MB text that is blank but for one character in the middle, cut into 1,000
// chunks: the walk crosses about 500 chunks from each side and tests every character. The
// default pattern uses a direct test; a custom one goes through the compiled pattern (in the
// fast JavaScript peer, a RegExp with the `u` flag per character). Then the cost of compiling a
// pattern, once per call.
const assert = require('node:assert/strict');
const { Quillet } = require('..');
const { Quillet: FastPeer } = require('./peers/fast/quillet');
const { measure } = require('./harness');

const SIZE = 1 << 20;
const CHUNKS = 1000;
const text = ' \t'.repeat(SIZE / 4) + 'x' + ' \n'.repeat(SIZE / 4);
const PATTERNS = [
  ['default pattern', undefined],
  ['custom pattern, a bracket class', '[ \\t\\n]'],
  ['custom pattern, an alternation', '\\s|,'],
];

function chunked(Class) {
  const q = new Class(text);
  for (let i = 1; i < CHUNKS; i++) q.appendLeft(Math.floor((i * text.length) / CHUNKS), '');
  return q;
}

async function main() {
  console.log(`\n## Trim (${text.length} bytes in ${CHUNKS} chunks)`);
  const tasks = PATTERNS.flatMap(([what, pattern]) => [
    { name: `fast peer trim() ${what}`, run: () => chunked(FastPeer).trim(pattern) },
    {
      name: `trim() ${what}`,
      run: () => chunked(Quillet).trim(pattern).toString(),
      baseline: `fast peer trim() ${what}`,
    },
  ]);
  const { results } = await measure('trim()', [
    ...tasks,
    { name: 'splitting alone (no trim)', run: () => chunked(Quillet) },
  ]);
  for (const [what] of PATTERNS) {
    const [peer, native] = [`fast peer trim() ${what}`, `trim() ${what}`].map((name) => results.get(name).toString());
    assert.equal(peer, native, `native and fast peer trims differ, ${what}`);
  }
  // A pattern that takes long to compile, on a text where both ends need it: trim compiles it
  // once for both, so it should cost what trimStart costs, the floor.
  const slow = '(?i)\\pL{500}';
  await measure(`a pattern slow to compile, ${slow}`, [
    { name: 'trimStart(), one end (floor)', run: () => new Quillet(' x ').trimStart(slow), runs: 5 },
    {
      name: 'trim(), both ends',
      run: () => new Quillet(' x ').trim(slow),
      runs: 5,
      baseline: 'trimStart(), one end (floor)',
    },
  ]);
  // A megabyte of "\w", each replaced by a Unicode class, is refused before RE2 parses them; the
  // floor is RE2 refusing a megabyte of literals. The fast peer's RegExp refuses such a pattern
  // with its own error, so it has no place here.
  const refused = (pattern) => () => {
    assert.throws(() => new Quillet(' x ').trim(pattern), { message: '[quillet] Regex Compiled Too Big' });
  };
  await measure('a pattern too big to compile, 1 MB', [
    { name: "RE2 refusing 'a' x 1,000,000 (floor)", run: refused('a'.repeat(1_000_000)), runs: 5 },
    {
      name: "trim('\\w' x 500,000)",
      run: refused('\\w'.repeat(500_000)),
      runs: 5,
      baseline: "RE2 refusing 'a' x 1,000,000 (floor)",
    },
  ]);
}

main();
