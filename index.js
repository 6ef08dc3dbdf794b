'use strict';
// Loads the native addon: a source build in this folder first, then the addon made for this
// platform, architecture and C library (a prebuild in this folder, made by `npm run prebuilds`
// in a checkout, then the package @quillet/<target> that the package manager installed beside
// this one as an optional dependency), then the WebAssembly build, which runs anywhere but
// slower. When the WebAssembly build loads although a platform package exists for this machine,
// one warning says which package is missing and how to install it. QUILLET_NO_WASM=1 leaves the
// WebAssembly build out; QUILLET_FORCE_WASM=1 loads it alone, even where a native addon would
// load. `loaded` names the one that loaded. A shipped binary is checked against the size and
// CRC-32 that prebuilds/manifest.json lists before it loads; one that differs is not loaded, and
// a warning names it when the WebAssembly build loads in its place. A build that loads must
// export the class (beside it, the module functions that lib/compose-maps.js wraps).
const fs = require('node:fs');
const path = require('node:path');

// The diagnostic report, or undefined where a runtime other than Node.js lacks it or refuses it.
function diagnosticReport() {
  try {
    return process.report?.getReport?.();
  } catch {
    return undefined;
  }
}

// The C library the running executable was linked against, from the dynamic loader its ELF
// header names (PT_INTERP): musl's ld-musl-* or glibc's ld-linux*. Undefined where the file
// cannot be read (a runtime without read permission) or names no loader (a static executable).
// Reading a page of it takes well under a millisecond in a fresh process, the diagnostic report
// several.
function executableCLibrary() {
  let interpreter;
  try {
    const fd = fs.openSync(process.execPath, 'r');
    try {
      const header = Buffer.alloc(4096);
      const length = fs.readSync(fd, header, 0, header.length, 0);
      // A 64-bit little-endian ELF file: the program headers' offset, entry size and count.
      if (length < 64 || header.readUInt32BE(0) !== 0x7f454c46 || header[4] !== 2 || header[5] !== 1) return undefined;
      const [offset, size, count] = [
        Number(header.readBigUInt64LE(32)),
        header.readUInt16LE(54),
        header.readUInt16LE(56),
      ];
      for (let at = offset; at + size <= length && at < offset + size * count; at += size) {
        if (header.readUInt32LE(at) !== 3) continue;
        const bytes = Buffer.alloc(Number(header.readBigUInt64LE(at + 32)));
        fs.readSync(fd, bytes, 0, bytes.length, Number(header.readBigUInt64LE(at + 8)));
        interpreter = bytes.toString('latin1');
      }
    } finally {
      fs.closeSync(fd);
    }
  } catch {
    return undefined;
  }
  if (/\/ld-musl-/.test(interpreter)) return 'musl';
  if (/\/ld-linux/.test(interpreter)) return 'gnu';
  return undefined;
}

// The name of the glibc the process runs on, for messages only, since it takes the report.
function glibcName() {
  const version = diagnosticReport()?.header?.glibcVersionRuntime;
  return version ? `glibc ${version}` : 'glibc';
}

// glibc or musl on Linux, with a name for messages. The executable answers cheaply; otherwise
// the report's header names the glibc the process runs on, and lacks that field under musl,
// whose loader is then among its shared objects. A runtime that tells neither gets both Linux
// prebuilds tried. Elsewhere there is one C library.
function cLibraries() {
  if (process.platform !== 'linux') return [{ family: undefined, name: () => undefined }];
  const linked = executableCLibrary();
  if (linked === 'musl') return [{ family: 'musl', name: () => 'musl' }];
  if (linked === 'gnu') return [{ family: 'gnu', name: glibcName }];
  const report = diagnosticReport();
  const glibc = report?.header?.glibcVersionRuntime;
  if (glibc) return [{ family: 'gnu', name: () => `glibc ${glibc}` }];
  if (report?.sharedObjects?.some((file) => /\/ld-musl-/.test(file))) return [{ family: 'musl', name: () => 'musl' }];
  const unknown = () => 'an unknown C library';
  return [
    { family: 'gnu', name: unknown },
    { family: 'musl', name: unknown },
  ];
}

