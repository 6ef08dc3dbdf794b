'use strict';
// The package entry's choice of addon, checked on copies of the entry in temporary folders that
// hold a chosen mix of source build and prebuild.
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { test } = require('node:test');

const root = path.resolve(__dirname, '..');
// The native addons' order, whichever build this suite tests; wasm.test.js covers the rest.
delete process.env.QUILLET_FORCE_WASM;
const workingAddon = require('./loaded-addon.js') ?? path.join(root, 'build', 'quillet.node');

const glibc = process.report.getReport().header.glibcVersionRuntime;
const libc = process.platform === 'linux' ? (glibc ? '-gnu' : '-musl') : '';
const target = `${process.platform}-${process.arch}${libc}`;

const copies = [];
test.after(() => copies.forEach((dir) => {
  try {
    fs.rmSync(dir, { recursive: true, force: true });
  } catch (error) {
    // Windows keeps the file of a DLL that the process has loaded until the process ends; that
    // copy stays in the temporary folder.
    if (process.platform !== 'win32' || error.code !== 'EPERM') throw error;
  }
}));

function packageCopy({ sourceBuild, prebuild }) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quillet-loader-'));
  copies.push(dir);
  for (const entry of ['index.js', 'index.mjs']) fs.copyFileSync(path.join(root, entry), path.join(dir, entry));
  fs.cpSync(path.join(root, 'lib'), path.join(dir, 'lib'), { recursive: true });
  const place = (relative, content) => {
    const file = path.join(dir, relative);
    fs.mkdirSync(path.dirname(file), { recursive: true });
    if (content === 'working') fs.copyFileSync(workingAddon, file);
    else fs.writeFileSync(file, 'not a shared object');
  };
  if (sourceBuild) place(path.join('build', 'quillet.node'), sourceBuild);
  if (prebuild) place(path.join('prebuilds', target, 'quillet.node'), prebuild);
  return dir;
}

test('a prebuild for this platform loads when there is no working source build', async (t) => {
  for (const sourceBuild of [undefined, 'broken']) {
    await t.test(`source build ${sourceBuild ?? 'absent'}`, async () => {
      const dir = packageCopy({ sourceBuild, prebuild: 'working' });
      const entry = require(path.join(dir, 'index.js'));
      assert.equal(entry.loaded, `prebuild ${target}`);
      assert.equal(new entry.Quillet('ab').prepend('x').toString(), 'xab');
      const esm = await import(pathToFileURL(path.join(dir, 'index.mjs')));
      assert.equal(esm.loaded, entry.loaded);
      assert.equal(esm.Quillet, entry.Quillet);
    });
  }
});

test('a working source build is preferred to a prebuild', () => {
  const dir = packageCopy({ sourceBuild: 'working', prebuild: 'working' });
  assert.equal(require(path.join(dir, 'index.js')).loaded, 'source build');
});

test('with nothing that loads, the entry throws QUILLET_NO_BINARY naming the host, every try and the fix', async (t) => {
  const missing = /Cannot find module/;
  // The dynamic loader's own words for a file that is no shared object (wine's: Bad EXE format).
  const unloadable = /file too short|invalid ELF header|not a valid Win32 application|Bad EXE format|slice is not valid/i;
  const cases = [
    { name: 'no build and no prebuild', layout: {}, reasons: [missing, missing] },
    { name: 'a broken source build and no prebuild', layout: { sourceBuild: 'broken' }, reasons: [unloadable, missing] },
    { name: 'both broken', layout: { sourceBuild: 'broken', prebuild: 'broken' }, reasons: [unloadable, unloadable] },
  ];
  for (const { name, layout, reasons } of cases) {
    await t.test(name, () => {
      const dir = packageCopy(layout);
      const tried = [path.join(dir, 'build', 'quillet.node'), path.join(dir, 'prebuilds', target, 'quillet.node')];
      assert.throws(() => require(path.join(dir, 'index.js')), (error) => {
        assert.equal(error.code, 'QUILLET_NO_BINARY');
        const lines = error.message.split('\n');
        assert.match(lines[0], new RegExp(`${process.platform}-${process.arch}`));
        if (glibc) assert.match(lines[0], new RegExp(`glibc ${glibc.replaceAll('.', '\\.')}`));
        assert.match(lines[0], new RegExp(`Node\\.js ${process.version.replaceAll('.', '\\.')}, Node-API ${process.versions.napi}`));
        tried.forEach((file, i) => {
          const line = lines.find((candidate) => candidate.startsWith(`  ${file}: `));
          assert.ok(line, `${file} is listed`);
          assert.match(line, reasons[i]);
        });
        assert.equal(lines.at(-1).endsWith(`cd ${JSON.stringify(dir)} && npm run build`), true);
        return true;
      });
    });
  }
});

test('the C library picks the Linux prebuild folders that are tried', { skip: process.platform !== 'linux' }, async (t) => {
  const folder = (family) => path.join('prebuilds', `linux-${process.arch}-${family}`, 'quillet.node');
  const cases = [
    { name: 'musl', report: { header: {}, sharedObjects: [`/lib/ld-musl-${os.machine()}.so.1`] }, host: 'with musl', tried: ['musl'] },
    { name: 'neither glibc nor musl reported', report: { header: {}, sharedObjects: [] }, host: 'with an unknown C library', tried: ['gnu', 'musl'] },
    { name: 'no report to be had', report: new Error('not implemented'), host: 'with an unknown C library', tried: ['gnu', 'musl'] },
  ];
  const { getReport } = process.report;
  t.after(() => { process.report.getReport = getReport; });
  for (const { name, report, host, tried } of cases) {
    await t.test(name, () => {
      process.report.getReport = () => {
        if (report instanceof Error) throw report;
        return report;
      };
      const dir = packageCopy({});
      assert.throws(() => require(path.join(dir, 'index.js')), (error) => {
        assert.equal(error.code, 'QUILLET_NO_BINARY');
        assert.match(error.message, new RegExp(`^Quillet has no build that loads on linux-${process.arch} ${host} `));
        const listed = error.message.split('\n').filter((line) => line.includes(`${path.sep}prebuilds${path.sep}linux-`));
        assert.deepEqual(listed.map((line) => line.trim().split(': ')[0]), tried.map((family) => path.join(dir, folder(family))));
        return true;
      });
    });
  }
});
