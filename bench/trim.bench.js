'use strict';
// trim() on a 1 MB text that is blank but for one character in the middle, cut into 1,000
// chunks: the walk crosses about 500 chunks from each side and tests every character. The
// default pattern uses a direct test; a custom one goes through the compiled pattern. Then the
// cost of compiling a pattern, once per call.
const { Quillet } = require('..');
const { measure } = require('./harness');

const SIZE = 1 << 20;
const CHUNKS = 1000;
const text = ' \t'.repeat(SIZE / 4) + 'x' + ' \n'.repeat(SIZE / 4);

function chunked() {
  const q = new Quillet(text);
  for (let i = 1; i < CHUNKS; i++) q.appendLeft(Math.floor((i * text.length) / CHUNKS), '');
  return q;
}

async function main() {
  console.log(`\n## Trim (${text.length} bytes in ${CHUNKS} chunks)`);
  await measure('trim()', [
    { name: 'trim() default pattern', run: () => chunked().trim() },
    { name: 'trim() custom pattern, a bracket class', run: () => chunked().trim('[ \\t\\n]') },
    { name: 'trim() custom pattern, an alternation', run: () => chunked().trim('\\s|,') },
    { name: 'splitting alone (no trim)', run: () => chunked() },
  ]);
  // A pattern that takes long to compile, on a text where both ends need it: trim compiles it
  // once for both, so it should cost what trimStart costs, the floor.
  const slow = '(?i)\\pL{500}';
  await measure(`a pattern slow to compile, ${slow}`, [
    { name: 'trimStart(), one end (floor)', run: () => new Quillet(' x ').trimStart(slow), runs: 5 },
    { name: 'trim(), both ends', run: () => new Quillet(' x ').trim(slow), runs: 5, baseline: 'trimStart(), one end (floor)' },
  ]);
}

main();