// The value of the environment variable `name`. A runtime may refuse to show the environment
// (Deno without --allow-env): then it is unset.
function environment(name) {
  try {
    return process.env[name];
  } catch {
    return undefined;
  }
}

// Whether the switch `name` is "1".
function switchedOn(name) {
  return environment(name) === '1';
}

const prebuilds = path.join(__dirname, 'prebuilds');

// Its loader and emnapi are required only when the native addons fail.
const wasm = {
  loaded: 'wasm',
  file: path.join(prebuilds, 'wasm32-wasi', 'quillet.wasm'),
  key: 'wasm32-wasi/quillet.wasm',
  load: (file) => require('./wasm/node.cjs').instantiate(file).exports,
};

// This package's package.json: its version, which a platform package must share, and its
// optionalDependencies, the platform packages made for it. Empty where it cannot be read.
function ownPackageJson() {
  try {
    return JSON.parse(fs.readFileSync(path.join(__dirname, 'package.json'), 'utf8'));
  } catch {
    return {};
  }
}

// The addon of the platform package `name`, resolved from this package's folder as its own
// dependency is (beside it in node_modules, in pnpm's store, through Yarn's PnP map). Throws
// when it is not installed or is not of this package's version.
function platformAddon(name, packageJson) {
  let found;
  try {
    found = require.resolve(`${name}/package.json`, { paths: [__dirname] });
  } catch (error) {
    if (error.code !== 'MODULE_NOT_FOUND') throw error;
    throw Object.assign(new Error('not installed'), { missing: true });
  }
  const { version } = JSON.parse(fs.readFileSync(found, 'utf8'));
  if (packageJson.version !== undefined && version !== packageJson.version) {
    throw new Error(`version ${version}, where quillet is ${packageJson.version}: install both at one version`);
  }
  return path.join(path.dirname(found), 'quillet.node');
}

// Required only when a native addon failed, as a load that succeeds never asks.
const denoPermissions = () => require('./lib/deno-permissions.js');

// The builds to try, in order. `libcs` is asked only once a source build has failed. `file` is
// a path, or a function that finds one; `key` names the binary in prebuilds/manifest.json.
function* candidates(libcs, packageJson) {
  if (!switchedOn('QUILLET_FORCE_WASM')) {
    yield { loaded: 'source build', file: path.join(__dirname, 'build', 'quillet.node') };
    for (const { family } of libcs()) {
      const target = [process.platform, process.arch, family].filter(Boolean).join('-');
      const key = `${target}/quillet.node`;
      yield { loaded: `prebuild ${target}`, file: path.join(prebuilds, target, 'quillet.node'), key };
      const name = `@quillet/${target}`;
      yield { loaded: name, file: () => platformAddon(name, packageJson()), key, platform: { name, family } };
    }
  }
  if (!switchedOn('QUILLET_NO_WASM')) yield wasm;
}

// `make`'s result, made on the first call.
function once(make) {
  let made = false;
  let value;
  return () => {
    if (!made) [made, value] = [true, make()];
    return value;
  };
}

// What scripts/build-prebuilds.js recorded of every binary the package ships when it was packed,
// by its path under prebuilds/ with "/" between folders: its byte size and CRC-32. Loading a
// native addon that was cut short or is partly zeros (an interrupted or preallocated copy, a
// damaged cache) can end the process with SIGBUS or SIGSEGV, where a file that differs is refused
// first. Undefined without the file, as in a checkout where no prebuild was made: binaries put
// there by hand then load unchecked; an Error when the file cannot be read or parsed.
function shippedManifest() {
  let text;
  try {
    text = fs.readFileSync(path.join(prebuilds, 'manifest.json'), 'utf8');
  } catch (error) {
    if (error.code === 'ENOENT') return undefined;
    return error;
  }
  try {
    return JSON.parse(text);
  } catch (error) {
    return error;
  }
}

