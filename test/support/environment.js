'use strict';
// What the place the suite runs in lacks, for tests that cannot run everywhere: the suite runs
// from the checkout, from copies of the package as users install it (no build tree, no checkout
// files beside the shipped ones), under wine and under qemu. Each function gives the reason a
// test skips with, as node:test takes it, or false when the test can run here.
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const ROOT = path.resolve(__dirname, '..', '..');

// The second addon, built only with the tests: another module's wrapped objects.
const FOREIGN_ADDON = path.join(ROOT, 'build', 'test', 'foreign.node');

function missingFiles(...relatives) {
  const missing = relatives.filter((relative) => !fs.existsSync(path.join(ROOT, relative)));
  return missing.length > 0 && `no checkout files here: ${missing.join(', ')} (the package ships none of them)`;
}

// The module of the checkout at `relative`, or undefined where the package copy lacks it.
function checkoutModule(relative) {
  return missingFiles(relative) ? undefined : require(path.join(ROOT, relative));
}

const noForeignAddon = () =>
  !fs.existsSync(FOREIGN_ADDON) &&
  'no build tree here: build/test/foreign.node, the second addon the tests build, is missing';

// Commands found on the PATH as a child process finds them; present is enough, whatever
// `--version` makes of the option.
function missingCommands(...commands) {
  const missing = commands.filter((command) => spawnSync(command, ['--version'], { stdio: 'ignore' }).error);
  return missing.length > 0 && `not on the PATH: ${missing.join(', ')}`;
}

// A Node.js emulated by qemu-user cannot start its own binary again unless the kernel hands such
// programs to qemu: the C library then takes the binary for a shell script, so only the child's
// output tells. Asked once per process.
let startsItself;
function cannotStartItself() {
  startsItself ??= spawnSync(process.execPath, ['-p', '"started"'], { encoding: 'utf8' }).stdout?.trim() === 'started';
  return !startsItself && `this Node.js (${process.arch}) cannot start itself again: it runs emulated`;
}

// Rollup's parser is a native part installed for the platform npm ran on; Vite builds with it.
// esbuild's binary is a package of its own for each platform: a checkout installed on Linux and
// run under wine has the Linux one only.
function missingEsbuild() {
  try {
    require('esbuild').transformSync('');
    return false;
  } catch {
    return `esbuild's native part for ${process.platform}-${process.arch} is not installed`;
  }
}

function missingRollup() {
  try {
    require('rollup');
    return false;
  } catch {
    return `Rollup's native part for ${process.platform}-${process.arch} is not installed`;
  }
}

// The heavy tests whose outcome is the engine's and the build's alone (the differential test
// against the model, the size limits; on WebAssembly the finalizer test too) take most of a run's
// time: a check that runs the suite more than once on one build runs them once, and elsewhere
// sets QUILLET_HEAVY_TESTS_ELSEWHERE to where they run, which is the reason they skip with.
function heavyTestsElsewhere() {
  const where = process.env.QUILLET_HEAVY_TESTS_ELSEWHERE;
  return Boolean(where) && `the heavy tests of this build run elsewhere: ${where}`;
}

// Bun runs JavaScriptCore though it reports a V8 version for what reads it; V8's own limits,
// flags and messages hold on V8 alone.
const jsEngine = process.versions.bun === undefined ? 'V8' : 'JavaScriptCore';
const notV8 = (what) => jsEngine !== 'V8' && `${what} is V8's alone; this host runs ${jsEngine}`;

module.exports = {
  ROOT,
  FOREIGN_ADDON,
  missingFiles,
  checkoutModule,
  noForeignAddon,
  missingCommands,
  cannotStartItself,
  missingEsbuild,
  missingRollup,
  heavyTestsElsewhere,

  notV8,
};
