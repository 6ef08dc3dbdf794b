'use strict';
// Loads the native addon: a source build in this folder first, then the prebuild made for this
// platform, architecture and C library, then the WebAssembly build, which runs anywhere but
// slower. QUILLET_NO_WASM=1 leaves the WebAssembly build out; QUILLET_FORCE_WASM=1 loads it alone,
// even where a native addon would load. `loaded` names the one that loaded.
const path = require('node:path');

// The diagnostic report, or undefined where a runtime other than Node.js lacks it or refuses it.
function diagnosticReport() {
  try {
    return process.report?.getReport?.();
  } catch {
    return undefined;
  }
}

// glibc or musl on Linux. The report's header names the glibc the process runs on, and lacks
// that field under musl, whose loader (ld-musl-*) is then among the shared objects. A runtime
// whose report says neither gets both Linux prebuilds tried. Elsewhere there is one C library.
function cLibraries() {
  if (process.platform !== 'linux') return [{ family: undefined, name: undefined }];
  const report = diagnosticReport();
  const glibc = report?.header?.glibcVersionRuntime;
  if (glibc) return [{ family: 'gnu', name: `glibc ${glibc}` }];
  if (report?.sharedObjects?.some((file) => /\/ld-musl-/.test(file))) return [{ family: 'musl', name: 'musl' }];
  return [{ family: 'gnu', name: 'an unknown C library' }, { family: 'musl', name: 'an unknown C library' }];
}

// Whether the switch `name` is "1". A runtime may refuse to show the environment (Deno without
// --allow-env): then no switch is set.
function switchedOn(name) {
  try {
    return process.env[name] === '1';
  } catch {
    return false;
  }
}

// Its loader and emnapi are required only when the native addons fail.
const wasm = {
  loaded: 'wasm',
  file: path.join(__dirname, 'prebuilds', 'wasm32-wasi', 'quillet.wasm'),
  load: (file) => require('./wasm/node.cjs').instantiate(file).exports,
};

function candidates(libcs) {
  const forced = switchedOn('QUILLET_FORCE_WASM');
  const withWasm = !switchedOn('QUILLET_NO_WASM');
  const prebuilds = libcs.map(({ family }) => {
    const target = [process.platform, process.arch, family].filter(Boolean).join('-');
    return { loaded: `prebuild ${target}`, file: path.join(__dirname, 'prebuilds', target, 'quillet.node') };
  });
  const native = forced ? [] : [{ loaded: 'source build', file: path.join(__dirname, 'build', 'quillet.node') }, ...prebuilds];
  return withWasm ? [...native, wasm] : native;
}

function noBinary(libcs, failures) {
  const host = `${process.platform}-${process.arch}` + (libcs[0].name ? ` with ${libcs[0].name}` : '');
  const tried = failures.map(({ file, error }) => `  ${file}: ${error.message.split('\n')[0]}`);
  const switches = [
    switchedOn('QUILLET_FORCE_WASM') && 'QUILLET_FORCE_WASM=1 left the native addons out',
    switchedOn('QUILLET_NO_WASM') && 'QUILLET_NO_WASM=1 left the WebAssembly build out',
  ].filter(Boolean).map((line) => `  ${line}`);
  const error = new Error([
    `Quillet has no build that loads on ${host} (Node.js ${process.version}, ` +
      `Node-API ${process.versions.napi}). Tried:`,
    ...tried,
    ...switches,
    `To build one from source (needs a C++23 compiler, CMake and Node.js), run: cd ${JSON.stringify(__dirname)} && npm run build`,
  ].join('\n'));
  error.code = 'QUILLET_NO_BINARY';
  return error;
}

function load() {
  const libcs = cLibraries();
  const failures = [];
  for (const { loaded, file, load = require } of candidates(libcs)) {
    try {
      return { binding: load(file), loaded };
    } catch (error) {
      failures.push({ file, error });
    }
  }
  throw noBinary(libcs, failures);
}

const { binding, loaded } = load();

module.exports = { Quillet: binding.Quillet, ByteOffsets: require('./lib/byte-offsets.js').ByteOffsets, loaded };
