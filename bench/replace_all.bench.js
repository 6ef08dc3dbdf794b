'use strict';
// replaceAll of quillet/utf16 with 10,000 matches of a global RegExp in 1 MB, a replacement
// string with a capture, against what it stands for with today's members: the same RegExp scan
// by matchAll, and one overwrite per match. Goal: within 1.5x of that.
const assert = require('node:assert/strict');
const { Quillet } = require('../utf16.js');
const { measure } = require('./harness');

const OVERWRITE = { contentOnly: false };
const MATCHES = 10_000;
const filler = 'let value = compute(1); '.repeat(4);
const text = Array.from({ length: MATCHES }, (_, i) => `${filler}name${i} `)
  .join('')
  .padEnd(1 << 20, ' ');
const pattern = /name(\d+)/g;

function overwrites() {
  const q = new Quillet(text);
  for (const match of text.matchAll(pattern))
    q.overwrite(match.index, match.index + match[0].length, `id_${match[1]}`, OVERWRITE);
  return q;
}

async function main() {
  const { results } = await measure(`replaceAll of ${MATCHES} matches in ${text.length} UTF-16 units`, [
    { name: 'matchAll and one overwrite per match', run: () => overwrites().toString() },
    {
      name: "replaceAll(/name(\\d+)/g, 'id_$1')",
      run: () => new Quillet(text).replaceAll(pattern, 'id_$1').toString(),
      baseline: 'matchAll and one overwrite per match',
    },
    { name: 'floor: the matchAll scan alone', run: () => [...text.matchAll(pattern)].length },
  ]);
  assert.equal(results.get("replaceAll(/name(\\d+)/g, 'id_$1')"), results.get('matchAll and one overwrite per match'));
}

main();
