'use strict';
// Hires maps of large inputs: three.core.js repeated to 1, 10 and 100 MB, unedited but for one
// overwrite, toSourcemapString({ hires: true }). The cost per input byte should not grow with
// the size; the floor is the host's copy of a string as long as the map (a Latin-1 Buffer
// turned into a string), which every map result pays.
const { Quillet } = require('..');
const { large } = require('./fixtures');
const { measure } = require('./harness');

const HIRES = { hires: true, includeContent: false };
const SIZES = [1, 10, 100];

async function main() {
  const { text } = large();
  console.log('\n## Large hires maps (three.core.js repeated)');
  const rows = [];
  for (const mib of SIZES) {
    const size = mib << 20;
    const input = text.repeat(Math.ceil(size / text.length)).slice(0, size);
    const bytes = Buffer.byteLength(input);
    const q = new Quillet(input);
    q.overwrite(10, 20, 'changed', { contentOnly: false });
    const map = Buffer.from(q.toSourcemapString(HIRES), 'latin1');
    const runs = mib >= 100 ? 5 : undefined;
    const { median } = await measure(`${mib} MiB, ${bytes} bytes, map of ${map.length} bytes`, [
      { name: 'floor: host copy of the map', run: () => map.toString('latin1').length, runs },
      { name: 'toSourcemapString', run: () => q.toSourcemapString(HIRES).length, runs },
    ]);
    rows.push([
      mib,
      (median.get('toSourcemapString') * 1e6) / bytes,
      (median.get('floor: host copy of the map') * 1e6) / bytes,
    ]);
  }
  console.log(
    '\n| MiB | ns per input byte | floor, ns per input byte | per byte / 1 MiB figure |\n|---:|---:|---:|---:|',
  );
  for (const [mib, perByte, floor] of rows) {
    console.log(`| ${mib} | ${perByte.toFixed(2)} | ${floor.toFixed(2)} | ${(perByte / rows[0][1]).toFixed(2)} |`);
  }
  console.log('\ngoal: within 1.3 of the 1 MiB figure per byte at every size');
}

main();