// The CRC-32 of the file `file`, as 8 hex digits, read through one 64 KiB buffer, which spares the
// fresh pages of a buffer the file's size (some 0.2 ms for the 1 MiB addon in a fresh process).
// lib/crc32.js, and node:zlib with it, is loaded here, where a shipped binary is first checked.
function fileCrc32(file) {
  const { crc32, crc32Hex } = require('./lib/crc32.js');
  const piece = Buffer.allocUnsafe(1 << 16);
  const fd = fs.openSync(file, 'r');
  let crc = 0;
  try {
    for (let length; (length = fs.readSync(fd, piece, 0, piece.length, null)) > 0;)
      crc = crc32(piece.subarray(0, length), crc);
  } finally {
    fs.closeSync(fd);
  }
  return crc32Hex(crc);
}

// Throws, with the reason, when the shipped binary `file` is not the one prebuilds/manifest.json
// lists under `key`; the error is marked `damaged`, since reinstalling the package is the fix.
// A missing file is left to the load, which says so in the host's words.
function checkShipped(manifest, file, key) {
  if (manifest === undefined) return;
  let size;
  try {
    size = fs.statSync(file).size;
  } catch {
    return;
  }
  const refuse = (reason) => Object.assign(new Error(reason), { damaged: true });
  if (manifest instanceof Error)
    throw refuse(`prebuilds/manifest.json cannot be read (${manifest.message}), so this file cannot be checked`);
  const listed = Object.hasOwn(manifest, key) ? manifest[key] : undefined;
  if (listed === undefined) throw refuse('not listed in prebuilds/manifest.json, so not a file this package shipped');
  if (size !== listed.size)
    throw refuse(
      `${size} bytes where prebuilds/manifest.json lists ${listed.size}: a damaged or partial copy, not loaded`,
    );
  const crc = fileCrc32(file);
  if (crc !== listed.crc32)
    throw refuse(`CRC-32 ${crc} where prebuilds/manifest.json lists ${listed.crc32}: a damaged copy, not loaded`);
}

// The files of the failed tries that are not what the package shipped.
function damagedFiles(failures) {
  return failures.filter(({ error }) => error.damaged).map(({ file }) => file);
}

// What the damaged shipped `files` are, and how to replace them.
function reinstallAdvice(files) {
  return (
    `${files.join(' and ')} ${files.length === 1 ? 'is' : 'are'} not what the package shipped, ` +
    'by prebuilds/manifest.json: a damaged or interrupted copy. ' +
    `Fix: reinstall the package: ${installFixes[packageManager()].reinstall}`
  );
}

// The platform packages made for this machine that are not installed, by the failures of the
// tries; empty when none was expected (no package for this platform, or a checkout).
function missingPlatformPackages(failures, packageJson) {
  const made = packageJson.optionalDependencies ?? {};
  return failures
    .filter(({ platform, error }) => platform && error.missing && Object.hasOwn(made, platform.name))
    .map(({ platform }) => platform);
}

// The package manager that installed this package, by what its install left: Yarn's PnP runtime,
// pnpm's store (.pnpm) in this folder's path, or, in the nearest node_modules above this folder
// that has one, the state file the manager writes there, or Bun's lockfile beside it. Else the
// one that runs this process, from the user agent it hands on (`npm run` and its peers set it);
// else npm. Yarn 1 is told apart from Yarn 2 and later, which differ in every setting.
function packageManager() {
  if (process.versions.pnp) return 'yarn';
  const folders = __dirname.split(path.sep);
  if (folders.includes('.pnpm')) return 'pnpm';
  const marks = [
    ['.modules.yaml', 'pnpm'],
    ['.yarn-state.yml', 'yarn'],
    ['.yarn-integrity', 'yarn1'],
    ['.package-lock.json', 'npm'],
    ['../bun.lock', 'bun'],
    ['../bun.lockb', 'bun'],
  ];
  for (let end = folders.length - 1; end > 0; end -= 1) {
    if (folders[end] !== 'node_modules') continue;
    const modules = folders.slice(0, end + 1).join(path.sep);
    const found = marks.find(([file]) => fs.existsSync(path.join(modules, file)));
    if (found) return found[1];
  }
  const [, agent, major] = /^(npm|pnpm|yarn|bun)\/(\d+)/.exec(environment('npm_config_user_agent') ?? '') ?? [];
  if (agent === 'yarn' && major === '1') return 'yarn1';
  return agent ?? 'npm';
}

