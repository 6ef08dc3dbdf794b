'use strict';
// Bundles what the WebAssembly build runs with beside it, from the packages it requires (the
// exact versions the lock file pins): wasm/emnapi_runtime.cjs into one CommonJS file for the
// Node.js loader, and wasm/browser_runtime.mjs (the same runtime, the classes and the
// instantiation options) into one ES module for the browser entries. It copies the license of
// every package bundled into prebuilds/licenses/. The package then depends on none of them: an
// install holds a file of about 0.4 MB for each, where the packages took about 4 MB.
const fs = require('node:fs');
const path = require('node:path');
const esbuild = require('esbuild');

const root = path.join(__dirname, '..');

// Each bundle: its source in wasm/, its file beside the build, and its module format.
const BUNDLES = [
  { entry: 'emnapi_runtime.cjs', file: 'emnapi-runtime.cjs', format: 'cjs' },
  { entry: 'browser_runtime.mjs', file: 'browser-runtime.mjs', format: 'esm' },
];

function packageOf(input) {
  return input.match(/node_modules\/((?:@[^/]+\/)?[^/]+)\//)?.[1];
}

// The packages that `entry`, bundled into `outfile` in `format`, holds.
function bundle(entry, outfile, format) {
  const result = esbuild.buildSync({
    entryPoints: [path.join(root, 'wasm', entry)],
    absWorkingDir: root,
    bundle: true,
    format,
    // Neither Node.js nor a browser: the bundle must reach for no built-in module of either.
    platform: 'neutral',
    mainFields: ['main', 'module'],
    // tslib's UMD wrapper registers with an AMD loader where it finds one, and webpack gives
    // every CommonJS module one: tslib's helpers would then be missing from its exports.
    define: { define: 'undefined' },
    minify: true,
    legalComments: 'none',
    metafile: true,
    outfile,
    logLevel: 'warning',
  });
  const builtins = fs.readFileSync(outfile, 'utf8').match(/require\("[^"]*"\)/g);
  if (builtins) throw new Error(`${outfile} still requires ${[...new Set(builtins)].join(', ')}`);
  return Object.keys(result.metafile.inputs).map(packageOf).filter(Boolean);
}

// Writes the bundles into `folder` and the licenses into `licenses`; returns the files written
// and the packages bundled.
function buildWasmRuntime(folder, licenses) {
  const files = BUNDLES.map(({ file }) => path.join(folder, file));
  const inputs = BUNDLES.flatMap(({ entry, format }, i) => bundle(entry, files[i], format));
  const bundled = [...new Set(inputs)].sort();
  fs.mkdirSync(licenses, { recursive: true });
  for (const name of bundled) {
    const installed = path.join(root, 'node_modules', name);
    const license = fs.readdirSync(installed).find((file) => /^licen[cs]e/i.test(file));
    if (!license) throw new Error(`${name} has no license file to ship with the bundle`);
    fs.copyFileSync(
      path.join(installed, license),
      path.join(licenses, `${name.replace(/^@/, '').replace('/', '-')}-LICENSE.txt`),
    );
  }
  return { files, bundled };
}

module.exports = { buildWasmRuntime };
