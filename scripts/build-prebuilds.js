'use strict';
// Builds the prebuilt addons that the npm package ships, into prebuilds/<target>/, with the
// license texts of what they link in under prebuilds/licenses/. Each target is configured in
// build-<target>/ with cmake/<target>.cmake, Release, without tests, RE2 built in (static,
// inside the addon), stripped, and checked after linking.
// Usage: node scripts/build-prebuilds.js [target ...]   (all targets when none is named)
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { build, configure, fail, nodeApiIncludeDir } = require('./cmake.js');
const { checkBinary } = require('./binary-rules');
const { buildWasmRuntime } = require('./build-wasm-runtime.js');
const { crc32, crc32Hex } = require('../lib/crc32.js');

const root = path.resolve(__dirname, '..');
const prebuilds = path.join(root, 'prebuilds');

// One entry per target: the file the loader looks for; scripts/binary-rules/ checks it by the
// target's rules after linking. Native addons are configured by addonArgs; an entry with its own `configure` says how it is.
// `zig`: built by the pinned Zig, with LLVM's C++ library linked in.
// Every target builds the same RE2, Debian 12's source of RE2 20220601, which needs no Abseil:
// one Unicode table everywhere, so trimming gives one result on every platform. The WebAssembly
// build could take no other: Abseil's synchronisation assumes threads that WASI lacks.
const targets = {
  'linux-x64-gnu': { output: 'quillet.node', zig: true },
  'linux-arm64-gnu': { output: 'quillet.node', zig: true },
  'linux-x64-musl': { output: 'quillet.node', zig: true },
  'linux-arm64-musl': { output: 'quillet.node', zig: true },
  // Cross-built with the pinned Zig and checked, not run: no macOS runs here.
  'darwin-arm64': { output: 'quillet.node', zig: true, configure: linkedByScriptArgs },
  'darwin-x64': { output: 'quillet.node', zig: true, configure: linkedByScriptArgs },
  // Zig's MinGW-w64 C runtime is the system's msvcrt.dll.
  'win32-x64': { output: 'quillet.node', zig: true, configure: linkedByScriptArgs },
  'win32-arm64': { output: 'quillet.node', zig: true, configure: linkedByScriptArgs },
  // WebAssembly without threads, for emnapi's Node-API in JavaScript.
  'wasm32-wasi': { output: 'quillet.wasm', cmakeTarget: 'quillet_wasm', configure: wasmArgs },
};

