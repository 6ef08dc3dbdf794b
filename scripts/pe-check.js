'use strict';
// Reads a linked Windows addon (a PE DLL) with MinGW-w64's objdump: the DLLs it imports and the
// names it exports, and lists what breaks the given rules.
const { execFileSync } = require('node:child_process');

function objdump(file) {
  // The dump lists every base relocation too: megabytes for an addon with RE2 inside.
  return execFileSync('x86_64-w64-mingw32-objdump', ['-p', file], { encoding: 'utf8', maxBuffer: 256 << 20 });
}

// `libraries`: the only DLLs it may import (Windows matches their names in any case);
// `entryPoints`: exactly what it must export.
function checkPe(file, { libraries, entryPoints }) {
  const problems = [];
  const dump = objdump(file);
  const imported = [...dump.matchAll(/^\tDLL Name: (\S+)$/gm)].map((m) => m[1]);
  const allowed = libraries.map((library) => library.toLowerCase());
  const unexpected = imported.filter((library) => !allowed.includes(library.toLowerCase()));
  if (unexpected.length) problems.push(`imports ${unexpected.join(', ')}; it may import only ${libraries.join(', ')}`);

  // The export directory, absent when nothing is exported, names each export under this heading.
  const table = dump.indexOf('[Ordinal/Name Pointer] Table');
  const exported = table < 0 ? [] : [...dump.slice(table).matchAll(/^\t\[\s*\d+\] (\S+)$/gm)].map((m) => m[1]);
  if (exported.slice().sort().join() !== entryPoints.slice().sort().join()) {
    problems.push(`exports ${exported.join(', ') || 'nothing'}; it must export exactly ${entryPoints.join(', ')}`);
  }
  return { problems, summary: `imports ${imported.join(' ')}` };
}

module.exports = { checkPe };
