'use strict';
// Links the Windows on Arm addon, a DLL, for the Zig toolchain (cmake/win32-arm64.cmake runs every
// link and the import library of the host through this). Zig's driver refuses /DELAYLOAD, which
// the addon needs (node/src/win32_host_hook.cpp), so the link is Zig's own lld-link command for a
// DLL of the target, taken from Zig, with the addon's objects and the host delay-loaded. Other
// links (CMake's checks) go to the compiler unchanged.
// Usage, as CMake's linker launcher: node scripts/windows-link.js <zig-c++-<triple>> <link arguments>
//        as its dlltool:             node scripts/windows-link.js dlltool <zig folder> <machine>
//                                      --input-def <file.def> --output-delaylib <import library>
const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const [first, ...args] = process.argv.slice(2);

// Runs a tool that reports its own errors, and ends with its status.
function runToEnd(command, commandArgs, options = {}) {
  try {
    execFileSync(command, commandArgs, { stdio: 'inherit', ...options });
  } catch (error) {
    if (error.status === null || error.status === undefined) throw error;
    process.exit(error.status);
  }
  process.exit(0);
}

function zigEnv(toolchain) {
  const cache = process.env.ZIG_GLOBAL_CACHE_DIR ?? path.join(toolchain, 'cache');
  return { ...process.env, ZIG_GLOBAL_CACHE_DIR: cache, ZIG_LOCAL_CACHE_DIR: process.env.ZIG_LOCAL_CACHE_DIR ?? cache };
}

// The import library of node.exe, a plain one: lld-link makes the import delay-loaded itself.
if (first === 'dlltool') {
  const [toolchain, machine, ...rest] = args;
  const def = rest[rest.indexOf('--input-def') + 1];
  const lib = rest[rest.indexOf('--output-delaylib') + 1];
  runToEnd(path.join(toolchain, 'zig'), ['dlltool', '-m', machine, '-d', def, '-l', lib], { env: zigEnv(toolchain) });
}

const compiler = first;
const output = args[args.indexOf('-o') + 1];
if (!args.includes('-shared') || !output?.endsWith('.node')) runToEnd(compiler, args);

const target = path.basename(compiler).replace(/^zig-c\+\+-/, '');
const toolchain = path.resolve(path.dirname(compiler), '..');
const env = zigEnv(toolchain);
const buildDir = path.dirname(path.resolve(output));

// Zig's lld-link command for a DLL of the target: its C runtime start object, the MinGW, C++ and
// compiler runtimes it builds (once, then from its cache) and the system import libraries.
function zigDllLink() {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'quillet-windows-link-'));
  try {
    const source = path.join(scratch, 'probe.cpp');
    fs.writeFileSync(source, 'extern "C" __declspec(dllexport) int probe() { return 0; }\n');
    const built = spawnSync(path.join(toolchain, 'zig'), [
      'build-lib', '-dynamic', '-target', target, '-O', 'ReleaseFast', '-lc++', source, '--verbose-link',
      `-femit-bin=${path.join(scratch, 'probe.dll')}`,
    ], { env, cwd: scratch, encoding: 'utf8', stdio: ['ignore', 'ignore', 'pipe'] });
    const log = built.stderr ?? '';
    const link = log.split('\n').find((line) => line.startsWith('lld-link '));
    if (built.status !== 0 || !link) throw new Error(`zig build-lib could not link a DLL for ${target}:\n${log}`);
    // Without the probe's object (in Zig's cache), its outputs and the debug information.
    const own = (word) => word.includes(scratch) || /[\\/]probe\.obj$/.test(word) || word === '-DEBUG';
    return link.split(' ').slice(1).filter((word) => word && !own(word));
  } finally {
    fs.rmSync(scratch, { recursive: true, force: true });
  }
}

// libunwind marks its functions for export, and a DLL exports whatever its objects mark; a copy
// without those directives keeps the addon's exports to its two entry points.
function withoutExportDirectives(archive) {
  const copy = path.join(buildDir, `${path.basename(archive, '.lib')}-no-exports.lib`);
  execFileSync('llvm-objcopy-16', ['--remove-section=.drectve', archive, copy]);
  return copy;
}

// CMake's link line is a compiler's: the objects (in an archive linked whole, under Makefiles),
// the libraries, some in a response file; its other flags mean nothing here.
const words = args.flatMap((arg) => (arg.startsWith('@')
  ? fs.readFileSync(arg.slice(1), 'utf8').split(/\s+/).filter(Boolean).map((word) => word.replace(/^"(.*)"$/, '$1'))
  : [arg]));
const inputs = [];
let whole = false;
for (const word of words) {
  if (word === '-Wl,--whole-archive') whole = true;
  else if (word === '-Wl,--no-whole-archive') whole = false;
  else if (/\.(o|obj|a|lib)$/.test(word) && word !== output) inputs.push(whole ? `-WHOLEARCHIVE:${word}` : word);
}
const zigArgs = zigDllLink().map((word) => (/[\\/]unwind\.lib$/.test(word) ? withoutExportDirectives(word) : word));
runToEnd(path.join(toolchain, 'zig'), [
  'lld-link', ...zigArgs,
  // No time stamp (a hash of the output instead), unreached code dropped, no symbol table.
  '-BREPRO', '-OPT:REF', '-OPT:ICF', '-DELAYLOAD:node.exe',
  `-OUT:${output}`, ...inputs,
], { env });