// For each package manager: what leaves its platform package out, the fix in that manager's
// own flags and settings (`pnpm install --include=optional` adds the registry's package named
// "optional"), and how it replaces a damaged package. `flags` and `lists` name this machine's os,
// cpu and C library, as command line flags and as the lists of supportedArchitectures, for an
// install made on another machine.
const installFixes = {
  npm: {
    cause:
      'optional dependencies were left out (--omit=optional, or optional=false in .npmrc), or the lockfile was made on another platform',
    fix: ({ flags }) =>
      `run npm install --include=optional; for an image or a lockfile made elsewhere, npm install ${flags}`,
    reinstall: 'delete node_modules and run npm install, or run npm ci, which does both',
  },
  pnpm: {
    cause:
      'optional dependencies were left out (--no-optional, or optional=false in .npmrc or pnpm-workspace.yaml), or the install was made on another platform',
    fix: ({ lists }) =>
      'run pnpm install without --no-optional; for an image made elsewhere, add this platform to ' +
      `supportedArchitectures in pnpm-workspace.yaml (${lists}), then run pnpm install`,
    reinstall: 'run pnpm install --force',
  },
  yarn1: {
    cause:
      'optional dependencies were left out (--ignore-optional, or ignore-optional in .yarnrc), or node_modules was installed on another platform',
    // Without --check-files, Yarn 1 finds node_modules up to date and adds nothing.
    fix: () =>
      'run yarn install --check-files without --ignore-optional; for an image made elsewhere, ' +
      'yarn install --check-files --ignore-platform, which installs the package of every platform',
    reinstall: 'run yarn install --force',
  },
  yarn: {
    cause:
      'supportedArchitectures in .yarnrc.yml leaves this platform out, or the install was made on another platform',
    fix: ({ lists }) =>
      `run yarn install on this machine; for an image made elsewhere, set supportedArchitectures in .yarnrc.yml (${lists}), then run yarn install`,
    // The addon lies unpacked in .yarn/unplugged (or node_modules), which an install refills
    // from the cache, whose archives Yarn checks.
    reinstall: 'delete .yarn/unplugged and node_modules, then run yarn install',
  },
  bun: {
    cause:
      'optional dependencies were left out (--omit=optional, or optional = false under [install] in bunfig.toml), or the install was made on another platform',
    fix: ({ flags }) =>
      `run bun install without --omit=optional; for an image or a lockfile made elsewhere, bun install ${flags}`,
    reinstall: 'run bun install --force',
  },
};

// Why the platform packages `missing` are not installed, and how the package manager that made
// the install installs them.
function installAdvice(missing) {
  const names = missing.map(({ name }) => name).join(' or ');
  const target = { os: process.platform, cpu: process.arch, libc: { gnu: 'glibc', musl: 'musl' }[missing[0].family] };
  const fields = Object.entries(target).filter(([, value]) => value);
  const flags = fields.map(([field, value]) => `--${field}=${value}`).join(' ');
  const lists = fields.map(([field, value]) => `${field}: [current, ${value}]`).join(', ');
  const { cause, fix } = installFixes[packageManager()];
  return `${names}, made for this machine, is not installed: ${cause}. Fix: ${fix({ flags, lists })}`;
}

// Why the WebAssembly build loads where a native addon was expected, by the failures of the
// native tries: Deno refused to load an addon that is there, or the platform package made for
// this machine is missing. Undefined when none was expected.
function fallbackReason(failures, packageJson) {
  const { denoFlags, refusedByDeno } = denoPermissions();
  const refused = failures.find(({ error }) => refusedByDeno(error));
  if (refused) return `Deno refused to load ${refused.file}: ${denoFlags({ native: true })}`;
  const missing = missingPlatformPackages(failures, packageJson);
  return missing.length ? installAdvice(missing) : undefined;
}

