'use strict';
// Loads the native addon: a source build in this folder first, then the prebuild made for this
// platform, architecture and C library. `loaded` names the one that loaded.
const path = require('node:path');

// glibc or musl on Linux: the report's header names the glibc that the process runs on, and has
// no such field under musl. Elsewhere the platform has one C library.
function cLibrary() {
  if (process.platform !== 'linux') return undefined;
  const glibc = process.report?.getReport?.().header?.glibcVersionRuntime;
  return glibc ? { family: 'gnu', name: `glibc ${glibc}` } : { family: 'musl', name: 'musl' };
}

function candidates(libc) {
  const target = [process.platform, process.arch, libc?.family].filter(Boolean).join('-');
  return [
    { loaded: 'source build', file: path.join(__dirname, 'build', 'quillet.node') },
    { loaded: `prebuild ${target}`, file: path.join(__dirname, 'prebuilds', target, 'quillet.node') },
  ];
}

function noBinary(libc, failures) {
  const host = `${process.platform}-${process.arch}` + (libc ? ` with ${libc.name}` : '');
  const tried = failures.map(({ file, error }) => `  ${file}: ${error.message.split('\n')[0]}`);
  const error = new Error([
    `Quillet has no native addon that loads on ${host} (Node.js ${process.version}, ` +
      `Node-API ${process.versions.napi}). Tried:`,
    ...tried,
    `To build one from source (needs a C++23 compiler, CMake and Node.js), run: cd ${JSON.stringify(__dirname)} && npm run build`,
  ].join('\n'));
  error.code = 'QUILLET_NO_BINARY';
  return error;
}

function load() {
  const libc = cLibrary();
  const failures = [];
  for (const { loaded, file } of candidates(libc)) {
    try {
      return { binding: require(file), loaded };
    } catch (error) {
      failures.push({ file, error });
    }
  }
  throw noBinary(libc, failures);
}

const { binding, loaded } = load();

module.exports = { Quillet: binding.Quillet, loaded };
