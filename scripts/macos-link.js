'use strict';
// Links the macOS addon, a Mach-O bundle, for the Zig toolchain (cmake/darwin-*.cmake run every
// link through this): Zig's own Mach-O linker cannot make bundles, so LLVM's ld64.lld (Debian's
// lld-16) links the objects against Zig's static libc++, libc++abi and compiler-rt for the target
// and its stub of libSystem, dropping what nothing reaches, stripping local symbols and signing ad
// hoc (which Apple Silicon requires). Other links (CMake's checks link executables) go to the
// compiler unchanged.
// Usage, as CMake's linker launcher: node scripts/macos-link.js <zig-c++-<triple>> <link arguments>
const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const [compiler, ...args] = process.argv.slice(2);
// Runs a tool that reports its own errors, and ends with its status.
function runToEnd(command, commandArgs) {
  try {
    execFileSync(command, commandArgs, { stdio: 'inherit' });
  } catch (error) {
    if (error.status === null || error.status === undefined) throw error;
    process.exit(error.status);
  }
  process.exit(0);
}

if (!args.includes('-bundle')) runToEnd(compiler, args);

// zig-c++-aarch64-macos.11.0 → the Zig target, its architecture as Mach-O names it, the oldest macOS.
const target = path.basename(compiler).replace(/^zig-c\+\+-/, '');
const [, cpu, minimumOs] = /^(aarch64|x86_64)-macos\.([0-9.]+)$/.exec(target) ?? [];
if (!cpu) throw new Error(`${compiler}: no Zig compiler for macOS (zig-c++-<aarch64|x86_64>-macos.<version>)`);
const toolchain = path.resolve(path.dirname(compiler), '..');
const zigEnv = { ...process.env, ZIG_GLOBAL_CACHE_DIR: process.env.ZIG_GLOBAL_CACHE_DIR ?? path.join(toolchain, 'cache') };
zigEnv.ZIG_LOCAL_CACHE_DIR = process.env.ZIG_LOCAL_CACHE_DIR ?? zigEnv.ZIG_GLOBAL_CACHE_DIR;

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
    for (const layer of ['any-macos-any', 'any-macos.11-any']) fs.cpSync(path.join(headers, layer), merged, { recursive: true });
    fs.writeFileSync(path.join(merged, '.complete'), '');
  }
  const description = path.join(toolchain, `libc-${target}.txt`);
  fs.writeFileSync(description, [
    `include_dir=${merged}`, `sys_include_dir=${path.join(headers, `${cpu}-macos.11-none`)}`,
    `crt_dir=${path.join(toolchain, 'lib', 'libc', 'darwin')}`, 'msvc_lib_dir=', 'kernel32_lib_dir=', 'gcc_dir=', '',
  ].join('\n'));
  return ['--libc', description];
}

// The C++ runtime archives Zig builds for the target (once, then from its cache), as its link of
// a program that uses them names them.
function runtimeArchives() {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'quillet-macos-link-'));
  try {
    const main = path.join(scratch, 'main.cpp');
    fs.writeFileSync(main, 'int main() { return 0; }\n');
    // --verbose-link prints each link to stderr.
    const built = spawnSync(path.join(toolchain, 'zig'), [
      'build-exe', '-target', target, ...olderMacosLibc(), '-O', 'ReleaseFast', '-lc++', main, '--verbose-link',
      `-femit-bin=${path.join(scratch, 'main')}`,
    ], { env: zigEnv, cwd: scratch, encoding: 'utf8', stdio: ['ignore', 'ignore', 'pipe'] });
    const log = built.stderr ?? '';
    if (built.status !== 0) throw new Error(`zig build-exe could not build a program for ${target}:\n${log}`);
    const link = log.split('\n').find((line) => line.startsWith('zig ld '));
    const archives = link?.split(' ').filter((word) => word.endsWith('.a')) ?? [];
    if (archives.length < 3) throw new Error(`zig build-exe named no C++ runtime for ${target}:\n${log}`);
    return archives;
  } finally {
    fs.rmSync(scratch, { recursive: true, force: true });
  }
}

// CMake's link line is a compiler's: the output, the objects and archives, and options for the
// linker (-Wl,a,b or -Xlinker a); its compile flags mean nothing here.
let output;
const inputs = [];
const linkerFlags = [];
for (let i = 0; i < args.length; i += 1) {
  const arg = args[i];
  if (arg === '-o') output = args[++i];
  else if (arg.startsWith('-Wl,')) linkerFlags.push(...arg.slice(4).split(','));
  else if (arg === '-Xlinker') linkerFlags.push(args[++i]);
  else if (/\.(o|obj|a)$/.test(arg)) inputs.push(arg);
}

const sdk = path.join(toolchain, 'lib', 'libc', 'darwin', 'libSystem.11.tbd');
runToEnd('ld64.lld-16', [
  '-arch', cpu === 'aarch64' ? 'arm64' : 'x86_64',
  // The oldest macOS it runs on, and the SDK it was built against: that of Zig's libSystem stub.
  '-platform_version', 'macos', minimumOs, '11.0',
  // -x drops local symbols, -S the debug map, whose object paths name the build folder.
  '-bundle', '-dead_strip', '-x', '-S', '-adhoc_codesign',
  ...linkerFlags,
  ...inputs, ...runtimeArchives(), sdk,
  '-o', output,
]);
