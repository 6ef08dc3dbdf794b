'use strict';
// Builds the prebuilt addons that the npm package ships, into prebuilds/<target>/, with the
// license texts of what they link in under prebuilds/licenses/. Each target is configured in
// build-<target>/ with cmake/<target>.cmake, Release, without tests, RE2 built in (static,
// inside the addon), stripped, and checked after linking.
// Usage: node scripts/prebuild.js [target ...]   (all targets when none is named)
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { build, configure, fail, nodeApiIncludeDir } = require('./cmake.js');
const { checkElf, linuxRules } = require('./elf-check.js');
const { addonRules: macAddonRules, checkMachO } = require('./macho-check.js');
const { checkPe } = require('./pe-check.js');

const root = path.resolve(__dirname, '..');
const prebuilds = path.join(root, 'prebuilds');

// On Windows it may import only DLLs that every Windows has: the C and C++ runtimes are linked in.
const windowsLibraries = ['KERNEL32.dll', 'msvcrt.dll'];

// One entry per target: the file the loader looks for, and how the linked addon is checked.
// Native addons are configured by addonArgs; an entry with its own `configure` says how it is.
// `zig`: built by the pinned Zig, with LLVM's C++ library linked in.
// Every target builds the same RE2, Debian 12's source of RE2 20220601, which needs no Abseil:
// one Unicode table everywhere, so trimming gives one result on every platform. The WebAssembly
// build could take no other: Abseil's synchronisation assumes threads that WASI lacks.
const targets = {
  'linux-x64-gnu': { output: 'quillet.node', zig: true, check: checkLinuxAddon },
  'linux-arm64-gnu': { output: 'quillet.node', zig: true, check: checkLinuxAddon },
  'linux-x64-musl': { output: 'quillet.node', zig: true, check: checkLinuxAddon },
  'linux-arm64-musl': { output: 'quillet.node', zig: true, check: checkLinuxAddon },
  // Cross-built with the pinned Zig and checked, not run: no macOS runs here.
  'darwin-arm64': { output: 'quillet.node', zig: true, configure: linkedByScriptArgs, check: checkMacAddon, architecture: 'arm64', minimumOs: '11.0' },
  'darwin-x64': { output: 'quillet.node', zig: true, configure: linkedByScriptArgs, check: checkMacAddon, architecture: 'x86_64', minimumOs: '10.15' },
  // Zig's MinGW-w64 C runtime is the system's msvcrt.dll.
  'win32-x64': { output: 'quillet.node', zig: true, configure: linkedByScriptArgs, check: checkWindowsAddon, machine: 'x64', libraries: windowsLibraries, delayLoaded: ['node.exe'] },
  'win32-arm64': { output: 'quillet.node', zig: true, configure: linkedByScriptArgs, check: checkWindowsAddon, machine: 'arm64', libraries: windowsLibraries, delayLoaded: ['node.exe'] },
  // WebAssembly without threads, for emnapi's Node-API in JavaScript.
  'wasm32-wasi': { output: 'quillet.wasm', cmakeTarget: 'quillet_wasm', configure: wasmArgs, check: checkWasmModule },
};

// The two entry points of exports.map; anything else exported would be a symbol leaked from the
// engine, from RE2 or from the C++ library inside.
const entryPoints = ['napi_register_module_v1', 'node_api_module_get_api_version_v1'];

// The oldest glibc the glibc prebuilds run on, as package.json and the README state it, keyed by
// the prefix of its symbol versions.
const { glibcFloor } = require('../package.json');

function debianRe2() {
  const fetched = spawnSync('sh', [path.join(__dirname, 'fetch-re2-debian.sh')], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'inherit'] });
  if (fetched.status !== 0) fail('Quillet needs the RE2 source of Debian 12 for its prebuilds, which scripts/fetch-re2-debian.sh could not unpack (see above)');
  return fetched.stdout.trim();
}