function debianRe2() {
  const fetched = spawnSync('sh', [path.join(__dirname, 'fetch-re2-debian.sh')], {
    encoding: 'utf8',
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  if (fetched.status !== 0)
    fail(
      'Quillet needs the RE2 source of Debian 12 for its prebuilds, which scripts/fetch-re2-debian.sh could not unpack (see above)',
    );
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

// Ends the build when the linked `file` breaks a rule of its target, or cannot be read.
function checkRules(name, file) {
  let result;
  try {
    result = checkBinary(file, name);
  } catch (error) {
    return fail(error.message);
  }
  if (result.problems.length) fail(`${file}: ${result.problems.join('; ')} (${result.where})`);
  return result.summary;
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
  const loader = wasm
    ? `require(${JSON.stringify(path.join(root, 'wasm', 'node.cjs'))}).instantiate(${JSON.stringify(file)}).exports`
    : `require(${JSON.stringify(file)})`;
  const probe = `const { Quillet } = ${loader}; if (new Quillet('ab').append('c').toString() !== 'abc') process.exit(1);`;
  if (spawnSync(process.execPath, ['-e', probe], { stdio: 'inherit' }).status !== 0)
    fail(`${file} does not load in Node.js ${process.version}`);
}

// Nothing shipped names the folder it was built in: that would tell each user the build machine's
// layout and make the bytes depend on where the checkout is (the toolchain files map it away).
function checkNoBuildFolder(file) {
  if (fs.readFileSync(file).includes(root))
    fail(`${file} names the build folder ${root}: build it with -ffile-prefix-map (cmake/)`);
}

// What prebuilds/manifest.json records of the shipped `file`, and what the package entry checks
// it against before it loads it: its byte size and the CRC-32 of its bytes, in 8 hex digits.
function manifestEntry(file) {
  const bytes = fs.readFileSync(file);
  return { size: bytes.length, crc32: crc32Hex(crc32(bytes)) };
}

// Records the shipped `file` in prebuilds/manifest.json; entries of other targets stay.
function recordInManifest(file) {
  const manifest = path.join(prebuilds, 'manifest.json');
  const entries = fs.existsSync(manifest) ? JSON.parse(fs.readFileSync(manifest, 'utf8')) : {};
  entries[path.relative(prebuilds, file).split(path.sep).join('/')] = manifestEntry(file);
  const sorted = Object.fromEntries(Object.entries(entries).sort(([a], [b]) => a.localeCompare(b)));
  fs.writeFileSync(manifest, `${JSON.stringify(sorted, null, 2)}\n`);
}

// The configure arguments of the prebuild of target `name`.
function prebuildArgs(name) {
  return [
    `-DCMAKE_TOOLCHAIN_FILE=${path.join(root, 'cmake', `${name}.cmake`)}`,
    '-DCMAKE_BUILD_TYPE=Release',
    '-DQUILLET_BUILD_TESTS=OFF',
    ...(targets[name].configure ?? addonArgs)(),
  ];
}

function prebuild(name) {
  const target = targets[name];
  const buildDir = path.join(root, `build-${name}`);
  configure(root, buildDir, prebuildArgs(name));
  build(buildDir, [target.cmakeTarget ?? 'quillet_addon']);
  const file = path.join(prebuilds, name, target.output);
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.copyFileSync(path.join(buildDir, target.output), file);
  const summary = checkRules(name, file);
  checkNoBuildFolder(file);
  if (name === 'wasm32-wasi') {
    const { files, bundled } = buildWasmRuntime(path.join(prebuilds, name), path.join(prebuilds, 'licenses'));
    for (const runtime of files) {
      recordInManifest(runtime);
      console.log(
        `prebuilds/${name}/${path.basename(runtime)}: ${fs.statSync(runtime).size} bytes; ${bundled.join(', ')}`,
      );
    }
  }
  checkLoads(name, file);
  recordInManifest(file);
  console.log(`prebuilds/${name}/${target.output}: ${fs.statSync(file).size} bytes; ${summary}`);
}

// The licenses of what the prebuilds link in, from the very sources that were built: RE2 in
// every one, wasi-libc in the WebAssembly one, and LLVM's libc++, libc++abi and libunwind in those
// the pinned Zig builds.
function copyLicenses(built) {
  const licenses = path.join(prebuilds, 'licenses');
  fs.mkdirSync(licenses, { recursive: true });
  fs.copyFileSync(path.join(debianRe2(), 'LICENSE'), path.join(licenses, 'RE2-LICENSE.txt'));
  fs.rmSync(path.join(licenses, 'Abseil-LICENSE.txt'), { force: true });
  // The WebAssembly build links Debian's wasi-libc, whose copyright file holds its licenses.
  if (built.includes('wasm32-wasi'))
    fs.copyFileSync('/usr/share/doc/wasi-libc/copyright', path.join(licenses, 'wasi-libc-copyright.txt'));
  if (!built.some((name) => targets[name].zig)) return;
  const zig = spawnSync(process.execPath, [path.join(__dirname, 'fetch-zig.js')], {
    encoding: 'utf8',
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  if (zig.status !== 0) process.exit(1);
  fs.copyFileSync(path.join(zig.stdout, 'lib', 'libcxx', 'LICENSE.TXT'), path.join(licenses, 'LLVM-LICENSE.txt'));
}

// scripts/pack.js reads the table, checks each packed binary by the same rules and each packed
// addon against the main package's manifest; scripts/build-wasm-profiling.js builds the
// WebAssembly target as its prebuild is built.
module.exports = { manifestEntry, prebuildArgs, targets };

if (require.main === module) {
  const requested = process.argv.slice(2);
  const unknown = requested.filter((name) => !Object.hasOwn(targets, name));
  if (unknown.length)
    fail(`No prebuild target ${unknown.join(', ')}; the targets are ${Object.keys(targets).join(', ')}`);

  const chosen = requested.length ? requested : Object.keys(targets);
  for (const name of chosen) prebuild(name);
  copyLicenses(chosen);
}
