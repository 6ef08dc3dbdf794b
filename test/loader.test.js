'use strict';
// The package entry's choice of addon, checked on copies of the entry in temporary folders that
// hold a chosen mix of source build and prebuild.
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { spawnSync } = require('node:child_process');
const zlib = require('node:zlib');
const { test } = require('node:test');

const root = path.resolve(__dirname, '..');
// The native addons' order, whichever build this suite tests; wasm.test.js covers the rest.
delete process.env.QUILLET_FORCE_WASM;
const workingAddon = require('./loaded-addon.js') ?? path.join(root, 'build', 'quillet.node');

const glibc = process.report.getReport().header.glibcVersionRuntime;
const libc = process.platform === 'linux' ? (glibc ? '-gnu' : '-musl') : '';
const target = `${process.platform}-${process.arch}${libc}`;

const copies = [];
test.after(() =>
  copies.forEach((dir) => {
    try {
      fs.rmSync(dir, { recursive: true, force: true });
    } catch (error) {
      // Windows keeps the file of a DLL that the process has loaded until the process ends; that
      // copy stays in the temporary folder.
      if (process.platform !== 'win32' || error.code !== 'EPERM') throw error;
    }
  }),
);

const { FOREIGN_ADDON: foreignAddon, cannotStartItself, noForeignAddon } = require('./support/environment');
const { halfZeroed, manifestEntry, reinstallAdvice: reinstall } = require('./support/shipped');
const prebuildKey = `${target}/quillet.node`;

// The working addon's bytes as a build of the given kind: 'working', 'zeroed' (its second half
// zeros) or a number (cut to that many bytes).
function addonBytes(kind) {
  const bytes = fs.readFileSync(workingAddon);
  if (kind === 'zeroed') return halfZeroed(bytes);
  return typeof kind === 'number' ? bytes.subarray(0, kind) : bytes;
}

// A package copy; each build is 'broken' (no shared object), 'foreign' (another module's addon)
// or a kind of addonBytes. `manifest` is prebuilds/manifest.json's text, if any.
function packageCopy({ sourceBuild, prebuild, manifest }) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quillet-loader-'));
  copies.push(dir);
  for (const entry of ['index.js', 'index.mjs']) fs.copyFileSync(path.join(root, entry), path.join(dir, entry));
  fs.cpSync(path.join(root, 'lib'), path.join(dir, 'lib'), { recursive: true });
  const place = (relative, content) => {
    const file = path.join(dir, relative);
    fs.mkdirSync(path.dirname(file), { recursive: true });
    if (content === 'foreign') fs.copyFileSync(foreignAddon, file);
    else if (content === 'working' || content === 'zeroed' || typeof content === 'number')
      fs.writeFileSync(file, addonBytes(content));
    else fs.writeFileSync(file, content);
  };
  if (sourceBuild)
    place(path.join('build', 'quillet.node'), sourceBuild === 'broken' ? 'not a shared object' : sourceBuild);
  if (prebuild)
    place(path.join('prebuilds', target, 'quillet.node'), prebuild === 'broken' ? 'not a shared object' : prebuild);
  if (manifest !== undefined) place(path.join('prebuilds', 'manifest.json'), manifest);
  return dir;
}

// What requiring the entry in `dir` does in a child process, where a load that kills the process
// cannot take the suite with it: the build it loaded, or the code and message it threw.
function loadInChild(dir) {
  const script = `try { console.log(JSON.stringify({ loaded: require(${JSON.stringify(dir)}).loaded })) }
    catch (error) { console.log(JSON.stringify({ code: error.code, message: error.message })) }`;
  const { QUILLET_FORCE_WASM, ...env } = process.env;
  const child = spawnSync(process.execPath, ['-e', script], { env, encoding: 'utf8' });
  assert.equal(child.signal, null, `the child ended with ${child.signal}`);
  return JSON.parse(child.stdout);
}

test('a prebuild for this platform loads when there is no working source build', async (t) => {
  for (const sourceBuild of [undefined, 'broken']) {
    await t.test(`source build ${sourceBuild ?? 'absent'}`, async () => {
      const dir = packageCopy({ sourceBuild, prebuild: 'working' });
      const entry = require(path.join(dir, 'index.js'));
      assert.equal(entry.loaded, `prebuild ${target}`);
      assert.equal(new entry.Quillet('ab').prepend('x').toString(), 'xab');
      const esm = await import(pathToFileURL(path.join(dir, 'index.mjs')));
      assert.equal(esm.loaded, entry.loaded);
      assert.equal(esm.Quillet, entry.Quillet);
    });
  }
});

