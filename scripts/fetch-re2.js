'use strict';
// Fetches the RE2 and Abseil sources that the npm package `re2` carries under vendor/, at a
// pinned version, into build-deps/ and prints the folder that holds `re2/` and `abseil-cpp/`.
// Usage: node scripts/fetch-re2.js [build-deps folder]
const path = require('node:path');
const { fetchPackage } = require('./npm-fetch.js');

// re2 1.27.2 carries RE2 2025-11-05 and Abseil LTS 20260817. Changing the version means changing
// the integrity too: `npm view re2@<version> dist.integrity`.
const re2 = {
  name: 're2',
  version: '1.27.2',
  integrity: 'sha512-bjhBWehTN+8J7Ch3PxCSvqySP/E2jh/pDKFy0kCNm/a4ZmkrtcsHw+/ziE7JCMVyB/iYuhzgc3mrY3gKp7JSRw==',
  what: 'the RE2 sources',
  otherwise: 'install RE2 itself (apt-get install libre2-dev, brew install re2)',
  members: ['package/vendor/re2', 'package/vendor/abseil-cpp'],
  root: path.join('package', 'vendor'),
};

const depsDir = path.resolve(process.argv[2] ?? path.join(__dirname, '..', 'build-deps'));
process.stdout.write(fetchPackage(re2, depsDir, path.join(depsDir, `re2-${re2.version}`)));
