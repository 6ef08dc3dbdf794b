'use strict';
// clone() of quillet/utf16 on three.core.js cut into 100,000 chunks (every identifier renamed,
// with an insert after each), against replaying the same edits on a new object, the only way
// today's members give a copy. Goal: the clone under 10 ms.
const assert = require('node:assert/strict');
const { Quillet } = require('../utf16.js');
const { large, identifiers, sample } = require('./fixtures');
const { measure } = require('./harness');

const OVERWRITE = { contentOnly: false };
const { text } = large();
const renames = sample(identifiers(text), 50_000);

function edited() {
  const q = new Quillet(text);
  for (const id of renames)
    q.overwrite(id.utf16Start, id.utf16End, `${id.name}_`, OVERWRITE).appendLeft(id.utf16End, ' ');
  return q;
}

async function main() {
  const q = edited();
  const { results } = await measure(`clone() of ${text.length} UTF-16 units in ${2 * renames.length} chunks`, [
    { name: 'replaying the edits', run: edited },
    { name: 'clone()', run: () => q.clone(), baseline: 'replaying the edits' },
  ]);
  assert.equal(results.get('clone()').toString(), results.get('replaying the edits').toString());
}

main();