// The macOS and Windows addons are linked, and stripped, by their link scripts
// (scripts/macos-link.js, scripts/windows-link.js).
function linkedByScriptArgs() {
  return [
    `-DQUILLET_RE2_SOURCE_DIR=${debianRe2()}`,
    `-DQUILLET_NODE_EXECUTABLE=${process.execPath}`,
    `-DNODE_API_INCLUDE_DIR=${nodeApiIncludeDir()}`,
  ];
}

function addonArgs() {
  return [
    ...linkedByScriptArgs(),
    // Stripped, and sections nothing refers to dropped, at link time: every target's linker can.
    '-DCMAKE_MODULE_LINKER_FLAGS=-s -Wl,--gc-sections',
  ];
}

function wasmArgs() {
  return [`-DQUILLET_RE2_SOURCE_DIR=${debianRe2()}`];
}

// What emnapi needs of the module, and nothing of the engine besides.
const wasmExports = ['memory', '__indirect_function_table', '_initialize', 'malloc', 'free', 'napi_register_wasm_v1', 'node_api_module_get_api_version_v1'];

function checkWasmModule(file) {
  const module = new WebAssembly.Module(fs.readFileSync(file));
  const names = WebAssembly.Module.exports(module).map(({ name }) => name);
  const extra = names.filter((name) => !wasmExports.includes(name));
  const missing = wasmExports.filter((name) => !names.includes(name));
  if (extra.length || missing.length) fail(`${file}: exports ${extra.join(', ') || 'nothing'} more and lacks ${missing.join(', ') || 'nothing'}`);
  const imports = new Set(WebAssembly.Module.imports(module).map(({ module: from }) => from));
  return `imports from ${[...imports].join(', ')}`;
}

// Runs `check` on the addon `file`, which reads it with `tool` from the Debian package `binutils`,
// and ends the build when the tool is missing or the addon breaks a rule set in `rules`.
function checkedWith({ tool, binutils, rules }, file, check) {
  let result;
  try {
    result = check();
  } catch (error) {
    if (error.code === 'ENOENT') return fail(`Quillet needs ${tool} to check the prebuilds: install ${binutils}`);
    return fail(`${tool} could not read ${file}: ${error.message.split('\n')[0]}`);
  }
  if (result.problems.length) fail(`${file}: ${result.problems.join('; ')} (${rules})`);
  return result.summary;
}

function checkLinuxAddon(file) {
  const reader = { tool: 'readelf', binutils: 'binutils', rules: 'package.json glibcFloor, node/exports.map' };
  const name = path.basename(path.dirname(file));
  return checkedWith(reader, file, () => checkElf(file, { ...linuxRules(name, glibcFloor), entryPoints }));
}

// The Node-API comes from whatever executable loaded the addon, through a delay-loaded node.exe
// that node/src/win32_host_hook.cpp redirects to it, which the delay-import directory lists.
function checkWindowsAddon(file, { machine, libraries, delayLoaded }) {
  const { problems, summary } = checkPe(file, { machine, libraries, delayLoaded, entryPoints });
  if (problems.length) fail(`${file}: ${problems.join('; ')} (node/CMakeLists.txt, cmake/win32-*.cmake)`);
  return summary;
}

// Every macOS addon is signed ad hoc: Apple Silicon loads nothing unsigned, and on x64 a missing
// signature would mean the link went another way than scripts/macos-link.js.
function checkMacAddon(file, { architecture, minimumOs }) {
  const { problems, summary } = checkMachO(file, { ...macAddonRules, architecture, minimumOs, signed: true });
  if (problems.length) fail(`${file}: ${problems.join('; ')} (cmake/darwin.cmake, scripts/macos-link.js)`);
  return summary;
}

// The prebuild target this Node.js loads: its platform, processor and, on Linux, C library.
function hostTarget() {
  if (process.platform !== 'linux') return `${process.platform}-${process.arch}`;
  return `linux-${process.arch}-${process.report.getReport().header.glibcVersionRuntime ? 'gnu' : 'musl'}`;
}

