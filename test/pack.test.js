'use strict';
// The package.json files that scripts/pack.js writes into the tarballs, made here without
// building anything: what a package manager reads to choose, fetch and install the packages.
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const zlib = require('node:zlib');
const { ROOT, checkoutModule, missingFiles } = require('./support/environment');

const { installHazards, mainManifest, platformManifest, platformTargets } = checkoutModule('scripts/pack.js') ?? {};
const noScript = missingFiles('scripts/pack.js');
const checkout = require('../package.json');

test(
  'every packed package.json lets a package manager install without running or fetching anything',
  { skip: noScript },
  () => {
    const manifests = [mainManifest(checkout), ...platformTargets.map((target) => platformManifest(target, checkout))];
    for (const manifest of manifests)
      assert.deepEqual(installHazards(manifest, ['package.json', 'quillet.node']), [], manifest.name);
    assert.deepEqual(mainManifest(checkout).scripts, { build: 'node scripts/build.js' });
    assert.equal(mainManifest(checkout).devDependencies, undefined);
  },
);

test('what would run at install is found', { skip: noScript }, () => {
  const cases = [
    {
      manifest: { scripts: { postinstall: 'node install.js', test: 'node --test' } },
      hazards: ['the postinstall script'],
    },
    {
      manifest: { scripts: { preinstall: 'x', install: 'y', prepare: 'z' } },
      hazards: ['the preinstall script', 'the install script', 'the prepare script'],
    },
    { manifest: { gypfile: true }, hazards: ['a binding.gyp, which npm builds at install'] },
    { manifest: {}, files: ['binding.gyp'], hazards: ['a binding.gyp, which npm builds at install'] },
  ];
  for (const { manifest, files = [], hazards } of cases)
    assert.deepEqual(installHazards(manifest, files), hazards, JSON.stringify(manifest));
});

test(
  'quillet lists every platform package at its own version, each fetched only where it runs',
  { skip: noScript },
  () => {
    const { optionalDependencies } = mainManifest(checkout);
    assert.deepEqual(
      Object.keys(optionalDependencies),
      platformTargets.map((target) => `@quillet/${target}`),
    );
    assert.ok(Object.values(optionalDependencies).every((version) => version === checkout.version));
    const fields = ({ name, version, os, cpu, libc }) => ({ name, version, os, cpu, libc });
    const cases = {
      'linux-x64-gnu': { os: ['linux'], cpu: ['x64'], libc: ['glibc'] },
      'linux-arm64-musl': { os: ['linux'], cpu: ['arm64'], libc: ['musl'] },
      'darwin-arm64': { os: ['darwin'], cpu: ['arm64'], libc: undefined },
      'win32-x64': { os: ['win32'], cpu: ['x64'], libc: undefined },
    };
    for (const [target, expected] of Object.entries(cases)) {
      assert.deepEqual(fields(platformManifest(target, checkout)), {
        name: `@quillet/${target}`,
        version: checkout.version,
        ...expected,
      });
    }
  },
);

// The main tarball that `npm run packages` made, which the checks of the installed packages name
// in QUILLET_TARBALL, with the platform packages beside it; else the checkout's own build-pack/.
const mainTarball = process.env.QUILLET_TARBALL || path.join(ROOT, 'build-pack', `quillet-${checkout.version}.tgz`);
const noTarball =
  !fs.existsSync(mainTarball) &&
  `no packed tarball at ${mainTarball}: run npm run packages, or name one in QUILLET_TARBALL`;

