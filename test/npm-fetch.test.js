'use strict';
// Fetching a pinned package through npm: a tarball whose integrity differs is refused and
// removed, a good one is unpacked and then reused without npm, and a missing npm or a failing
// registry each end the fetch with one line. A stand-in `npm` on the PATH packs a small fixture,
// so no registry is asked.
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test } = require('node:test');

const fetcher = path.resolve(__dirname, '..', 'scripts', 'npm-fetch.js');
const { cannotStartItself, missingFiles } = require('./support/environment');

const skip = (process.platform === 'win32' && 'the stand-in npm is a shell script') || cannotStartItself();

// A folder holding the fixture's tarball, `npm` that copies it to --pack-destination as npm pack
// does (or fails, with `failing`), and the tarball's integrity.
function standIn({ failing = false } = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quillet-npm-fetch-'));
  fs.mkdirSync(path.join(dir, 'package', 'vendor', 'lib'), { recursive: true });
  fs.writeFileSync(path.join(dir, 'package', 'vendor', 'lib', 'LICENSE'), 'fixture\n');
  fs.writeFileSync(path.join(dir, 'package', 'README'), 'left out\n');
  const tarball = path.join(dir, 'fixture.tgz');
  execFileSync('tar', ['-czf', tarball, '-C', dir, 'package']);
  const bin = path.join(dir, 'bin');
  fs.mkdirSync(bin);
  // The tools the fetch and the stand-in use, and no npm of this machine. Found on the PATH here:
  // a shell's `command -v` names a tool it has built in (BusyBox's sh has tar) by its name alone.
  for (const tool of ['tar', 'gzip', 'cp']) {
    const found = process.env.PATH.split(path.delimiter)
      .map((folder) => path.join(folder, tool))
      .find((file) => fs.existsSync(file));
    fs.symlinkSync(found, path.join(bin, tool));
  }
  const pack = failing
    ? 'echo "npm error 404 Not Found" >&2; exit 1'
    : `while [ "$1" != --pack-destination ]; do shift; done; cp '${tarball}' "$2/fixture-1.0.0.tgz"; echo '[{"filename":"fixture-1.0.0.tgz"}]'`;
  fs.writeFileSync(path.join(bin, 'npm'), `#!/bin/sh\n${pack}\n`, { mode: 0o755 });
  const integrity = `sha512-${crypto.createHash('sha512').update(fs.readFileSync(tarball)).digest('base64')}`;
  return { dir, bin, integrity };
}

// Runs fetchPackage in a child process, since a failure ends the process, with `bin` alone as the
// PATH.
function fetch({ dir, bin }, integrity) {
  const pkg = {
    name: 'fixture',
    version: '1.0.0',
    integrity,
    what: 'the fixture',
    otherwise: 'do without it',
    members: ['package/vendor'],
    root: path.join('package', 'vendor'),
  };
  const deps = path.join(dir, 'deps');
  const script = `process.stdout.write(require(${JSON.stringify(fetcher)}).fetchPackage(${JSON.stringify(pkg)}, ${JSON.stringify(deps)}, ${JSON.stringify(path.join(deps, 'fixture'))}))`;
  const result = spawnSync(process.execPath, ['-e', script], {
    env: { ...process.env, PATH: bin },
    encoding: 'utf8',
  });
  return { ...result, deps, lastLine: result.stderr.trimEnd().split('\n').at(-1) };
}

test('a tarball of the pinned integrity is unpacked, then reused without npm', { skip }, () => {
  const fixture = standIn();
  const first = fetch(fixture, fixture.integrity);
  assert.equal(first.status, 0, first.stderr);
  assert.equal(first.stdout, path.join(first.deps, 'fixture'));
  assert.deepEqual(fs.readdirSync(first.stdout).sort(), ['.complete', 'lib']);
  assert.deepEqual(fs.readdirSync(first.deps), ['fixture'], 'the tarball and the partial folder are gone');

  fs.rmSync(path.join(fixture.bin, 'npm'));
  const again = fetch(fixture, fixture.integrity);
  assert.equal(again.status, 0, again.stderr);
  assert.equal(again.stdout, first.stdout);
});

test('each failure ends the fetch with one line saying what is needed', { skip }, async (t) => {
  const cases = [
    {
      name: 'a tarball of another integrity',
      fixture: standIn(),
      integrity: `sha512-${Buffer.alloc(64).toString('base64')}`,
      need: /^Quillet needs the fixture of fixture@1\.0\.0 with integrity sha512-A+=*, but the registry served sha512-\S+$/,
    },
    {
      name: 'a registry that fails',
      fixture: standIn({ failing: true }),
      need: /^Quillet needs the npm registry to fetch the fixture \(npm pack fixture@1\.0\.0 failed, see above\); reach the registry, or do without it$/,
    },
    {
      name: 'no npm on the PATH',
      fixture: (() => {
        const fixture = standIn();
        fs.rmSync(path.join(fixture.bin, 'npm'));
        return fixture;
      })(),
      need: /^Quillet needs npm to fetch the fixture \(npm pack fixture@1\.0\.0 could not run\); install npm, or do without it$/,
    },
  ];
  for (const { name, fixture, integrity = fixture.integrity, need } of cases) {
    await t.test(name, () => {
      const result = fetch(fixture, integrity);
      assert.equal(result.status, 1);
      assert.match(result.lastLine, need);
      assert.doesNotMatch(result.stderr, /^\s+at /m, 'no stack trace');
      assert.ok(!fs.existsSync(path.join(result.deps, 'fixture', '.complete')));
      assert.deepEqual(
        fs.readdirSync(result.deps).filter((file) => file.endsWith('.tgz')),
        [],
        'no tarball is kept',
      );
    });
  }
});

test(
  'the toolchain fetch refuses a target that is no Zig triple before fetching anything',
  { skip: skip || missingFiles('scripts/fetch-zig.js') },
  () => {
    const deps = fs.mkdtempSync(path.join(os.tmpdir(), 'quillet-zig-deps-'));
    const script = path.resolve(__dirname, '..', 'scripts', 'fetch-zig.js');
    const result = spawnSync(process.execPath, [script, '--deps', deps, 'x86_64 linux'], { encoding: 'utf8' });
    assert.equal(result.status, 1);
    assert.equal(
      result.stderr,
      "Quillet needs a Zig target triple such as x86_64-linux-gnu.2.17, not 'x86_64 linux'\n",
    );
    assert.deepEqual(fs.readdirSync(deps), []);
  },
);
