'use strict';
// Runs CMake for the build scripts. A build that cannot go on ends the process with one line
// saying what is missing, never with a Node.js stack trace.
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

function fail(message) {
  process.stderr.write(`\n${message}\n`);
  process.exit(1);
}

// The first "Quillet needs ..." message of the CMake files or of fetch-re2.js. CMake wraps
// message() text onto lines indented by two spaces, which are joined again.
function firstNeed(stderr) {
  const start = stderr.indexOf('Quillet needs');
  if (start < 0) return undefined;
  const [first, ...rest] = stderr.slice(start).split('\n');
  const end = rest.findIndex((line) => !/^  \S/.test(line));
  return [first, ...rest.slice(0, end < 0 ? rest.length : end)].map((line) => line.trim()).join(' ');
}

function cmake(args, { captureErrors = false } = {}) {
  // The configure step's errors are gathered to find what is missing, and shown when it ends.
  const stdio = ['inherit', 'inherit', captureErrors ? 'pipe' : 'inherit'];
  const result = spawnSync('cmake', args, { stdio, encoding: 'utf8', maxBuffer: 64 * 1024 * 1024 });
  if (result.error?.code === 'ENOENT') {
    fail(
      'Quillet needs CMake 3.22 or newer to build from source: install cmake ' +
        '(apt-get install cmake, brew install cmake, or pip install cmake)',
    );
  }
  if (result.error) fail(`Quillet could not run cmake: ${result.error.message}`);
  if (captureErrors) process.stderr.write(result.stderr);
  return result.status === 0 ? undefined : captureErrors ? result.stderr : '';
}

// Configures a fresh build folder: a cache left by an earlier configure, finished or not, could
// hold a compiler or library found (or not found) under other conditions.
function configure(sourceDir, buildDir, args) {
  fs.rmSync(path.join(buildDir, 'CMakeCache.txt'), { force: true });
  fs.rmSync(path.join(buildDir, 'CMakeFiles'), { recursive: true, force: true });
  const stderr = cmake(['-S', sourceDir, '-B', buildDir, ...args], { captureErrors: true });
  if (stderr !== undefined) {
    fail(firstNeed(stderr) ?? `Quillet could not configure its build in ${buildDir} (CMake's messages are above)`);
  }
}

// cmake --build reads CMAKE_BUILD_PARALLEL_LEVEL itself; without it, one job per core up to 8,
// since more gain little on this code base and crowd a shared machine.
function parallelArgs() {
  if (process.env.CMAKE_BUILD_PARALLEL_LEVEL) return [];
  return ['--parallel', String(Math.min(8, os.availableParallelism?.() ?? os.cpus().length))];
}

function build(buildDir, targets = []) {
  const targetArgs = targets.length ? ['--target', ...targets] : [];
  if (cmake(['--build', buildDir, ...parallelArgs(), ...targetArgs]) !== undefined) {
    fail(`Quillet could not be compiled in ${buildDir} (the compiler's messages are above)`);
  }
}

function nodeApiIncludeDir() {
  try {
    return require('node-api-headers').include_dir;
  } catch {
    return fail(
      'Quillet needs the npm package node-api-headers to build from source: ' +
        `run npm install in ${path.resolve(__dirname, '..')}`,
    );
  }
}

module.exports = { build, configure, fail, nodeApiIncludeDir };
