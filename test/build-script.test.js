'use strict';
// The source build's failures: each ends the build with one line saying what to install, and a
// configure that failed is redone by the next build instead of being built on.
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test } = require('node:test');
const { cannotStartItself, missingCommands, missingFiles } = require('./support/environment');

const buildScript = path.resolve(__dirname, '..', 'scripts', 'build.js');

function runBuild(env, buildDir = fs.mkdtempSync(path.join(os.tmpdir(), 'quillet-build-'))) {
  const result = spawnSync(process.execPath, [buildScript], {
    env: { ...process.env, QUILLET_BUILD_DIR: buildDir, ...env },
    encoding: 'utf8',
  });
  return { buildDir, ...result, lastLine: result.stderr.trimEnd().split('\n').at(-1) };
}

function assertEndsWithNeed(result, need) {
  assert.equal(result.status, 1);
  assert.match(result.lastLine, need);
  assert.doesNotMatch(result.stderr, /^\s+at /m, 'no stack trace');
}

test('without CMake on the PATH', { skip: cannotStartItself() }, () => {
  // Node.js itself runs by its full path, so only the tools the script looks up are missing.
  const result = runBuild({ PATH: path.join(os.tmpdir(), 'quillet-no-tools') });
  assertEndsWithNeed(result, /^Quillet needs CMake 3\.22 or newer to build from source: install cmake/);
  fs.rmSync(result.buildDir, { recursive: true, force: true });
});

// Only a checkout, with the engine's tests, builds them.
test(
  'without GoogleTest in a checkout, whose tests are built',
  { skip: cannotStartItself() || missingCommands('cmake') || missingFiles('core/test') },
  () => {
    const result = runBuild({ QUILLET_CMAKE_ARGS: '-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON' });
    assertEndsWithNeed(
      result,
      /^Quillet needs GoogleTest to build its tests: install libgtest-dev .*QUILLET_CMAKE_ARGS=-DQUILLET_BUILD_TESTS=OFF\)$/,
    );
    fs.rmSync(result.buildDir, { recursive: true, force: true });
  },
);

test(
  'without a C++ compiler, every later build configures again',
  { skip: cannotStartItself() || missingCommands('cmake') },
  () => {
    const noCompiler = { CXX: path.join(os.tmpdir(), 'quillet-no-compiler', 'g++') };
    const need = /^Quillet needs a C\+\+23 compiler: install g\+\+ 12 or newer/;
    const first = runBuild(noCompiler);
    assertEndsWithNeed(first, need);
    // A build on top of the failed configure would report a missing Makefile instead.
    const again = runBuild(noCompiler, first.buildDir);
    assertEndsWithNeed(again, need);
    assert.match(again.stdout, /Looking for a CXX compiler - NOTFOUND/);
    fs.rmSync(first.buildDir, { recursive: true, force: true });
  },
);