test('a working source build is preferred to a prebuild', () => {
  const dir = packageCopy({ sourceBuild: 'working', prebuild: 'working' });
  assert.equal(require(path.join(dir, 'index.js')).loaded, 'source build');
});

test('with nothing that loads, the entry throws QUILLET_NO_BINARY naming the host, every try and the fix', async (t) => {
  const missing = /Cannot find module/;
  // The dynamic loader's own words for a file that is no shared object (wine's: Bad EXE format;
  // musl's: Exec format error).
  const unloadable =
    /file too short|invalid ELF header|not a valid Win32 application|Bad EXE format|Exec format error|slice is not valid/i;
  const cases = [
    { name: 'no build and no prebuild', layout: {}, reasons: [missing, missing] },
    {
      name: 'a broken source build and no prebuild',
      layout: { sourceBuild: 'broken' },
      reasons: [unloadable, missing],
    },
    { name: 'both broken', layout: { sourceBuild: 'broken', prebuild: 'broken' }, reasons: [unloadable, unloadable] },
  ];
  for (const { name, layout, reasons } of cases) {
    await t.test(name, () => {
      const dir = packageCopy(layout);
      const tried = [path.join(dir, 'build', 'quillet.node'), path.join(dir, 'prebuilds', target, 'quillet.node')];
      assert.throws(
        () => require(path.join(dir, 'index.js')),
        (error) => {
          assert.equal(error.code, 'QUILLET_NO_BINARY');
          const lines = error.message.split('\n');
          assert.match(lines[0], new RegExp(`${process.platform}-${process.arch}`));
          if (glibc) assert.match(lines[0], new RegExp(`glibc ${glibc.replaceAll('.', '\\.')}`));
          assert.match(
            lines[0],
            new RegExp(`Node\\.js ${process.version.replaceAll('.', '\\.')}, Node-API ${process.versions.napi}`),
          );
          tried.forEach((file, i) => {
            const line = lines.find((candidate) => candidate.startsWith(`  ${file}: `));
            assert.ok(line, `${file} is listed`);
            assert.match(line, reasons[i]);
          });
          assert.equal(lines.at(-1).endsWith(`cd ${JSON.stringify(dir)} && npm run build`), true);
          return true;
        },
      );
    });
  }
});

// An executable as far as the C library probe reads one: a 64-bit little-endian ELF header and
// one program header, PT_INTERP when `loader` is given (a static executable has none).
function elfExecutable(loader) {
  const file = Buffer.alloc(64 + 56);
  file.writeUInt32BE(0x7f454c46, 0);
  file[4] = 2;
  file[5] = 1;
  file.writeBigUInt64LE(64n, 32);
  file.writeUInt16LE(56, 54);
  file.writeUInt16LE(1, 56);
  if (loader === undefined) return file;
  file.writeUInt32LE(3, 64);
  file.writeBigUInt64LE(BigInt(file.length), 64 + 8);
  file.writeBigUInt64LE(BigInt(loader.length + 1), 64 + 32);
  return Buffer.concat([file, Buffer.from(`${loader}\0`, 'latin1')]);
}

