'use strict';
// The check the Windows prebuild passes after linking, run on small DLLs built here with
// MinGW-w64: what it imports and exports is read right, and each broken rule is reported.
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test } = require('node:test');
const { checkPe } = require('../scripts/pe-check.js');

const compiler = 'x86_64-w64-mingw32-gcc';
function hasTools() {
  try {
    for (const tool of [compiler, 'x86_64-w64-mingw32-objdump']) execFileSync(tool, ['--version'], { stdio: 'ignore' });
    return true;
  } catch {
    return false;
  }
}
const skip = !hasTools();

const entryPoints = ['napi_register_module_v1', 'node_api_module_get_api_version_v1'];
// The two entry points and a helper; USER32 beside the DLLs that the C runtime brings.
const SOURCE = `#include <windows.h>
int helper(void) { return MessageBoxA(0, "", "", 0); }
EXPORT int napi_register_module_v1(void) { return helper(); }
EXPORT int node_api_module_get_api_version_v1(void) { return 8; }
`;

let dir;
test.before(() => { if (!skip) dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quillet-pe-')); });
test.after(() => { if (dir) fs.rmSync(dir, { recursive: true, force: true }); });

const built = new Map();
function dll(name, { exportMark, linkFlags = [] }) {
  if (built.has(name)) return built.get(name);
  const source = path.join(dir, `${name}.c`);
  const file = path.join(dir, `${name}.dll`);
  fs.writeFileSync(source, SOURCE);
  execFileSync(compiler, ['-shared', `-DEXPORT=${exportMark}`, source, '-o', file, ...linkFlags, '-luser32']);
  built.set(name, file);
  return file;
}

test('a DLL within the rules passes, whatever the case of the DLL names', { skip }, () => {
  const file = dll('marked', { exportMark: '__declspec(dllexport)' });
  const { problems, summary } = checkPe(file, { libraries: ['kernel32.DLL', 'MSVCRT.dll', 'user32.dll'], entryPoints });
  assert.deepEqual(problems, []);
  assert.match(summary, /^imports (?=.*\bKERNEL32\.dll\b)(?=.*\bUSER32\.dll\b)/i);
});

test('every broken rule is reported', { skip }, async (t) => {
  const marked = dll('marked', { exportMark: '__declspec(dllexport)' });
  // Without any export mark the linker exports every global function.
  const unmarked = dll('unmarked', { exportMark: '' });
  const none = dll('none', { exportMark: '', linkFlags: ['-Wl,--exclude-all-symbols'] });
  const rules = { libraries: ['KERNEL32.dll', 'msvcrt.dll', 'USER32.dll'], entryPoints };
  const cases = [
    { name: 'a DLL not allowed', file: marked, change: { libraries: ['KERNEL32.dll', 'msvcrt.dll'] }, problem: /^imports USER32\.dll; it may import only KERNEL32\.dll, msvcrt\.dll$/i },
    { name: 'an entry point not exported', file: marked, change: { entryPoints: [...entryPoints, 'napi_other'] }, problem: /^exports .+; it must export exactly .+, napi_other$/ },
    { name: 'a symbol exported beyond the entry points', file: unmarked, change: {}, problem: /^exports (.+, )?helper(, .+)?; it must export exactly / },
    { name: 'no export table at all', file: none, change: {}, problem: /^exports nothing; / },
  ];
  for (const { name, file, change, problem } of cases) {
    await t.test(name, () => {
      const { problems } = checkPe(file, { ...rules, ...change });
      assert.equal(problems.length, 1, problems.join('\n'));
      assert.match(problems[0], problem);
    });
  }
});
