'use strict';
// indent() of quillet/utf16 on three.core.js (about 50,000 lines), against the same with today's
// members: the line starts found by a RegExp in JavaScript and one prependRight per line.
const assert = require('node:assert/strict');
const { Quillet } = require('../utf16.js');
const { large } = require('./fixtures');
const { measure } = require('./harness');

const { text } = large();

async function main() {
  const { results } = await measure(`indent() of ${text.split('\n').length} lines`, [
    {
      name: 'a RegExp scan and prependRight per line',
      run: () => {
        const q = new Quillet(text);
        for (const match of text.matchAll(/^[^\r\n]/gm)) q.prependRight(match.index, '  ');
        return q.toString();
      },
    },
    {
      name: "indent('  ')",
      run: () => new Quillet(text).indent('  ').toString(),
      baseline: 'a RegExp scan and prependRight per line',
    },
  ]);
  assert.equal(results.get("indent('  ')"), results.get('a RegExp scan and prependRight per line'));
}

main();
