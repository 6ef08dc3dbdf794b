'use strict';
// quillet/utf16 against the byte-offset class on W1 (every identifier of three.core.js
// overwritten by its name and "_", then toString and toSourcemapString with the content), each
// class given the positions it takes: UTF-16 indices, byte offsets. Goals: within 1.1x of the
// byte class on three.core.js (32 non-ASCII characters), within 1.3x on the same text with a
// comment of non-ASCII words at the end of every line, within 1.5x with every e made é (one
// character in thirteen non-ASCII), construction within 1.2x. The floor of the conversion is the
// byte class fed offsets converted beforehand, which is the baseline itself. Construction makes
// the table of non-ASCII characters, and is also measured with one edit.
const assert = require('node:assert/strict');
const { Quillet: ByteQuillet, ByteOffsets } = require('..');
const { Quillet } = require('../utf16.js');
const { large, identifiers } = require('./fixtures');
const { measure } = require('./harness');

const OPTIONS = { includeContent: true, hires: false, source: 'in.js', file: 'out.js' };
const OVERWRITE = { contentOnly: false };

// The identifiers of `parsed` renamed in `text`, which has the same UTF-16 indices (the dense
// text does not parse: 1e-5 becomes 1é-5). Records of one shape, so that the loops that read
// them stay monomorphic.
function renamesOf(parsed, text) {
  const offsets = new ByteOffsets(text);
  return identifiers(parsed).map(({ utf16Start, utf16End }) => ({
    start: offsets.of(utf16Start),
    end: offsets.of(utf16End),
    utf16Start,
    utf16End,
    replacement: `${text.slice(utf16Start, utf16End)}_`,
  }));
}

function renameBytes(text, renames) {
  const q = new ByteQuillet(text);
  for (const id of renames) q.overwrite(id.start, id.end, id.replacement, OVERWRITE);
  return [q.toString(), q.toSourcemapString(OPTIONS)];
}

function renameUtf16(text, renames) {
  const q = new Quillet(text);
  for (const id of renames) q.overwrite(id.utf16Start, id.utf16End, id.replacement, OVERWRITE);
  return [q.toString(), q.toSourcemapString(OPTIONS)];
}

// The median of B's time over A's in `runs` pairs of runs made back to back, in alternating
// order: on a shared machine the load drifts between the tables' tasks, measured one after the
// other, far more than between the two runs of a pair. Each run waits for a turn of the event
// loop first, where the finalizers of the objects collected before it free their native memory.
// No full collection is forced between runs: with one before every run, the runs of either
// class's JavaScript-heavy path (the UTF-16 class, or ByteOffsets called by the caller) took
// 1.2 to 1.4 times those of the byte class where the tables showed 1.0 to 1.1.
async function pairedRatio(a, b, runs = 41) {
  const time = async (run) => {
    await new Promise(setImmediate);
    const start = process.hrtime.bigint();
    run();
    return Number(process.hrtime.bigint() - start);
  };
  const ratios = [];
  for (let i = 0; i < runs; i++) {
    let timeA;
    let timeB;
    if (i % 2 === 0) {
      timeA = await time(a);
      timeB = await time(b);
    } else {
      timeB = await time(b);
      timeA = await time(a);
    }
    ratios.push(timeB / timeA);
  }
  return ratios.sort((x, y) => x - y)[runs >> 1];
}

async function workload(title, parsed, text) {
  const renames = renamesOf(parsed, text);
  const { median, results } = await measure(
    `W1 rename, ${title} (${renames.length} identifiers)`,
    [
      { name: 'byte class, byte offsets', run: () => renameBytes(text, renames) },
      {
        name: 'quillet/utf16, UTF-16 indices',
        run: () => renameUtf16(text, renames),
        baseline: 'byte class, byte offsets',
      },
    ],
    { rounds: 5 },
  );
  assert.deepEqual(
    results.get('quillet/utf16, UTF-16 indices'),
    results.get('byte class, byte offsets'),
    'the two classes built different results',
  );
  const paired = await pairedRatio(
    () => renameBytes(text, renames),
    () => renameUtf16(text, renames),
  );
  return [median.get('quillet/utf16, UTF-16 indices') / median.get('byte class, byte offsets'), paired];
}

async function main() {
  const { text, bytes } = large();
  const dense = text.replace(/e/g, 'é');
  const commented = text.replace(/\n/g, ' // déjà vu, naïve café\n');
  console.log(`\n## quillet/utf16 (three.core.js, ${bytes.toLocaleString('en')} bytes)`);
  const sparse = await workload('three.core.js', text, text);
  const lines = await workload('three.core.js with a non-ASCII comment on every line', commented, commented);
  const wide = await workload('three.core.js with every e made é', text, dense);
  const built = await measure(
    'Construction',
    [
      { name: 'new ByteQuillet(text)', run: () => new ByteQuillet(text) },
      { name: 'new Quillet(text), quillet/utf16', run: () => new Quillet(text), baseline: 'new ByteQuillet(text)' },
      { name: 'new ByteQuillet(dense)', run: () => new ByteQuillet(dense) },
      { name: 'new Quillet(dense), quillet/utf16', run: () => new Quillet(dense), baseline: 'new ByteQuillet(dense)' },
      // The UTF-16 class builds its table of non-ASCII characters at the first position.
      { name: 'new ByteQuillet(dense), one remove', run: () => new ByteQuillet(dense).remove(0, 1) },
      {
        name: 'new Quillet(dense), one remove, quillet/utf16',
        run: () => new Quillet(dense).remove(0, 1),
        baseline: 'new ByteQuillet(dense), one remove',
      },
      // Short: the runs of a task follow each other without a turn of the event loop, so the
      // native memory of the objects they make is freed only after the task.
    ],
    { rounds: 3, time: 300 },
  );
  const ratio = (name, base) => built.median.get(name) / built.median.get(base);
  const pairs = [
    await pairedRatio(
      () => new ByteQuillet(text),
      () => new Quillet(text),
      201,
    ),
    await pairedRatio(
      () => new ByteQuillet(dense),
      () => new Quillet(dense),
      101,
    ),
  ];
  const both = ([table, paired]) => `${table.toFixed(2)} (paired ${paired.toFixed(2)})`;
  console.log(
    `\nquillet/utf16 / byte class, from the tables and (paired) the median of runs made back to back:\n` +
      `W1 ${both(sparse)} (goal: at most 1.1), W1 with a comment a line ${both(lines)} (goal: at most 1.3), ` +
      `dense W1 ${both(wide)} (goal: at most 1.5), ` +
      `construction ${both([ratio('new Quillet(text), quillet/utf16', 'new ByteQuillet(text)'), pairs[0]])} and ` +
      `${both([ratio('new Quillet(dense), quillet/utf16', 'new ByteQuillet(dense)'), pairs[1]])} on the dense text (goal: at most 1.2)`,
  );
}

main();