test(
  'the C library picks the Linux prebuild folders that are tried',
  { skip: process.platform !== 'linux' && 'Linux alone has prebuilds for two C libraries' },
  async (t) => {
    const folder = (family) => path.join('prebuilds', `linux-${process.arch}-${family}`, 'quillet.node');
    const muslLoader = `/lib/ld-musl-${os.machine()}.so.1`;
    const glibcReport = { header: { glibcVersionRuntime: '2.99' }, sharedObjects: [] };
    // `executable` is the running executable's content (undefined: none to be read), `report`
    // what the diagnostic report gives (or throws).
    const cases = [
      {
        name: 'linked against musl',
        executable: elfExecutable(muslLoader),
        report: new Error('not asked'),
        host: 'with musl',
        tried: ['musl'],
      },
      {
        name: 'linked against glibc, its version from the report',
        executable: elfExecutable('/lib64/ld-linux-x86-64.so.2'),
        report: glibcReport,
        host: 'with glibc 2\\.99',
        tried: ['gnu'],
      },
      {
        name: 'linked against glibc, no report to be had',
        executable: elfExecutable('/lib/ld-linux-aarch64.so.1'),
        report: new Error('not implemented'),
        host: 'with glibc',
        tried: ['gnu'],
      },
      {
        name: 'static, musl reported',
        executable: elfExecutable(),
        report: { header: {}, sharedObjects: [muslLoader] },
        host: 'with musl',
        tried: ['musl'],
      },
      {
        name: 'not an ELF file, glibc reported',
        executable: Buffer.from('#!/bin/sh\n'.repeat(20)),
        report: glibcReport,
        host: 'with glibc 2\\.99',
        tried: ['gnu'],
      },
      {
        name: 'unreadable, neither reported',
        report: { header: {}, sharedObjects: [] },
        host: 'with an unknown C library',
        tried: ['gnu', 'musl'],
      },
      {
        name: 'unreadable, no report to be had',
        report: new Error('not implemented'),
        host: 'with an unknown C library',
        tried: ['gnu', 'musl'],
      },
    ];
    const { getReport } = process.report;
    const { execPath } = process;
    t.after(() => {
      process.report.getReport = getReport;
      process.execPath = execPath;
    });
    for (const { name, executable, report, host, tried } of cases) {
      await t.test(name, () => {
        process.report.getReport = () => {
          if (report instanceof Error) throw report;
          return report;
        };
        const dir = packageCopy({});
        process.execPath = path.join(dir, 'node');
        if (executable) fs.writeFileSync(process.execPath, executable);
        try {
          assert.throws(
            () => require(path.join(dir, 'index.js')),
            (error) => {
              assert.equal(error.code, 'QUILLET_NO_BINARY');
              assert.match(
                error.message,
                new RegExp(`^Quillet has no build that loads on linux-${process.arch} ${host} \\(`),
              );
              const listed = error.message
                .split('\n')
                .filter((line) => line.includes(`${path.sep}prebuilds${path.sep}linux-`));
              assert.deepEqual(
                listed.map((line) => line.trim().split(': ')[0]),
                tried.map((family) => path.join(dir, folder(family))),
              );
              return true;
            },
          );
        } finally {
          process.execPath = execPath;
        }
      });
    }
  },
);

test(
  'on Linux a load that succeeds asks for no diagnostic report, the slowest step of a load',
  { skip: process.platform !== 'linux' && 'the loader asks which C library it runs on under Linux alone' },
  (t) => {
    const { getReport } = process.report;
    t.after(() => {
      process.report.getReport = getReport;
    });
    let reports = 0;
    process.report.getReport = () => {
      reports += 1;
      return getReport.call(process.report);
    };
    assert.equal(require(path.join(packageCopy({ prebuild: 'working' }), 'index.js')).loaded, `prebuild ${target}`);
    assert.equal(reports, 0);
  },
);

// Node.js before 20.15 has no zlib.crc32, and the loader computes the manifest's CRC-32 itself
// there: in pieces, each continuing from the last.
test("the CRC-32 computed in JavaScript is zlib's, in one piece and continued over pieces", () => {
  const { crc32InJavaScript } = require('../lib/crc32.js');
  const addon = addonBytes('working');
  for (const bytes of [Buffer.alloc(0), Buffer.from('a'), Buffer.from('123456789'), Buffer.alloc(65537, 0xff), addon]) {
    assert.equal(crc32InJavaScript(bytes), zlib.crc32(bytes), `${bytes.length} bytes`);
    const cut = bytes.length >> 1;
    assert.equal(
      crc32InJavaScript(bytes.subarray(cut), crc32InJavaScript(bytes.subarray(0, cut))),
      zlib.crc32(bytes),
      `${bytes.length} bytes in two pieces`,
    );
  }
});