// The regular files of a .tgz, by path without npm's package/ folder, with their sizes in bytes.
function tarballFiles(tarball) {
  const tar = zlib.gunzipSync(fs.readFileSync(tarball));
  const files = new Map();
  for (let at = 0; at + 512 <= tar.length && tar[at] !== 0;) {
    const field = (start, length) => tar.toString('latin1', at + start, at + start + length).replace(/\0.*$/s, '');
    const size = parseInt(field(124, 12).trim() || '0', 8);
    const type = field(156, 1);
    if (type === '0' || type === '')
      files.set(
        [field(345, 155), field(0, 100)]
          .filter(Boolean)
          .join('/')
          .replace(/^package\//, ''),
        size,
      );
    at += 512 + Math.ceil(size / 512) * 512;
  }
  return files;
}

const sum = (sizes) => [...sizes].reduce((total, size) => total + size, 0);

// The bytes of the files under `folder`, as a package manager writes them.
function folderBytes(folder) {
  return sum(
    fs
      .readdirSync(folder, { recursive: true, withFileTypes: true })
      .filter((entry) => entry.isFile())
      .map((entry) => fs.statSync(path.join(entry.parentPath ?? entry.path, entry.name)).size),
  );
}

// The sizes are in MB of 10^6 bytes of the packages' files, as npm's unpacked size counts them:
// `du` adds the folders' own sizes, which depend on the file system.
test("the install's sizes in docs/installing.md are the packed packages'", { skip: noTarball }, () => {
  const readme = fs.readFileSync(path.join(ROOT, 'docs', 'installing.md'), 'utf8').replace(/\s+/g, ' ');
  const mb = (bytes) => bytes / 1e6;
  const main = tarballFiles(mainTarball);
  const platform = tarballFiles(path.join(path.dirname(mainTarball), `quillet-linux-x64-gnu-${checkout.version}.tgz`));
  const dependencies = Object.keys(checkout.dependencies);
  const measured = {
    quillet: mb(sum(main.values())),
    '@quillet/linux-x64-gnu': mb(sum(platform.values())),
    ...Object.fromEntries(
      dependencies.map((name) => [
        name,
        mb(folderBytes(path.dirname(require.resolve(`${name}/package.json`, { paths: [ROOT] })))),
      ]),
    ),
  };
  const install = /writes (\d+) packages, ([\d.]+) MB of files: (.*?), for a source build/.exec(readme);
  assert.ok(install, 'docs/installing.md states no size of the install');
  const [, count, total, parts] = install;
  const stated = Object.fromEntries(
    [...parts.matchAll(/`([@\w/-]+)` ([\d.]+) MB/g)].map(([, name, size]) => [name, Number(size)]),
  );
  assert.deepEqual(Object.keys(stated).sort(), Object.keys(measured).sort());
  assert.equal(Number(count), Object.keys(measured).length);
  // A figure, to the nearest hundredth, may lag its package by a hundredth.
  const near = (figure, megabytes) => Math.abs(figure - megabytes) <= 0.015;
  for (const [name, size] of Object.entries(measured))
    assert.ok(near(stated[name], size), `docs/installing.md: ${name} ${stated[name]} MB, packed ${size.toFixed(3)} MB`);
  assert.ok(
    Math.abs(Number(total) - sum(Object.values(stated))) < 0.015,
    `docs/installing.md: ${total} MB in all, its parts ${sum(Object.values(stated)).toFixed(2)} MB`,
  );
  const runtime = /\(([\d.]+) MB of it the WebAssembly build's runtime/.exec(parts)?.[1];
  const runtimeBytes =
    main.get('prebuilds/wasm32-wasi/emnapi-runtime.cjs') + main.get('prebuilds/wasm32-wasi/browser-runtime.mjs');
  assert.ok(
    near(Number(runtime), mb(runtimeBytes)),
    `docs/installing.md: the WebAssembly build's runtime ${runtime} MB, packed ${mb(runtimeBytes).toFixed(3)} MB`,
  );
});

// A script the package ships that requires or imports a file of the checkout the package leaves
// out fails only where that script runs: the WebAssembly fallback of an installed copy, a browser.
test('every file a shipped script loads by a relative path is shipped too', { skip: missingFiles('lib') }, () => {
  const shipped = (file) =>
    checkout.files.some((entry) => (entry.endsWith('/') ? file.startsWith(entry) : file === entry));
  // A folder that builds make (prebuilds/) is absent from a fresh checkout.
  const filesOf = (entry) => {
    if (!entry.endsWith('/')) return [entry];
    const folder = path.join(ROOT, entry);
    // Paths as package.json writes them, with forward slashes on every system.
    const files = fs.existsSync(folder) ? fs.readdirSync(folder, { recursive: true }) : [];
    return files.map((file) => path.posix.join(entry, file.split(path.sep).join('/')));
  };
  const scripts = checkout.files
    .flatMap(filesOf)
    .filter((file) => /\.(c?js|mjs)$/.test(file) && fs.existsSync(path.join(ROOT, file)));
  const unshipped = [];
  for (const script of scripts) {
    const text = fs.readFileSync(path.join(ROOT, script), 'utf8');
    for (const [, relative] of text.matchAll(/(?:require\(|from |import\()\s*'(\.{1,2}\/[^']+)'/g)) {
      const target = path.posix.normalize(path.posix.join(path.posix.dirname(script), relative));
      if (!shipped(target)) unshipped.push(`${script} loads ${target}`);
    }
  }
  assert.deepEqual(unshipped, []);
});
