'use strict';
// Links the macOS addon, a Mach-O bundle, for the Zig toolchain (cmake/darwin-*.cmake run every
// link through this): Zig's own Mach-O linker cannot make bundles, so LLVM's ld64.lld (Debian's
// lld-16) links the objects against Zig's static libc++, libc++abi and compiler-rt for the target
// and its stub of libSystem, dropping what nothing reaches, stripping local symbols and signing ad
// hoc (which Apple Silicon requires). Other links (CMake's checks link executables) go to the
// compiler unchanged.
// Usage, as CMake's linker launcher: node scripts/macos-link.js <zig-c++-<triple>> <link arguments>
const fs = require('node:fs');
const path = require('node:path');
const { readLinkLine, runToEnd, zigOf, zigProbeLink } = require('./zig-link.js');

const [compiler, ...args] = process.argv.slice(2);
if (!args.includes('-bundle')) runToEnd(compiler, args);

// zig-c++-aarch64-macos.11.0: the architecture and the oldest macOS.
const zig = zigOf(compiler);
const { target, toolchain } = zig;
const [, cpu, minimumOs] = /^(aarch64|x86_64)-macos\.([0-9.]+)$/.exec(target) ?? [];
if (!cpu) throw new Error(`${compiler}: no Zig compiler for macOS (zig-c++-<aarch64|x86_64>-macos.<version>)`);

// Zig has the macOS headers of 11 and later only. An older minimum is built as Apple's own SDKs
// build it, against macOS 11's headers, whose availability marks keep out anything newer than
// the minimum: for the C++ runtime through a description of that C library
// (cmake/darwin.cmake does the same for the addon's own sources).
function olderMacosLibc() {
  if (Number(minimumOs.split('.')[0]) >= 11) return [];
  const headers = path.join(toolchain, 'lib', 'libc', 'include');
  const merged = path.join(toolchain, 'macos-11-headers');
  if (!fs.existsSync(path.join(merged, '.complete'))) {
    fs.rmSync(merged, { recursive: true, force: true });
    for (const layer of ['any-macos-any', 'any-macos.11-any'])
      fs.cpSync(path.join(headers, layer), merged, { recursive: true });
    fs.writeFileSync(path.join(merged, '.complete'), '');
  }
  const description = path.join(toolchain, `libc-${target}.txt`);
  fs.writeFileSync(
    description,
    [
      `include_dir=${merged}`,
      `sys_include_dir=${path.join(headers, `${cpu}-macos.11-none`)}`,
      `crt_dir=${path.join(toolchain, 'lib', 'libc', 'darwin')}`,
      'msvc_lib_dir=',
      'kernel32_lib_dir=',
      'gcc_dir=',
      '',
    ].join('\n'),
  );
  return ['--libc', description];
}

// The C++ runtime archives Zig builds for the target (once, then from its cache), as its link of
// a program that uses them names them.
const zigLink = zigProbeLink(zig, ['build-exe', ...olderMacosLibc()], 'int main() { return 0; }\n', 'zig ld');
const runtimeArchives = zigLink.filter((word) => word.endsWith('.a'));
if (runtimeArchives.length < 3)
  throw new Error(`zig build-exe named no C++ runtime for ${target}: ${zigLink.join(' ')}`);

const { output, inputs, linkerFlags } = readLinkLine(args);
const sdk = path.join(toolchain, 'lib', 'libc', 'darwin', 'libSystem.11.tbd');
runToEnd('ld64.lld-16', [
  '-arch',
  cpu === 'aarch64' ? 'arm64' : 'x86_64',
  // The oldest macOS it runs on, and the SDK it was built against: that of Zig's libSystem stub.
  '-platform_version',
  'macos',
  minimumOs,
  '11.0',
  // -x drops local symbols, -S the debug map, whose object paths name the build folder.
  '-bundle',
  '-dead_strip',
  '-x',
  '-S',
  '-adhoc_codesign',
  ...linkerFlags,
  ...inputs.flatMap(({ file, whole }) => (whole ? ['-force_load', file] : [file])),
  ...runtimeArchives,
  sdk,
  '-o',
  output,
]);
