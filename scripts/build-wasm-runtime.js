'use strict';
// Bundles wasm/emnapi_runtime.cjs with the packages it requires (the exact versions the lock file
// pins) into one CommonJS file beside the WebAssembly build, and copies the license of every
// package bundled into prebuilds/licenses/. The package then depends on none of them: an install
// holds one file of about 0.4 MB where the packages took about 4 MB.
const fs = require('node:fs');
const path = require('node:path');
const esbuild = require('esbuild');

const root = path.join(__dirname, '..');

// The package a bundled input belongs to, from its path under node_modules/.
function packageOf(input) {
  return input.match(/node_modules\/((?:@[^/]+\/)?[^/]+)\//)?.[1];
}

// Writes `outfile` and the licenses into `licenses`; returns the packages bundled.
function buildWasmRuntime(outfile, licenses) {
  const result = esbuild.buildSync({
    entryPoints: [path.join(root, 'wasm', 'emnapi_runtime.cjs')],
    absWorkingDir: root,
    bundle: true,
    format: 'cjs',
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
  const bundled = [...new Set(Object.keys(result.metafile.inputs).map(packageOf).filter(Boolean))].sort();
  fs.mkdirSync(licenses, { recursive: true });
  for (const name of bundled) {
    const folder = path.join(root, 'node_modules', name);
    const license = fs.readdirSync(folder).find((file) => /^licen[cs]e/i.test(file));
    if (!license) throw new Error(`${name} has no license file to ship with the bundle`);
    fs.copyFileSync(path.join(folder, license), path.join(licenses, `${name.replace(/^@/, '').replace('/', '-')}-LICENSE.txt`));
  }
  const builtins = fs.readFileSync(outfile, 'utf8').match(/require\("[^"]*"\)/g);
  if (builtins) throw new Error(`${outfile} still requires ${[...new Set(builtins)].join(', ')}`);
  return bundled;
}

module.exports = { buildWasmRuntime };
