'use strict';
// Edit throughput on a real 1.5 MB file: inserts in source order and in random order (which
// must cost about the same: finding a chunk is an ordered lookup, not a walk), and overwrites of
// identifiers; each followed by toString.
const { Quillet } = require('..');
const { large, boundaries, shuffled, identifiers, sample } = require('./fixtures');
const { measure } = require('./harness');

async function main() {
  const { text, bytes } = large();
  const inOrder = boundaries(text, 100_000);
  const randomOrder = shuffled(inOrder);
  const renames = sample(identifiers(text), 50_000);
  console.log(`\n## Edits (three.core.js, ${bytes} bytes)`);
  const inserts = (offsets) => () => {
    const q = new Quillet(text);
    for (const at of offsets) q.appendLeft(at, '/**/');
    q.toString();
  };
  const { median } = await measure('100,000 inserts, 50,000 overwrites', [
    { name: 'inserts in source order', run: inserts(inOrder) },
    { name: 'inserts in random order', run: inserts(randomOrder), baseline: 'inserts in source order' },
    {
      name: '50,000 identifier overwrites',
      run: () => {
        const q = new Quillet(text);
        const options = { contentOnly: false };
        for (const id of renames) q.overwrite(id.start, id.end, `${id.name}_`, options);
        q.toString();
      },
    },
    {
      name: '100,000 prependRight at one offset',
      run: () => {
        const q = new Quillet(text);
        for (let i = 0; i < 100_000; i++) q.prependRight(1000, 'x');
        q.toString();
      },
    },
  ]);
  const ratio = median.get('inserts in random order') / median.get('inserts in source order');
  console.log(`\nrandom order / source order: ${ratio.toFixed(2)} (goal: within 3)`);
}

main();
