'use strict';
// Makes every tarball users install, into build-pack/, all at the version of package.json:
// quillet-<version>.tgz, the JavaScript entries, the WebAssembly build and the sources of a
// source build, and quillet-<target>-<version>.tgz for each native target of scripts/build-prebuilds.js,
// the package @quillet/<target> with that target's addon, Quillet's license and the license
// texts of what the addon has inside, nothing else. The main package lists every platform package under
// optionalDependencies at its own version, so that a package manager fetches only the one whose
// os, cpu and libc fit. Each tarball is read back and checked before the command succeeds: its
// files, its package.json, and each addon by the rules it passed after linking and against the
// size and CRC-32 that the main package's prebuilds/manifest.json lists for it.
// Usage: node scripts/pack.js [--prebuilt]   (--prebuilt: pack prebuilds/ as they are)
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { fail } = require('./cmake.js');
const { manifestEntry, targets } = require('./build-prebuilds.js');
const { checkBinary } = require('./binary-rules');

const root = path.resolve(__dirname, '..');
const prebuilds = path.join(root, 'prebuilds');

// The native targets, each of which becomes a platform package.
const platformTargets = Object.keys(targets).filter((name) => targets[name].output === 'quillet.node');

// npm's os, cpu and libc values of a target named <platform>-<arch>[-<C library>].
function platformFields(target) {
  const [platform, cpu, libc] = target.split('-');
  return { os: [platform], cpu: [cpu], ...(libc && { libc: [{ gnu: 'glibc', musl: 'musl' }[libc]] }) };
}

// Lifecycle scripts that a package manager runs when it installs a package (npm runs `install`
// by itself too when the package holds a binding.gyp).
const installScripts = ['preinstall', 'install', 'postinstall', 'preprepare', 'prepare', 'postprepare'];

// What in the packed `manifest` and its `files` (paths under the package folder) would run or
// fetch anything at install time; empty when nothing would.
function installHazards(manifest, files) {
  return [
    ...installScripts.filter((name) => Object.hasOwn(manifest.scripts ?? {}, name)).map((name) => `the ${name} script`),
    ...(manifest.gypfile || files.includes('binding.gyp') ? ['a binding.gyp, which npm builds at install'] : []),
  ];
}

function platformManifest(target, main) {
  return {
    name: `@quillet/${target}`,
    version: main.version,
    description: `The native addon of quillet ${main.version} for ${target}; install quillet, which loads it.`,
    license: main.license,
    ...platformFields(target),
    files: ['quillet.node', 'licenses/', 'LICENSE'],
    // Yarn's PnP leaves such a package in its zip archive otherwise, where no addon can load.
    preferUnplugged: true,
  };
}

// The main package's package.json as packed: the checkout's, less what only a checkout uses
// (test-only packages, the pack and benchmark scripts), with every platform package at its
// own version. `npm run build` stays: the loader's error tells users to run it in the package.
function mainManifest(checkout) {
  const { devDependencies, scripts, ...rest } = checkout;
  return {
    ...rest,
    scripts: { build: scripts.build },
    optionalDependencies: Object.fromEntries(platformTargets.map((target) => [`@quillet/${target}`, checkout.version])),
  };
}

// The license texts of what the addon of `target` has inside, as [file name in licenses/, source].
// Every addon links RE2 statically. The pinned Zig, which builds every native addon, links LLVM's
// libc++, libc++abi and libunwind and its own compiler-rt into each, MinGW-w64's runtime into the
// Windows ones and, against musl's libc.so, musl's start files into the musl ones.
function licenseSources(target, { re2, zig }) {
  return [
    ['RE2-LICENSE.txt', path.join(re2(), 'LICENSE')],
    ['LLVM-LICENSE.txt', path.join(zig(), 'lib', 'libcxx', 'LICENSE.TXT')],
    ['Zig-LICENSE.txt', path.join(zig(), 'LICENSE')],
    ...(target.startsWith('win32-')
      ? [['MinGW-w64-runtime-LICENSE.txt', path.join(zig(), 'lib', 'libc', 'mingw', 'COPYING')]]
      : []),
    ...(target.endsWith('-musl') ? [['musl-COPYRIGHT.txt', path.join(zig(), 'lib', 'libc', 'musl', 'COPYRIGHT')]] : []),
  ];
}

