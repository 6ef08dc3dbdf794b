'use strict';
// Reads a linked ELF addon with readelf: the libraries it needs, the symbols it exports and the
// newest symbol versions it needs of each library, and lists what breaks the given rules.
const { execFileSync } = require('node:child_process');

function readelf(args, file) {
  return execFileSync('readelf', [...args, '-W', file], { encoding: 'utf8' });
}

function compareVersions(a, b) {
  const [x, y] = [a, b].map((version) => version.split('.').map(Number));
  for (let i = 0; i < Math.max(x.length, y.length); i += 1) {
    if ((x[i] ?? 0) !== (y[i] ?? 0)) return (x[i] ?? 0) - (y[i] ?? 0);
  }
  return 0;
}

// `libraries`: the only ones it may need; `entryPoints`: exactly what it must export; `floor`:
// the newest version it may need per symbol-version prefix (e.g. { GLIBC: '2.34' }), each of
// which it must need at all, or the version list was misread.
function checkElf(file, { libraries, entryPoints, floor }) {
  const problems = [];
  const needed = [...readelf(['--dynamic'], file).matchAll(/\(NEEDED\)\s+Shared library: \[([^\]]+)\]/g)].map((m) => m[1]);
  const unexpected = needed.filter((library) => !libraries.includes(library));
  if (unexpected.length) problems.push(`needs ${unexpected.join(', ')}; it may need only ${libraries.join(', ')}`);

  const exported = readelf(['--dyn-syms'], file).split('\n')
    .map((line) => line.trim().split(/\s+/))
    .filter((fields) => fields.length >= 8 && ['GLOBAL', 'WEAK'].includes(fields[4]) && fields[6] !== 'UND')
    .map((fields) => fields[7].replace(/@.*/, ''));
  if (exported.slice().sort().join() !== entryPoints.slice().sort().join()) {
    problems.push(`exports ${exported.join(', ') || 'nothing'}; it must export exactly ${entryPoints.join(', ')}`);
  }

  const versions = readelf(['--version-info'], file);
  const newest = Object.entries(floor).map(([prefix, stated]) => {
    const version = [...versions.matchAll(new RegExp(`Name: ${prefix}_([0-9.]+)`, 'g'))]
      .map((m) => m[1]).sort(compareVersions).at(-1);
    if (!version) problems.push(`shows no ${prefix}_ symbol version`);
    else if (compareVersions(version, stated) > 0) problems.push(`needs ${prefix}_${version}, newer than the floor ${stated}`);
    return `${prefix} ${version}`;
  });
  return { problems, summary: `needs ${needed.join(' ')}; ${newest.join(', ')}` };
}

module.exports = { checkElf, compareVersions };
