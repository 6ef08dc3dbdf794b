'use strict';
// The package.json files that scripts/pack.js writes into the tarballs, made here without
// building anything: what a package manager reads to choose, fetch and install the packages.
const assert = require('node:assert/strict');
const { test } = require('node:test');
const { checkoutModule, missingFiles } = require('./support/environment');

const { installHazards, mainManifest, platformManifest, platformTargets } = checkoutModule('scripts/pack.js') ?? {};
const noScript = missingFiles('scripts/pack.js');
const checkout = require('../package.json');

test('every packed package.json lets a package manager install without running or fetching anything', { skip: noScript }, () => {
  const manifests = [mainManifest(checkout), ...platformTargets.map((target) => platformManifest(target, checkout))];
  for (const manifest of manifests) assert.deepEqual(installHazards(manifest, ['package.json', 'quillet.node']), [], manifest.name);
  assert.deepEqual(mainManifest(checkout).scripts, { build: 'node scripts/build.js' });
  assert.equal(mainManifest(checkout).devDependencies, undefined);
});

test('what would run at install is found', { skip: noScript }, () => {
  const cases = [
    { manifest: { scripts: { postinstall: 'node install.js', test: 'node --test' } }, hazards: ['the postinstall script'] },
    { manifest: { scripts: { preinstall: 'x', install: 'y', prepare: 'z' } }, hazards: ['the preinstall script', 'the install script', 'the prepare script'] },
    { manifest: { gypfile: true }, hazards: ['a binding.gyp, which npm builds at install'] },
    { manifest: {}, files: ['binding.gyp'], hazards: ['a binding.gyp, which npm builds at install'] },
  ];
  for (const { manifest, files = [], hazards } of cases) assert.deepEqual(installHazards(manifest, files), hazards, JSON.stringify(manifest));
});

test('quillet lists every platform package at its own version, each fetched only where it runs', { skip: noScript }, () => {
  const { optionalDependencies } = mainManifest(checkout);
  assert.deepEqual(Object.keys(optionalDependencies), platformTargets.map((target) => `@quillet/${target}`));
  assert.ok(Object.values(optionalDependencies).every((version) => version === checkout.version));
  const fields = ({ name, version, os, cpu, libc }) => ({ name, version, os, cpu, libc });
  const cases = {
    'linux-x64-gnu': { os: ['linux'], cpu: ['x64'], libc: ['glibc'] },
    'linux-arm64-musl': { os: ['linux'], cpu: ['arm64'], libc: ['musl'] },
    'darwin-arm64': { os: ['darwin'], cpu: ['arm64'], libc: undefined },
    'win32-x64': { os: ['win32'], cpu: ['x64'], libc: undefined },
  };
  for (const [target, expected] of Object.entries(cases)) {
    assert.deepEqual(fields(platformManifest(target, checkout)), { name: `@quillet/${target}`, version: checkout.version, ...expected });
  }
});