function run(command, args, options = {}) {
  const result = spawnSync(command, args, {
    encoding: 'utf8',
    maxBuffer: 1 << 28,
    stdio: ['ignore', 'pipe', 'inherit'],
    ...options,
  });
  if (result.status !== 0) fail(`pack: ${command} ${args.join(' ')} failed (see above)`);
  return result.stdout;
}

// The folder a fetch script prints, fetched once.
function fetched(script) {
  let folder;
  return () =>
    (folder ??= run(script.endsWith('.sh') ? 'sh' : process.execPath, [path.join(__dirname, script)]).trim());
}

// Packs the folder `dir` into `out` and returns the tarball's path.
function npmPack(dir, out) {
  const [{ filename }] = JSON.parse(
    run('npm', ['pack', '--ignore-scripts', '--json', '--pack-destination', out], { cwd: dir }),
  );
  return path.join(out, filename);
}

function writeJson(file, value) {
  fs.writeFileSync(file, `${JSON.stringify(value, null, 2)}\n`);
}

// The files of a tarball, without npm's package/ prefix, and its package.json.
function readTarball(tarball) {
  const files = run('tar', ['-tzf', tarball])
    .split('\n')
    .filter(Boolean)
    .map((file) => file.replace(/^package\//, ''));
  return { files, manifest: JSON.parse(run('tar', ['-xOzf', tarball, 'package/package.json'])) };
}

function stagePlatform(target, main, stage, licenses) {
  const dir = path.join(stage, target);
  fs.mkdirSync(path.join(dir, 'licenses'), { recursive: true });
  const addon = path.join(prebuilds, target, 'quillet.node');
  if (!fs.existsSync(addon))
    fail(`pack: ${path.relative(root, addon)} is not built: run npm run prebuilds -- ${target}`);
  fs.copyFileSync(addon, path.join(dir, 'quillet.node'));
  for (const [name, source] of licenseSources(target, licenses))
    fs.copyFileSync(source, path.join(dir, 'licenses', name));
  fs.copyFileSync(path.join(root, 'LICENSE'), path.join(dir, 'LICENSE'));
  writeJson(path.join(dir, 'package.json'), platformManifest(target, main));
  return dir;
}

// The checkout's files that `files` in package.json selects, copied into the folder `dir`.
function stageMain(checkout, stage) {
  const dir = path.join(stage, 'quillet');
  const [{ files }] = JSON.parse(run('npm', ['pack', '--dry-run', '--ignore-scripts', '--json'], { cwd: root }));
  for (const { path: file } of files) {
    fs.mkdirSync(path.join(dir, path.dirname(file)), { recursive: true });
    fs.copyFileSync(path.join(root, file), path.join(dir, file));
  }
  writeJson(path.join(dir, 'package.json'), mainManifest(checkout));
  return dir;
}

// Reads every tarball back: returns what is wrong with the set, empty when nothing is.
function checkTarballs(main, platforms, licenses) {
  const problems = [];
  const packed = readTarball(main);
  const made = Object.fromEntries(
    Object.values(platforms).map((tarball) => {
      const { manifest } = readTarball(tarball);
      return [manifest.name, manifest.version];
    }),
  );
  const listed = packed.manifest.optionalDependencies ?? {};
  const same = (a, b) => JSON.stringify(Object.entries(a).sort()) === JSON.stringify(Object.entries(b).sort());
  if (!same(listed, made))
    problems.push(
      `quillet's optionalDependencies ${JSON.stringify(listed)} are not the packages made, ${JSON.stringify(made)}`,
    );
  const hazards = installHazards(packed.manifest, packed.files);
  if (hazards.length) problems.push(`quillet has ${hazards.join(', ')}`);
  const addons = packed.files.filter((file) => file.endsWith('.node'));
  if (addons.length) problems.push(`quillet carries native addons: ${addons.join(', ')}`);
  for (const file of [
    'prebuilds/wasm32-wasi/quillet.wasm',
    'prebuilds/wasm32-wasi/emnapi-runtime.cjs',
    'prebuilds/wasm32-wasi/browser-runtime.mjs',
  ]) {
    if (!packed.files.includes(file)) problems.push(`quillet lacks ${file}`);
  }
  const unshipped = packed.files.filter((file) => /^(build|build-[^/]*|core\/test)\//.test(file));
  if (unshipped.length) problems.push(`quillet carries build output or tests: ${unshipped.join(', ')}`);
  const shipped = JSON.parse(run('tar', ['-xOzf', main, 'package/prebuilds/manifest.json']));

  const unpacked = fs.mkdtempSync(path.join(os.tmpdir(), 'quillet-pack-'));
  try {
    for (const [target, tarball] of Object.entries(platforms)) {
      const { files, manifest } = readTarball(tarball);
      const expected = [
        'LICENSE',
        'package.json',
        'quillet.node',
        ...licenseSources(target, licenses).map(([name]) => `licenses/${name}`),
      ];
      if (JSON.stringify(files.sort()) !== JSON.stringify(expected.sort()))
        problems.push(`${manifest.name} holds ${files.join(', ')}, not exactly ${expected.join(', ')}`);
      const wrong = installHazards(manifest, files);
      if (wrong.length) problems.push(`${manifest.name} has ${wrong.join(', ')}`);
      // The checks read the target from the addon's folder name.
      const addon = path.join(unpacked, target, 'quillet.node');
      fs.mkdirSync(path.dirname(addon));
      fs.writeFileSync(addon, run('tar', ['-xOzf', tarball, 'package/quillet.node'], { encoding: 'buffer' }));
      const entry = manifestEntry(addon);
      const listed = shipped[`${target}/quillet.node`];
      if (JSON.stringify(listed) !== JSON.stringify(entry))
        problems.push(
          `${manifest.name}'s addon is ${JSON.stringify(entry)}; quillet's prebuilds/manifest.json lists ${JSON.stringify(listed)}`,
        );
      const { problems: broken, summary, where } = checkBinary(addon, target);
      if (broken.length) problems.push(`${manifest.name}'s addon: ${broken.join('; ')} (${where})`);
      console.log(
        `${path.basename(tarball)}: ${fs.statSync(tarball).size} bytes; quillet.node ${entry.size} bytes; ${summary}`,
      );
    }
  } finally {
    fs.rmSync(unpacked, { recursive: true, force: true });
  }
  console.log(`${path.basename(main)}: ${fs.statSync(main).size} bytes`);
  return problems;
}

function pack({ prebuilt }) {
  if (!prebuilt) run(process.execPath, [path.join(__dirname, 'build-prebuilds.js')], { stdio: 'inherit' });
  const checkout = JSON.parse(fs.readFileSync(path.join(root, 'package.json'), 'utf8'));
  const out = path.join(root, 'build-pack');
  const stage = path.join(out, 'stage');
  fs.rmSync(out, { recursive: true, force: true });
  fs.mkdirSync(stage, { recursive: true });
  const licenses = { re2: fetched('fetch-re2-debian.sh'), zig: fetched('fetch-zig.js') };
  const platforms = Object.fromEntries(
    platformTargets.map((target) => [target, npmPack(stagePlatform(target, checkout, stage, licenses), out)]),
  );
  const main = npmPack(stageMain(checkout, stage), out);
  fs.rmSync(stage, { recursive: true, force: true });
  const problems = checkTarballs(main, platforms, licenses);
  if (problems.length) fail(`pack: ${problems.join('; ')}`);
}

module.exports = { installHazards, mainManifest, platformManifest, platformTargets };

if (require.main === module) {
  // The checkout's prepack: `npm pack` alone would make a main package whose platform packages
  // are not made with it.
  if (process.argv.includes('--refuse'))
    fail(
      'quillet is packed by `npm run packages`, which makes every tarball into build-pack/, the platform packages with the main one',
    );
  pack({ prebuilt: process.argv.includes('--prebuilt') });
}
