'use strict';
// slice() of quillet/utf16: 100 ranges of about 1 KB out of three.core.js with every
// identifier renamed, against what today's members give, the whole edited text from toString()
// for each range, and its slice in JavaScript (which only agrees where no edit changed lengths
// before the range, so it is the floor of that way, not an equal).
const { Quillet } = require('../utf16.js');
const { large, identifiers } = require('./fixtures');
const { measure } = require('./harness');

const OVERWRITE = { contentOnly: false };
const RANGES = 100;
const { text } = large();
const q = new Quillet(text);
const names = identifiers(text);
for (const id of names) q.overwrite(id.utf16Start, id.utf16End, `${id.name}_`, OVERWRITE);
// Ranges from one identifier's start to the start of one about 1 KB further on, so that no end
// falls inside an overwritten name.
const step = Math.floor(names.length / RANGES);
const ranges = Array.from({ length: RANGES - 1 }, (_, i) => {
  const from = names[i * step].utf16Start;
  const to = names.find((id) => id.utf16Start > from + 1024)?.utf16Start ?? text.length;
  return [from, to];
});

async function main() {
  await measure(`slice() of ${ranges.length} ranges of about 1 KB`, [
    { name: 'toString() per range', run: () => ranges.map(([from, to]) => q.toString().slice(from, to)) },
    {
      name: 'slice(start, end)',
      run: () => ranges.map(([from, to]) => q.slice(from, to)),
      baseline: 'toString() per range',
    },
  ]);
}

main();
