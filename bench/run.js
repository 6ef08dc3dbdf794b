'use strict';
// Runs every bench/*.bench.js in its own process, one after the other: `npm run bench`, or
// `npm run bench -- edits` for the files whose names contain "edits".
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { machine } = require('./harness');

const filter = process.argv[2] ?? '';
console.log(`Machine: ${machine()}`);
for (const file of fs
  .readdirSync(__dirname)
  .filter((f) => f.endsWith('.bench.js') && f.includes(filter))
  .sort()) {
  execFileSync(process.execPath, ['--expose-gc', path.join(__dirname, file)], { stdio: 'inherit' });
}