test(
  'a shipped prebuild that is not what prebuilds/manifest.json lists is refused with the reason and the fix',
  { skip: cannotStartItself() },
  async (t) => {
    const shipped = manifestEntry(addonBytes('working'));
    const { size } = shipped;
    const listing = JSON.stringify({ [prebuildKey]: shipped });
    const zeroed = manifestEntry(addonBytes('zeroed')).crc32;
    const cases = [
      // Cut short, the file maps past its end, and loading it would end the process with SIGBUS.
      ...[4096, 65536, size - 4096].map((cut) => ({
        name: `cut to ${cut} bytes`,
        prebuild: cut,
        manifest: listing,
        reason: `${cut} bytes where prebuilds/manifest.json lists ${size}: a damaged or partial copy, not loaded`,
      })),
      // Of the right size, it passes the size check, and loading it would end the process with SIGSEGV.
      {
        name: 'its second half zeros',
        prebuild: 'zeroed',
        manifest: listing,
        reason: `CRC-32 ${zeroed} where prebuilds/manifest.json lists ${shipped.crc32}: a damaged copy, not loaded`,
      },
      {
        name: 'listed without a CRC-32',
        prebuild: 'working',
        manifest: JSON.stringify({ [prebuildKey]: { size } }),
        reason: `CRC-32 ${shipped.crc32} where prebuilds/manifest.json lists undefined: a damaged copy, not loaded`,
      },
      {
        name: 'not listed',
        prebuild: 'working',
        manifest: '{}',
        reason: 'not listed in prebuilds/manifest.json, so not a file this package shipped',
      },
      {
        name: 'with a manifest that is no JSON',
        prebuild: 'working',
        manifest: '{"',
        reason: /^prebuilds\/manifest\.json cannot be read \(.*JSON.*\), so this file cannot be checked$/,
      },
    ];
    for (const { name, reason, ...layout } of cases) {
      await t.test(name, () => {
        const dir = packageCopy(layout);
        const { code, message } = loadInChild(dir);
        assert.equal(code, 'QUILLET_NO_BINARY');
        const prebuild = path.join(dir, 'prebuilds', target, 'quillet.node');
        const lines = message.split('\n');
        const line = lines.find((candidate) => candidate.startsWith(`  ${prebuild}: `));
        assert.match(
          line.slice(line.indexOf(': ') + 2),
          reason instanceof RegExp ? reason : new RegExp(`^${reason.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}$`),
        );
        assert.equal(lines.at(-1), reinstall([prebuild]));
      });
    }
    // A checkout has no manifest: its prebuilds, made there or put there by hand, load unchecked
    // (the tests above without one). With one, a listed prebuild of the listed size and CRC-32 loads.
    await t.test('listed with its size and CRC-32', () => {
      assert.deepEqual(loadInChild(packageCopy({ prebuild: 'working', manifest: listing })), {
        loaded: `prebuild ${target}`,
      });
    });
  },
);

test(
  "a source build that loads but is another module's addon is a failed try, and the prebuild loads",
  { skip: noForeignAddon() || cannotStartItself() },
  () => {
    const reason = "loads, but is not Quillet's addon: its exports hold no Quillet class";
    assert.deepEqual(loadInChild(packageCopy({ sourceBuild: 'foreign', prebuild: 'working' })), {
      loaded: `prebuild ${target}`,
    });
    const { code, message } = loadInChild(packageCopy({ sourceBuild: 'foreign' }));
    assert.equal(code, 'QUILLET_NO_BINARY');
    assert.match(message, new RegExp(`build\\${path.sep}quillet\\.node: ${reason}\n`));
  },
);

const wasmBuild = path.join(root, 'prebuilds', 'wasm32-wasi', 'quillet.wasm');
const platformPackage = `@quillet/${target}`;