function noBinary(libcs, failures, packageJson) {
  const { denoFlags, refusedByDeno } = denoPermissions();
  const libc = libcs[0].name();
  const host = `${process.platform}-${process.arch}` + (libc ? ` with ${libc}` : '');
  const tried = failures.map(({ file, error }) => `  ${file}: ${error.message.split('\n')[0]}`);
  const switches = [
    switchedOn('QUILLET_FORCE_WASM') && 'QUILLET_FORCE_WASM=1 left the native addons out',
    switchedOn('QUILLET_NO_WASM') && 'QUILLET_NO_WASM=1 left the WebAssembly build out',
  ]
    .filter(Boolean)
    .map((line) => `  ${line}`);
  const missing = missingPlatformPackages(failures, packageJson);
  const damaged = damagedFiles(failures);
  const fix = failures.some(({ error }) => refusedByDeno(error))
    ? `Deno refused what these builds need: ${denoFlags({ native: failures.some(({ file }) => file !== wasm.file), wasm: failures.some(({ file }) => file === wasm.file) })}`
    : damaged.length
      ? reinstallAdvice(damaged)
      : missing.length
        ? installAdvice(missing)
        : `To build one from source (needs a C++23 compiler, CMake and Node.js), run: cd ${JSON.stringify(__dirname)} && npm run build`;
  const error = new Error(
    [
      `Quillet has no build that loads on ${host} (Node.js ${process.version}, ` +
        `Node-API ${process.versions.napi}). Tried:`,
      ...tried,
      ...switches,
      fix,
    ].join('\n'),
  );
  error.code = 'QUILLET_NO_BINARY';
  return error;
}

function load() {
  const libcs = once(cLibraries);
  const manifest = once(shippedManifest);
  const packageJson = once(ownPackageJson);
  const failures = [];
  for (const { loaded, file: find, key, platform, load = require } of candidates(libcs, packageJson)) {
    let file = typeof find === 'function' ? platform.name : find;
    try {
      if (typeof find === 'function') file = find();
      if (key) checkShipped(manifest(), file, key);
      const binding = load(file);
      if (typeof binding?.Quillet !== 'function' || typeof binding.Utf16Quillet !== 'function')
        throw new Error("loads, but is not Quillet's addon: its exports hold no Quillet class");
      const reason = loaded === wasm.loaded && fallbackReason(failures, packageJson());
      if (reason)
        process.emitWarning(`Quillet runs its WebAssembly build, slower than the native addon: ${reason}`, {
          code: 'QUILLET_WASM_FALLBACK',
        });
      const damaged = loaded === wasm.loaded ? damagedFiles(failures) : [];
      if (damaged.length)
        process.emitWarning(
          `Quillet runs its WebAssembly build, slower than the native addon: ${reinstallAdvice(damaged)}`,
          { code: 'QUILLET_DAMAGED_BINARY' },
        );
      return { binding, loaded };
    } catch (error) {
      failures.push({ file, error, platform });
    }
  }
  throw noBinary(libcs(), failures, packageJson());
}

const { binding, loaded } = load();

module.exports = {
  Quillet: binding.Quillet,
  composeMaps: require('./lib/compose-maps.js').defineComposeMaps(binding),
  // Compiled on first use, which a require that needs only the class then does not wait for.
  get ByteOffsets() {
    return require('./lib/byte-offsets.js').ByteOffsets;
  },
  loaded,
};
// The UTF-16 class and its Bundle, for utf16.js: not enumerable, so that the entry's exports stay
// its own.
Object.defineProperty(module.exports, 'Utf16Quillet', { value: binding.Utf16Quillet });
Object.defineProperty(module.exports, 'Utf16Bundle', { value: binding.Utf16Bundle });
