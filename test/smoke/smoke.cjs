'use strict';
// Usage: smoke.cjs [package folder or module path], by default this checkout. Loads it with
// require and runs the smoke cases; exits non-zero when any fails.
const path = require('node:path');
const process = require('node:process');
const { run } = require('./cases.cjs');

const target = path.resolve(process.argv[2] ?? path.join(__dirname, '..', '..'));
console.log(`require ${target}`);
process.exitCode = run(require(target)) === 0 ? 0 : 1;