// A project whose node_modules holds quillet as a package manager installs it: 'npm' puts the
// platform package beside it; 'pnpm' puts both in a store, linked from there, and only quillet
// in the project's node_modules. `platform` is the platform package, if installed: its version and
// addon (a kind of addonBytes). `listed` puts it in quillet's optionalDependencies; `wasm` adds
// the WebAssembly build; `manifest` is prebuilds/manifest.json's content, if any. `marker` is a
// file the package manager leaves, by its path in the project. Returns the path the project
// requires quillet by.
function installedCopy({ layout = 'npm', platform, listed = true, wasm = false, manifest, marker }) {
  const project = fs.mkdtempSync(path.join(os.tmpdir(), 'quillet-install-'));
  copies.push(project);
  if (marker) {
    fs.mkdirSync(path.join(project, path.dirname(marker)), { recursive: true });
    fs.writeFileSync(path.join(project, marker), '');
  }
  const modules =
    layout === 'npm'
      ? path.join(project, 'node_modules')
      : path.join(project, 'node_modules', '.pnpm', 'quillet@0.1.0', 'node_modules');
  const dir = path.join(modules, 'quillet');
  fs.mkdirSync(dir, { recursive: true });
  for (const entry of ['index.js', 'index.mjs', 'lib', ...(wasm ? ['wasm'] : [])])
    fs.cpSync(path.join(root, entry), path.join(dir, entry), { recursive: true });
  const optionalDependencies = listed ? { [platformPackage]: '0.1.0', '@quillet/freebsd-riscv64': '0.1.0' } : {};
  fs.writeFileSync(
    path.join(dir, 'package.json'),
    JSON.stringify({ name: 'quillet', version: '0.1.0', optionalDependencies }),
  );
  if (wasm) {
    // The build with its bundled runtime, which needs no package beside it.
    fs.cpSync(path.dirname(wasmBuild), path.join(dir, 'prebuilds', 'wasm32-wasi'), { recursive: true });
  }
  if (manifest) {
    fs.mkdirSync(path.join(dir, 'prebuilds'), { recursive: true });
    fs.writeFileSync(path.join(dir, 'prebuilds', 'manifest.json'), JSON.stringify(manifest));
  }
  if (platform) {
    const at = path.join(modules, '@quillet', target);
    fs.mkdirSync(at, { recursive: true });
    fs.writeFileSync(
      path.join(at, 'package.json'),
      JSON.stringify({ name: platformPackage, version: platform.version ?? '0.1.0' }),
    );
    if (platform.addon) fs.writeFileSync(path.join(at, 'quillet.node'), addonBytes(platform.addon));
  }
  if (layout === 'npm') return dir;
  fs.symlinkSync(dir, path.join(project, 'node_modules', 'quillet'), 'dir');
  return path.join(project, 'node_modules', 'quillet');
}

// What requiring `dir` under the switches `env` gives in a child process: `loaded` or the error's
// code and message, and the process warnings it emitted. The child has the user agent of a
// package manager only as `env` gives it; `pnp` makes it a process that Yarn's PnP runtime set up;
// `deno` lists the permissions granted to a child that refuses the others as Deno does; `wasm`
// imports `quillet/wasm` (wasm/node.mjs) in place of the package entry.
function loadWithWarnings(dir, env = {}, { pnp = false, deno, wasm = false } = {}) {
  const entry = wasm
    ? `await import(${JSON.stringify(pathToFileURL(path.join(dir, 'wasm', 'node.mjs')).href)})`
    : `require(${JSON.stringify(dir)})`;
  const script = `${pnp ? "process.versions.pnp = '3';" : ''}
    ${deno ? denoRefusals(deno) : ''}
    const warnings = [];
    process.on('warning', ({ code, message }) => warnings.push({ code, message }));
    (async () => {
      let result;
      try { result = { loaded: (${entry}).loaded } }
      catch (error) { result = { code: error.code, message: error.message } }
      setImmediate(() => process.stdout.write(JSON.stringify({ ...result, warnings })));
    })();`;
  const { QUILLET_FORCE_WASM, QUILLET_NO_WASM, npm_config_user_agent, ...rest } = process.env;
  const child = spawnSync(process.execPath, ['-e', script], { env: { ...rest, ...env }, encoding: 'utf8' });
  assert.equal(child.signal, null, `the child ended with ${child.signal}`);
  return JSON.parse(child.stdout);
}

// Code that makes a Node.js refuse what Deno refuses without the permissions `granted` ('read',
// 'env', 'ffi'), in Deno's errors: named NotCapable, their message naming the one flag that
// grants the access. Without read, Deno still loads the modules a program requires, and refuses
// the files it reads itself; without ffi, every native addon; without env, the environment (here
// the variables that the package and emnapi read, as Node.js reads others for itself).
function denoRefusals(granted) {
  return `const granted = ${JSON.stringify(granted)};
    const refusal = (kind, what) => Object.assign(new Error(\`Requires \${kind} access to "\${what}", run again with the --allow-\${kind} flag\`), { name: 'NotCapable' });
    const fs = require('node:fs');
    for (const name of ['readFileSync', 'openSync']) {
      const original = fs[name];
      fs[name] = (file, ...rest) => {
        if (!granted.includes('read') && !/\\.[cm]?js$/.test(file)) throw refusal('read', file);
        return original(file, ...rest);
      };
    }
    const { dlopen } = process;
    process.dlopen = (module, file, ...rest) => {
      if (!granted.includes('ffi')) throw refusal('ffi', file);
      return dlopen(module, file, ...rest);
    };
    if (!granted.includes('env')) {
      process.env = new Proxy(process.env, {
        get(env, name) {
          if (typeof name === 'string' && /^(NODE_ENV$|QUILLET_|npm_)/.test(name)) throw refusal('env', name);
          return env[name];
        },
      });
    }`;
}

