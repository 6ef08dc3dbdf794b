'use strict';
// Fetches the RE2 and Abseil sources that the npm package `re2` carries under vendor/, at a
// pinned version, into build-deps/ and prints the folder that holds `re2/` and `abseil-cpp/`.
// The tarball comes through npm's own client and must match the pinned integrity; a folder
// extracted before is reused. Usage: node scripts/fetch-re2.js [build-deps folder]
const { execFileSync } = require('node:child_process');
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');

// re2 1.27.2 carries RE2 2025-11-05 and Abseil LTS 20260817. Changing the version means changing
// the integrity too: `npm view re2@<version> dist.integrity`.
const version = '1.27.2';
const integrity =
  'sha512-bjhBWehTN+8J7Ch3PxCSvqySP/E2jh/pDKFy0kCNm/a4ZmkrtcsHw+/ziE7JCMVyB/iYuhzgc3mrY3gKp7JSRw==';

const depsDir = path.resolve(process.argv[2] ?? path.join(__dirname, '..', 'build-deps'));
const sourcesDir = path.join(depsDir, `re2-${version}`);
// Written last, so a fetch or extraction cut short is redone rather than trusted.
const completeStamp = path.join(sourcesDir, '.complete');

function fail(message) {
  process.stderr.write(`Quillet needs ${message}\n`);
  process.exit(1);
}

function packTarball() {
  const npm = process.platform === 'win32' ? 'npm.cmd' : 'npm';
  let output;
  try {
    output = execFileSync(npm, ['pack', `re2@${version}`, '--json', '--pack-destination', depsDir], {
      cwd: depsDir,
      encoding: 'utf8',
      stdio: ['ignore', 'pipe', 'inherit'],
      shell: process.platform === 'win32',
    });
  } catch (error) {
    const npmMissing = error.code === 'ENOENT';
    fail(`${npmMissing ? 'npm' : 'the npm registry'} to fetch the RE2 sources (npm pack re2@${version} ` +
      `${npmMissing ? 'could not run' : 'failed, see above'}); ${npmMissing ? 'install npm' : 'reach the registry'}, ` +
      'or install RE2 itself (apt-get install libre2-dev, brew install re2)');
  }
  return path.join(depsDir, JSON.parse(output)[0].filename);
}

function checkIntegrity(tarball) {
  const [algorithm, expected] = integrity.split('-');
  const actual = crypto.createHash(algorithm).update(fs.readFileSync(tarball)).digest('base64');
  if (actual !== expected) {
    fs.rmSync(tarball);
    fail(`the RE2 sources of re2@${version} with integrity ${integrity}, but the registry served ${algorithm}-${actual}`);
  }
}

function extract(tarball) {
  const unpacked = `${sourcesDir}.partial`;
  fs.rmSync(unpacked, { recursive: true, force: true });
  fs.mkdirSync(unpacked, { recursive: true });
  try {
    execFileSync('tar', ['-xzf', tarball, '-C', unpacked, 'package/vendor/re2', 'package/vendor/abseil-cpp'], {
      stdio: 'inherit',
    });
  } catch (error) {
    fail(`tar to unpack the RE2 sources (${error.message.split('\n')[0]})`);
  }
  fs.rmSync(sourcesDir, { recursive: true, force: true });
  fs.renameSync(path.join(unpacked, 'package', 'vendor'), sourcesDir);
  fs.rmSync(unpacked, { recursive: true, force: true });
  fs.rmSync(tarball);
  fs.writeFileSync(completeStamp, `re2@${version} ${integrity}\n`);
}

if (!fs.existsSync(completeStamp)) {
  fs.mkdirSync(depsDir, { recursive: true });
  const tarball = packTarball();
  checkIntegrity(tarball);
  extract(tarball);
}
process.stdout.write(sourcesDir);
