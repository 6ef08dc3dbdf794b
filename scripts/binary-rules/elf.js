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

// `machine`: readelf's name of the processor it must be built for, when given; `libraries`: the
// only ones it may need; `entryPoints`: exactly what it must export; `floor`: the newest version
// it may need per symbol-version prefix (e.g. { GLIBC: '2.17' }), each of which it must need at
// all, or the version list was misread. It must carry no symbol table and no debug sections.
function checkElf(file, { machine, libraries, entryPoints, floor }) {
  const problems = [];
  const actualMachine = readelf(['--file-header'], file).match(/^\s*Machine:\s*(.+?)\s*$/m)?.[1];
  if (machine && actualMachine !== machine) problems.push(`is built for ${actualMachine}, not ${machine}`);
  const sections = readelf(['--section-headers'], file).match(/\.symtab|\.debug_\w+/g);
  if (sections) problems.push(`is not stripped (${[...new Set(sections)].join(', ')})`);
  const needed = [...readelf(['--dynamic'], file).matchAll(/\(NEEDED\)\s+Shared library: \[([^\]]+)\]/g)].map(
    (m) => m[1],
  );
  const unexpected = needed.filter((library) => !libraries.includes(library));
  if (unexpected.length) problems.push(`needs ${unexpected.join(', ')}; it may need only ${libraries.join(', ')}`);

  const exported = readelf(['--dyn-syms'], file)
    .split('\n')
    .map((line) => line.trim().split(/\s+/))
    .filter((fields) => fields.length >= 8 && ['GLOBAL', 'WEAK'].includes(fields[4]) && fields[6] !== 'UND')
    .map((fields) => fields[7].replace(/@.*/, ''));
  if (exported.slice().sort().join() !== entryPoints.slice().sort().join()) {
    problems.push(`exports ${exported.join(', ') || 'nothing'}; it must export exactly ${entryPoints.join(', ')}`);
  }

  const versions = readelf(['--version-info'], file);
  const newest = Object.entries(floor).map(([prefix, stated]) => {
    const version = [...versions.matchAll(new RegExp(`Name: ${prefix}_([0-9.]+)`, 'g'))]
      .map((m) => m[1])
      .sort(compareVersions)
      .at(-1);
    if (!version) problems.push(`shows no ${prefix}_ symbol version`);
    else if (compareVersions(version, stated) > 0)
      problems.push(`needs ${prefix}_${version}, newer than the floor ${stated}`);
    return `${prefix} ${version}`;
  });
  return { problems, summary: [`needs ${needed.join(' ')}`, ...(newest.length ? [newest.join(', ')] : [])].join('; ') };
}

// The rules of the Linux prebuild in prebuilds/<target>/: its processor, and only the C library.
// LLVM's libc++ is linked in, so no libstdc++ version is needed; glibc's functions are spread over
// libc, libm, libpthread and libdl below 2.34, and a musl addon, naming no glibc symbol version,
// has no floor. `glibcFloor` is package.json's.
const linuxTargets = {
  'linux-x64-gnu': { machine: 'Advanced Micro Devices X86-64', loader: 'ld-linux-x86-64.so.2' },
  'linux-arm64-gnu': { machine: 'AArch64', loader: 'ld-linux-aarch64.so.1' },
  'linux-x64-musl': { machine: 'Advanced Micro Devices X86-64' },
  'linux-arm64-musl': { machine: 'AArch64' },
};

function linuxRules(target, glibcFloor) {
  const known = linuxTargets[target];
  if (!known) return undefined;
  if (!known.loader) return { machine: known.machine, libraries: ['libc.so'], floor: {} };
  const libraries = ['libc.so.6', 'libm.so.6', 'libpthread.so.0', 'libdl.so.2', known.loader];
  return { machine: known.machine, libraries, floor: glibcFloor };
}

module.exports = { checkElf, compareVersions, linuxRules };