test(
  "the platform package is found from quillet's own folder, and checked before it loads",
  { skip: (process.platform === 'win32' && 'symbolic links need rights on Windows') || cannotStartItself() },
  async (t) => {
    const size = fs.statSync(workingAddon).size;
    const cases = [
      {
        name: "beside quillet (npm, Yarn's node-modules linker, Bun)",
        layout: { platform: { addon: 'working' } },
        loaded: platformPackage,
      },
      {
        name: "in pnpm's store, linked from the project",
        layout: { layout: 'pnpm', platform: { addon: 'working' } },
        loaded: platformPackage,
      },
      {
        name: 'of another version',
        layout: { platform: { addon: 'working', version: '0.0.9' } },
        reason: 'version 0.0.9, where quillet is 0.1.0: install both at one version',
        file: platformPackage,
      },
      {
        name: 'cut short',
        layout: { platform: { addon: 4096 }, manifest: { [prebuildKey]: manifestEntry(addonBytes('working')) } },
        reason: `4096 bytes where prebuilds/manifest.json lists ${size}: a damaged or partial copy, not loaded`,
        file: 'addon',
      },
      { name: 'not installed', layout: {}, reason: 'not installed', file: platformPackage },
    ];
    for (const { name, layout, loaded, reason, file } of cases) {
      await t.test(name, () => {
        const dir = installedCopy(layout);
        const result = loadWithWarnings(dir);
        if (loaded) return assert.deepEqual(result, { loaded, warnings: [] });
        assert.equal(result.code, 'QUILLET_NO_BINARY');
        const shown =
          file === 'addon' ? path.join(fs.realpathSync(dir), '..', '@quillet', target, 'quillet.node') : file;
        assert.ok(result.message.split('\n').includes(`  ${shown}: ${reason}`), result.message);
      });
    }
  },
);

test(
  'a platform package that is missing though made for this machine gives the WebAssembly build with one warning, or the coded error',
  { skip: (!fs.existsSync(wasmBuild) && 'the WebAssembly build is not built') || cannotStartItself() },
  async (t) => {
    const libcFlag = { '-gnu': ' --libc=glibc', '-musl': ' --libc=musl', '': '' }[libc];
    const advice =
      `${platformPackage}, made for this machine, is not installed: optional dependencies were left out ` +
      '(--omit=optional, or optional=false in .npmrc), or the lockfile was made on another platform. ' +
      `Fix: run npm install --include=optional; for an image or a lockfile made elsewhere, npm install --os=${process.platform} --cpu=${process.arch}${libcFlag}`;
    const fallback = {
      code: 'QUILLET_WASM_FALLBACK',
      message: `Quillet runs its WebAssembly build, slower than the native addon: ${advice}`,
    };
    const cases = [
      { name: 'missing', layout: {}, result: { loaded: 'wasm', warnings: [fallback] } },
      {
        name: 'missing, and none made for this machine',
        layout: { listed: false },
        result: { loaded: 'wasm', warnings: [] },
      },
      {
        name: 'missing, the WebAssembly build asked for',
        layout: {},
        env: { QUILLET_FORCE_WASM: '1' },
        result: { loaded: 'wasm', warnings: [] },
      },
      {
        name: 'installed',
        layout: { platform: { addon: 'working' } },
        result: { loaded: platformPackage, warnings: [] },
      },
    ];
    for (const { name, layout, env, result } of cases) {
      await t.test(name, () =>
        assert.deepEqual(loadWithWarnings(installedCopy({ ...layout, wasm: true }), env), result),
      );
    }
    await t.test('missing, with QUILLET_NO_WASM=1', () => {
      const { code, message, warnings } = loadWithWarnings(installedCopy({ wasm: true }), { QUILLET_NO_WASM: '1' });
      assert.equal(code, 'QUILLET_NO_BINARY');
      const lines = message.split('\n');
      assert.ok(lines.includes(`  ${platformPackage}: not installed`), message);
      assert.ok(lines.includes('  QUILLET_NO_WASM=1 left the WebAssembly build out'), message);
      assert.equal(lines.at(-1), advice);
      assert.deepEqual(warnings, []);
    });
  },
);

