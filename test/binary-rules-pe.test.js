'use strict';
// The check the Windows prebuilds pass after linking, run on small DLLs built here as the
// prebuilds are, with clang and LLVM's lld-link, for x64 and ARM64. What each imports, delay-loads
// and exports is read right, and each broken rule is reported alone.
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test } = require('node:test');
const { checkoutModule, missingCommands, missingFiles } = require('./support/environment');

const { checkPe } = checkoutModule('scripts/binary-rules/pe.js') ?? {};
const noScript = missingFiles('scripts/binary-rules/pe.js');

// Present is enough: llvm-dlltool fails on --version, as on every option it lacks.
const llvm = { cc: 'clang-16', link: 'lld-link-16', dlltool: 'llvm-dlltool-16' };
const skipLlvm = missingCommands(...Object.values(llvm));

const entryPoints = ['napi_register_module_v1', 'node_api_module_get_api_version_v1'];
// The two entry points, a helper that calls into USER32 and a Node-API call into the host. The
// DLLs link no C runtime, so they bring their own stand-in for its delay-load helper.
const SOURCE = `__declspec(dllimport) int __stdcall MessageBoxA(void *, const char *, const char *, unsigned);
__declspec(dllimport) int napi_create_object(void *, void *);
void *__delayLoadHelper2(const void *descriptor, void **slot) { (void)descriptor; return *slot; }
HELPER int helper(void) { return MessageBoxA(0, "", "", 0); }
EXPORT int napi_register_module_v1(void *env, void *exports) {
  return napi_create_object(env, exports) + helper();
}
EXPORT int node_api_module_get_api_version_v1(void) { return 8; }
`;

let dir;
test.before(() => {
  if (noScript || skipLlvm) return;
  dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quillet-pe-'));
  fs.writeFileSync(path.join(dir, 'source.c'), SOURCE);
  fs.writeFileSync(path.join(dir, 'node.def'), 'LIBRARY node.exe\nEXPORTS\nnapi_create_object\n');
  fs.writeFileSync(path.join(dir, 'user32.def'), 'LIBRARY USER32.dll\nEXPORTS\nMessageBoxA\n');
});
test.after(() => {
  if (dir) fs.rmSync(dir, { recursive: true, force: true });
});

function once(name, make) {
  const file = path.join(dir, `${name}.dll`);
  if (!fs.existsSync(file)) make(file);
  return file;
}

// Without `delay`, node.exe is imported at load; `exportMark` marks the entry points for export,
// `helperMark` the helper.
const dllExport = '__declspec(dllexport)';
function llvmDll(
  name,
  { machine = 'arm64', delay = true, dll = true, exportMark = dllExport, helperMark = '', linkFlags = [] } = {},
) {
  return once(name, (file) => {
    const [target, dllMachine] = machine === 'arm64' ? ['aarch64', 'arm64'] : ['x86_64', 'i386:x86-64'];
    const libraries = ['node', 'user32'].map((library) => {
      const lib = path.join(dir, `${library}-${machine}.lib`);
      execFileSync(llvm.dlltool, ['-m', dllMachine, '-d', path.join(dir, `${library}.def`), '-l', lib]);
      return lib;
    });
    const object = path.join(dir, `${name}.obj`);
    execFileSync(llvm.cc, [
      `--target=${target}-pc-windows-msvc`,
      '-O1',
      `-DEXPORT=${exportMark}`,
      `-DHELPER=${helperMark}`,
      '-c',
      path.join(dir, 'source.c'),
      '-o',
      object,
    ]);
    execFileSync(llvm.link, [
      ...(dll ? ['/dll', '/noentry'] : ['/entry:helper', '/subsystem:console']),
      '/nodefaultlib',
      `/machine:${machine}`,
      '/brepro',
      ...(delay ? ['/delayload:node.exe'] : []),
      ...linkFlags,
      object,
      ...libraries,
      `/out:${file}`,
    ]);
  });
}

