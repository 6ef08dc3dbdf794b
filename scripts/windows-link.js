'use strict';
// Links the Windows addon, a DLL, for the Zig toolchain (cmake/win32.cmake runs every
// link and the import library of the host through this). Zig's driver refuses /DELAYLOAD, which
// the addon needs (node/src/win32_host_hook.cpp), so the link is Zig's own lld-link command for a
// DLL of the target, taken from Zig, with the addon's objects and the host delay-loaded. Other
// links (CMake's checks) go to the compiler unchanged.
// Usage, as CMake's linker launcher: node scripts/windows-link.js <zig-c++-<triple>> <link arguments>
//        as its dlltool:             node scripts/windows-link.js dlltool <zig folder> <machine>
//                                      --input-def <file.def> --output-delaylib <import library>
const { execFileSync } = require('node:child_process');
const path = require('node:path');
const { readLinkLine, runToEnd, zigOf, zigProbeLink } = require('./zig-link.js');

const [first, ...args] = process.argv.slice(2);

// The import library of node.exe, a plain one: lld-link makes the import delay-loaded itself.
if (first === 'dlltool') {
  const [toolchain, machine, ...rest] = args;
  const def = rest[rest.indexOf('--input-def') + 1];
  const lib = rest[rest.indexOf('--output-delaylib') + 1];
  const { zig, env } = zigOf(path.join(toolchain, 'bin', 'zig-dlltool'));
  runToEnd(zig, ['dlltool', '-m', machine, '-d', def, '-l', lib], { env });
}

const compiler = first;
const { output, inputs } = readLinkLine(args);
if (!args.includes('-shared') || !output?.endsWith('.node')) runToEnd(compiler, args);
const zig = zigOf(compiler);

// libunwind marks its functions for export, and a DLL exports whatever its objects mark; a copy
// without those directives keeps the addon's exports to its two entry points.
function withoutExportDirectives(archive) {
  const copy = path.join(path.dirname(path.resolve(output)), `${path.basename(archive, '.lib')}-no-exports.lib`);
  execFileSync('llvm-objcopy-16', ['--remove-section=.drectve', archive, copy]);
  return copy;
}

// Zig's lld-link command for a DLL of the target: its C runtime start object, the MinGW, C++ and
// compiler runtimes it builds (once, then from its cache) and the system import libraries.
const probe = 'extern "C" __declspec(dllexport) int probe() { return 0; }\n';
const zigLink = zigProbeLink(zig, ['build-lib', '-dynamic'], probe, 'lld-link').map((word) =>
  /[\\/]unwind\.lib$/.test(word) ? withoutExportDirectives(word) : word,
);
runToEnd(
  zig.zig,
  [
    'lld-link',
    ...zigLink,
    // No time stamp (a hash of the output instead), unreached code dropped, no symbol table.
    '-BREPRO',
    '-OPT:REF',
    '-OPT:ICF',
    '-DELAYLOAD:node.exe',
    `-OUT:${output}`,
    ...inputs.map(({ file, whole }) => (whole ? `-WHOLEARCHIVE:${file}` : file)),
  ],
  { env: zig.env },
);