test(
  'a damaged platform package gives the WebAssembly build with a warning that names it and the fix, or the coded error',
  { skip: (!fs.existsSync(wasmBuild) && 'the WebAssembly build is not built') || cannotStartItself() },
  async (t) => {
    const manifest = {
      [prebuildKey]: manifestEntry(addonBytes('working')),
      'wasm32-wasi/quillet.wasm': manifestEntry(fs.readFileSync(wasmBuild)),
    };
    const cases = [
      { name: 'its second half zeros', addon: 'zeroed' },
      { name: 'cut short', addon: 4096 },
      // The fix is in the words of the package manager that made the install.
      {
        name: 'its second half zeros, installed by pnpm',
        addon: 'zeroed',
        layout: 'pnpm',
        words: 'run pnpm install --force',
      },
    ];
    for (const { name, addon, layout, words } of cases) {
      await t.test(name, () => {
        const dir = installedCopy({ layout, platform: { addon }, wasm: true, manifest });
        const damaged = path.join(fs.realpathSync(dir), '..', '@quillet', target, 'quillet.node');
        const warning = {
          code: 'QUILLET_DAMAGED_BINARY',
          message: `Quillet runs its WebAssembly build, slower than the native addon: ${reinstall([damaged], words)}`,
        };
        assert.deepEqual(loadWithWarnings(dir), { loaded: 'wasm', warnings: [warning] });
        const { code, message, warnings } = loadWithWarnings(dir, { QUILLET_NO_WASM: '1' });
        assert.equal(code, 'QUILLET_NO_BINARY');
        assert.equal(message.split('\n').at(-1), reinstall([damaged], words));
        assert.deepEqual(warnings, []);
      });
    }
  },
);

test(
  'the fallback warning gives the fix in the flags and settings of the package manager that made the install',
  {
    skip:
      (!fs.existsSync(wasmBuild) && 'the WebAssembly build is not built') ||
      (process.platform === 'win32' && 'symbolic links need rights on Windows') ||
      cannotStartItself(),
  },
  async (t) => {
    const libcName = { '-gnu': 'glibc', '-musl': 'musl', '': undefined }[libc];
    const fields = Object.entries({ os: process.platform, cpu: process.arch, libc: libcName }).filter(
      ([, value]) => value,
    );
    const flags = fields.map(([field, value]) => `--${field}=${value}`).join(' ');
    const lists = fields.map(([field, value]) => `${field}: [current, ${value}]`).join(', ');
    const fixes = {
      npm: `run npm install --include=optional; for an image or a lockfile made elsewhere, npm install ${flags}`,
      pnpm:
        'run pnpm install without --no-optional; for an image made elsewhere, add this platform to ' +
        `supportedArchitectures in pnpm-workspace.yaml (${lists}), then run pnpm install`,
      yarn1:
        'run yarn install --check-files without --ignore-optional; for an image made elsewhere, ' +
        'yarn install --check-files --ignore-platform, which installs the package of every platform',
      yarn: `run yarn install on this machine; for an image made elsewhere, set supportedArchitectures in .yarnrc.yml (${lists}), then run yarn install`,
      bun: `run bun install without --omit=optional; for an image or a lockfile made elsewhere, bun install ${flags}`,
    };
    // The user agents as each manager hands them to the scripts it runs.
    const agents = {
      npm: 'npm/11.6.2 node/v24.11.0 linux x64 workspaces/false',
      pnpm: 'pnpm/10.34.11 npm/? node/v24.11.0 linux x64',
      yarn1: 'yarn/1.22.22 npm/? node/v24.11.0 linux x64',
      yarn: 'yarn/4.19.0 npm/? node/v24.11.0 linux x64',
      bun: 'bun/1.5.0 npm/? node/v24.3.0 linux x64',
    };
    const cases = [
      { name: 'npm', layout: { marker: 'node_modules/.package-lock.json' }, manager: 'npm' },
      { name: 'pnpm, quillet in its store', layout: { layout: 'pnpm' }, manager: 'pnpm' },
      { name: 'pnpm, hoisted', layout: { marker: 'node_modules/.modules.yaml' }, manager: 'pnpm' },
      { name: 'Yarn 1', layout: { marker: 'node_modules/.yarn-integrity' }, manager: 'yarn1' },
      { name: 'Yarn 4, node-modules linker', layout: { marker: 'node_modules/.yarn-state.yml' }, manager: 'yarn' },
      { name: 'Yarn 4, PnP', layout: {}, pnp: true, manager: 'yarn' },
      { name: 'Bun', layout: { marker: 'bun.lock' }, manager: 'bun' },
      { name: 'Bun, its older binary lockfile', layout: { marker: 'bun.lockb' }, manager: 'bun' },
      ...Object.keys(agents).map((manager) => ({
        name: `no trace of the install, run by ${agents[manager].split(' ')[0]}`,
        layout: {},
        agent: manager,
        manager,
      })),
      { name: 'no trace of the install and no user agent', layout: {}, manager: 'npm' },
      {
        name: 'what the install left, before the user agent',
        layout: { marker: 'node_modules/.yarn-integrity' },
        agent: 'npm',
        manager: 'yarn1',
      },
    ];
    for (const { name, layout, pnp, agent, manager } of cases) {
      await t.test(name, () => {
        const env = agent ? { npm_config_user_agent: agents[agent] } : {};
        const { loaded, warnings } = loadWithWarnings(installedCopy({ ...layout, wasm: true }), env, { pnp });
        assert.equal(loaded, 'wasm');
        assert.equal(warnings.length, 1);
        assert.equal(warnings[0].code, 'QUILLET_WASM_FALLBACK');
        assert.ok(warnings[0].message.endsWith(`. Fix: ${fixes[manager]}`), warnings[0].message);
      });
    }
  },
);

