'use strict';
// Configures (once) and builds the engine, its tests and the addon with CMake; targets named as
// arguments (`node scripts/build.js all floor_addon`) are built instead of the default ones.
// Node-API headers come from the node-api-headers package, so nothing is downloaded at build
// time.
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const root = path.resolve(__dirname, '..');
const buildDir = path.join(root, process.env.QUILLET_BUILD_DIR || 'build');
const { include_dir: nodeApiInclude } = require('node-api-headers');

function run(args) {
  execFileSync('cmake', args, { cwd: root, stdio: 'inherit' });
}

if (!fs.existsSync(path.join(buildDir, 'CMakeCache.txt'))) {
  // The test suites build only in a checkout that has them; an installed package ships none.
  const withTests = fs.existsSync(path.join(root, 'core', 'test')) ? 'ON' : 'OFF';
  const configure = ['-S', root, '-B', buildDir, `-DNODE_API_INCLUDE_DIR=${nodeApiInclude}`, `-DQUILLET_BUILD_TESTS=${withTests}`];
  if (process.env.QUILLET_CMAKE_ARGS) configure.push(...process.env.QUILLET_CMAKE_ARGS.split(' '));
  run(configure);
}
// Eight jobs at most: more gain little on this code base and crowd a shared machine.
const targets = process.argv.slice(2);
run([
  '--build', buildDir,
  '--parallel', String(Math.min(8, os.availableParallelism?.() ?? os.cpus().length)),
  ...(targets.length > 0 ? ['--target', ...targets] : []),
]);
