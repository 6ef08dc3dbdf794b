'use strict';
// Fetches one package from the npm registry at an exact version through npm's own client, checks
// the tarball against the pinned integrity, and unpacks part of it into a folder of its own. A
// folder unpacked before is reused: its stamp is written last, so a fetch or an extraction cut
// short is redone rather than trusted.
const { execFileSync } = require('node:child_process');
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');

function fail(message) {
  process.stderr.write(`Quillet needs ${message}\n`);
  process.exit(1);
}

// `what` names the contents in messages; `otherwise` says what a user can do without the registry.
function packTarball({ name, version, what, otherwise }, depsDir) {
  const npm = process.platform === 'win32' ? 'npm.cmd' : 'npm';
  let output;
  try {
    output = execFileSync(npm, ['pack', `${name}@${version}`, '--json', '--pack-destination', depsDir], {
      cwd: depsDir,
      encoding: 'utf8',
      stdio: ['ignore', 'pipe', 'inherit'],
      shell: process.platform === 'win32',
      maxBuffer: 64 * 1024 * 1024,
    });
  } catch (error) {
    const npmMissing = error.code === 'ENOENT';
    fail(
      `${npmMissing ? 'npm' : 'the npm registry'} to fetch ${what} (npm pack ${name}@${version} ` +
        `${npmMissing ? 'could not run' : 'failed, see above'}); ${npmMissing ? 'install npm' : 'reach the registry'}` +
        (otherwise ? `, or ${otherwise}` : ''),
    );
  }
  return path.join(depsDir, JSON.parse(output)[0].filename);
}

function checkIntegrity({ name, version, integrity, what }, tarball) {
  const [algorithm, expected] = integrity.split('-');
  const actual = crypto.createHash(algorithm).update(fs.readFileSync(tarball)).digest('base64');
  if (actual !== expected) {
    fs.rmSync(tarball);
    fail(`${what} of ${name}@${version} with integrity ${integrity}, but the registry served ${algorithm}-${actual}`);
  }
}

// Unpacks the tarball's `members` and moves its folder `root` (both relative to the tarball) to
// `dest`.
function extract({ name, version, integrity, what, members, root }, tarball, dest) {
  const unpacked = `${dest}.partial`;
  fs.rmSync(unpacked, { recursive: true, force: true });
  fs.mkdirSync(unpacked, { recursive: true });
  try {
    execFileSync('tar', ['-xzf', tarball, '-C', unpacked, ...members], { stdio: 'inherit' });
  } catch (error) {
    fail(`tar to unpack ${what} (${error.message.split('\n')[0]})`);
  }
  fs.rmSync(dest, { recursive: true, force: true });
  fs.renameSync(path.join(unpacked, root), dest);
  fs.rmSync(unpacked, { recursive: true, force: true });
  fs.rmSync(tarball);
  fs.writeFileSync(path.join(dest, '.complete'), `${name}@${version} ${integrity}\n`);
}

// Returns `dest`, holding the package's folder `pkg.root` once fetched and checked.
function fetchPackage(pkg, depsDir, dest) {
  if (fs.existsSync(path.join(dest, '.complete'))) return dest;
  fs.mkdirSync(depsDir, { recursive: true });
  const tarball = packTarball(pkg, depsDir);
  checkIntegrity(pkg, tarball);
  extract(pkg, tarball, dest);
  return dest;
}

module.exports = { fail, fetchPackage };