test(
  'under Deno, a refusal names every flag of each build at once, and the WebAssembly build that runs for want of --allow-ffi warns',
  {
    skip:
      (!fs.existsSync(wasmBuild) && 'the WebAssembly build is not built') ||
      (process.platform === 'win32' && 'symbolic links need rights on Windows') ||
      cannotStartItself(),
  },
  async (t) => {
    const fix =
      'Deno refused what these builds need: run again with --allow-read --allow-ffi for the native addon, or --allow-read --allow-env for the WebAssembly build';
    const refused = (dir) =>
      `Quillet runs its WebAssembly build, slower than the native addon: Deno refused to load ${path.join(fs.realpathSync(dir), '..', '@quillet', target, 'quillet.node')}: ` +
      'run again with --allow-read --allow-ffi for the native addon';
    const cases = [
      ...[[], ['read'], ['env'], ['ffi']].map((deno) => ({ deno, code: 'QUILLET_NO_BINARY', last: fix })),
      { deno: ['read', 'env'], loaded: 'wasm', warning: refused },
      { deno: ['read', 'ffi'], loaded: platformPackage },
      {
        deno: [],
        wasm: true,
        code: 'QUILLET_NO_BINARY',
        last: 'Deno refused what it needs: run again with --allow-read --allow-env for the WebAssembly build',
      },
      {
        deno: ['read'],
        wasm: true,
        code: 'QUILLET_NO_BINARY',
        last: 'Deno refused what it needs: run again with --allow-read --allow-env for the WebAssembly build',
      },
      { deno: ['read', 'env'], wasm: true, loaded: 'wasm' },
    ];
    for (const { deno, wasm, code, last, loaded, warning } of cases) {
      await t.test(
        `${wasm ? 'quillet/wasm' : 'quillet'} with ${deno.map((name) => `--allow-${name}`).join(' ') || 'no flag'}`,
        () => {
          const dir = installedCopy({ platform: { addon: 'working' }, wasm: true });
          const result = loadWithWarnings(dir, {}, { deno, wasm });
          if (loaded)
            return assert.deepEqual(result, {
              loaded,
              warnings: warning ? [{ code: 'QUILLET_WASM_FALLBACK', message: warning(dir) }] : [],
            });
          assert.equal(result.code, code, JSON.stringify(result));
          assert.equal(result.message.split('\n').at(-1), last, result.message);
        },
      );
    }
  },
);