// Loads the addon in a fresh Node.js when this machine can run it; the WebAssembly build runs on
// every machine.
function checkLoads(target, file) {
  const wasm = target === 'wasm32-wasi';
  if (!wasm && target !== hostTarget()) return;
  const loader = wasm ? `require(${JSON.stringify(path.join(root, 'wasm', 'node.cjs'))}).instantiate(${JSON.stringify(file)}).exports` : `require(${JSON.stringify(file)})`;
  const probe = `const { Quillet } = ${loader}; if (new Quillet('ab').append('c').toString() !== 'abc') process.exit(1);`;
  if (spawnSync(process.execPath, ['-e', probe], { stdio: 'inherit' }).status !== 0) fail(`${file} does not load in Node.js ${process.version}`);
}

// Nothing shipped names the folder it was built in: that would tell each user the build machine's
// layout and make the bytes depend on where the checkout is (the toolchain files map it away).
function checkNoBuildFolder(file) {
  if (fs.readFileSync(file).includes(root)) fail(`${file} names the build folder ${root}: build it with -ffile-prefix-map (cmake/)`);
}

// Records the byte size of the shipped `file` in prebuilds/manifest.json, which the package
// entry checks each binary against before it loads one; entries of other targets stay.
function recordInManifest(file) {
  const manifest = path.join(prebuilds, 'manifest.json');
  const sizes = fs.existsSync(manifest) ? JSON.parse(fs.readFileSync(manifest, 'utf8')) : {};
  sizes[path.relative(prebuilds, file).split(path.sep).join('/')] = { size: fs.statSync(file).size };
  const sorted = Object.fromEntries(Object.entries(sizes).sort(([a], [b]) => a.localeCompare(b)));
  fs.writeFileSync(manifest, `${JSON.stringify(sorted, null, 2)}\n`);
}

function prebuild(name) {
  const target = targets[name];
  const buildDir = path.join(root, `build-${name}`);
  configure(root, buildDir, [
    `-DCMAKE_TOOLCHAIN_FILE=${path.join(root, 'cmake', `${name}.cmake`)}`,
    '-DCMAKE_BUILD_TYPE=Release',
    '-DQUILLET_BUILD_TESTS=OFF',
    ...(target.configure ?? addonArgs)(),
  ]);
  build(buildDir, [target.cmakeTarget ?? 'quillet_addon']);
  const file = path.join(prebuilds, name, target.output);
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.copyFileSync(path.join(buildDir, target.output), file);
  const summary = target.check(file, target);
  checkNoBuildFolder(file);
  checkLoads(name, file);
  recordInManifest(file);
  console.log(`prebuilds/${name}/${target.output}: ${fs.statSync(file).size} bytes; ${summary}`);
}

// The licenses of what the prebuilds link in, from the very sources that were built: RE2 in
// every one, and LLVM's libc++, libc++abi and libunwind in those the pinned Zig builds.
function copyLicenses(built) {
  const licenses = path.join(prebuilds, 'licenses');
  fs.mkdirSync(licenses, { recursive: true });
  fs.copyFileSync(path.join(debianRe2(), 'LICENSE'), path.join(licenses, 'RE2-LICENSE.txt'));
  fs.rmSync(path.join(licenses, 'Abseil-LICENSE.txt'), { force: true });
  if (!built.some((name) => targets[name].zig)) return;
  const zig = spawnSync(process.execPath, [path.join(__dirname, 'fetch-zig.js')], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'inherit'] });
  if (zig.status !== 0) process.exit(1);
  fs.copyFileSync(path.join(zig.stdout, 'lib', 'libcxx', 'LICENSE.TXT'), path.join(licenses, 'LLVM-LICENSE.txt'));
}

// scripts/pack.js reads the table and checks each packed binary by the same rules.
module.exports = { targets };

if (require.main === module) {
  const requested = process.argv.slice(2);
  const unknown = requested.filter((name) => !Object.hasOwn(targets, name));
  if (unknown.length) fail(`No prebuild target ${unknown.join(', ')}; the targets are ${Object.keys(targets).join(', ')}`);

  const chosen = requested.length ? requested : Object.keys(targets);
  for (const name of chosen) prebuild(name);
  copyLicenses(chosen);
}
