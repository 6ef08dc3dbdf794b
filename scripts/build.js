'use strict';
// Builds the addon from source with CMake into build/, or QUILLET_BUILD_DIR (relative to the
// package folder): the engine, the addon and, in a checkout that has them, the test suites.
// Targets named as arguments (`node scripts/build.js all floor_addon`) are built instead of the
// default ones. Extra configure arguments come from QUILLET_CMAKE_ARGS, e.g.
// "-DQUILLET_RE2=BUNDLED" to build RE2 from source even where the system has one.
const fs = require('node:fs');
const path = require('node:path');
const { build, configure, nodeApiIncludeDir } = require('./cmake.js');

const root = path.resolve(__dirname, '..');
const buildDir = path.resolve(root, process.env.QUILLET_BUILD_DIR || 'build');
// Written after a configure succeeded, with its arguments: a configure that failed or was cut
// short, or one made with other arguments, is redone rather than built on.
const configuredStamp = path.join(buildDir, 'quillet-configured.json');

// The test suites build only in a checkout that has them; an installed package ships none.
const withTests = fs.existsSync(path.join(root, 'core', 'test')) ? 'ON' : 'OFF';
const configureArgs = [
  `-DNODE_API_INCLUDE_DIR=${nodeApiIncludeDir()}`,
  `-DQUILLET_BUILD_TESTS=${withTests}`,
  `-DQUILLET_NODE_EXECUTABLE=${process.execPath}`,
  ...(process.env.QUILLET_CMAKE_ARGS?.split(' ').filter(Boolean) ?? []),
];

function configuredWith() {
  try {
    return fs.readFileSync(configuredStamp, 'utf8');
  } catch {
    return undefined;
  }
}

const stamp = JSON.stringify(configureArgs);
if (configuredWith() !== stamp) {
  fs.rmSync(configuredStamp, { force: true });
  configure(root, buildDir, configureArgs);
  fs.writeFileSync(configuredStamp, stamp);
}
build(buildDir, process.argv.slice(2));