test('DLLs within the rules pass, whatever the case of the DLL names', { skip: noScript }, async (t) => {
  const cases = [
    {
      name: 'x64, lld-link',
      skip: skipLlvm,
      file: () => llvmDll('llvm-x64', { machine: 'x64' }),
      rules: { machine: 'x64', libraries: ['USER32.dll'], delayLoaded: ['node.EXE'] },
      summary: /^x64; imports USER32\.dll; delay-loads node\.exe$/,
    },
    {
      name: 'arm64, lld-link',
      skip: skipLlvm,
      file: () => llvmDll('llvm'),
      rules: { machine: 'arm64', libraries: ['user32.DLL'], delayLoaded: ['NODE.exe'] },
      summary: /^arm64; imports USER32\.dll; delay-loads node\.exe$/,
    },
  ];
  for (const { name, skip, file, rules, summary } of cases) {
    await t.test(name, { skip }, () => {
      const result = checkPe(file(), { ...rules, entryPoints });
      assert.deepEqual(result.problems, []);
      assert.match(result.summary, summary);
    });
  }
});

test('every broken rule is reported', { skip: noScript }, async (t) => {
  const arm64 = { machine: 'arm64', libraries: ['USER32.dll'], delayLoaded: ['node.exe'], entryPoints };
  const x64 = {
    machine: 'x64',
    libraries: ['KERNEL32.dll', 'msvcrt.dll', 'USER32.dll'],
    delayLoaded: ['node.exe'],
    entryPoints,
  };
  const cut = () => {
    const file = path.join(dir, 'cut.dll');
    const bytes = fs.readFileSync(llvmDll('llvm'));
    fs.writeFileSync(file, bytes.subarray(0, 1024));
    return file;
  };
  const cases = [
    {
      name: 'another machine',
      skip: skipLlvm,
      file: () => llvmDll('llvm-x64', { machine: 'x64' }),
      rules: arm64,
      problem: /^is built for x64; it must be built for arm64$/,
    },
    {
      name: 'not a DLL',
      skip: skipLlvm,
      file: () => llvmDll('exe', { dll: false }),
      rules: arm64,
      problem: /^is no DLL$/,
    },
    {
      name: 'not PE at all',
      skip: skipLlvm,
      file: () => path.join(dir, 'source.c'),
      rules: arm64,
      problem: /^is no PE file$/,
    },
    {
      name: 'a file cut short',
      skip: skipLlvm,
      file: cut,
      rules: arm64,
      problem: /^(is cut short|has an RVA .+ outside every section)/,
    },
    {
      name: 'a DLL not allowed',
      skip: skipLlvm,
      file: () => llvmDll('llvm-x64', { machine: 'x64' }),
      rules: { ...x64, libraries: ['KERNEL32.dll', 'msvcrt.dll'] },
      problem: /^imports USER32\.dll; it may import only KERNEL32\.dll, msvcrt\.dll$/i,
    },
    {
      name: 'the host imported at load',
      skip: skipLlvm,
      file: () => llvmDll('direct', { delay: false }),
      rules: { ...arm64, delayLoaded: [] },
      problem: /^imports node\.exe; it may import only USER32\.dll$/,
    },
    {
      name: 'the host not delay-loaded',
      skip: skipLlvm,
      file: () => llvmDll('direct', { delay: false }),
      rules: { ...arm64, libraries: ['USER32.dll', 'node.exe'] },
      problem: /^delay-loads nothing; it must delay-load exactly node\.exe$/,
    },
    {
      name: 'an entry point not exported',
      skip: skipLlvm,
      file: () => llvmDll('llvm'),
      rules: { ...arm64, entryPoints: [...entryPoints, 'napi_other'] },
      problem: /^exports .+; it must export exactly .+, napi_other$/,
    },
    {
      name: 'a symbol exported beyond the entry points',
      skip: skipLlvm,
      file: () => llvmDll('helper-x64', { machine: 'x64', helperMark: dllExport }),
      rules: x64,
      problem: /^exports (.+, )?helper(, .+)?; it must export exactly /,
    },
    {
      name: 'an export directive carried in by a library',
      skip: skipLlvm,
      file: () => llvmDll('directive', { linkFlags: ['/export:helper'] }),
      rules: arm64,
      problem: /^exports (.+, )?helper(, .+)?; it must export exactly /,
    },
    {
      name: 'no export table at all',
      skip: skipLlvm,
      file: () => llvmDll('none-x64', { machine: 'x64', exportMark: '' }),
      rules: x64,
      problem: /^exports nothing; /,
    },
  ];
  for (const { name, skip, file, rules, problem } of cases) {
    await t.test(name, { skip }, () => {
      const { problems } = checkPe(file(), rules);
      assert.equal(problems.length, 1, problems.join('\n'));
      assert.match(problems[0], problem);
    });
  }
});
