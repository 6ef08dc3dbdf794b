'use strict';
// The check the macOS prebuilds pass after linking, run on small bundles built here with clang and
// LLVM's Mach-O linker against a stub libSystem: each rule is read right, and each broken rule is
// reported alone.
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test } = require('node:test');
const { checkoutModule, missingCommands, missingFiles } = require('./support/environment');

const { checkMachO } = checkoutModule('scripts/binary-rules/macho.js') ?? {};

const tools = { cc: 'clang-16', ld: 'ld64.lld-16', lipo: 'llvm-lipo-16' };
const skip = missingFiles('scripts/binary-rules/macho.js') || missingCommands(...Object.values(tools));

const entryPoints = ['_napi_register_module_v1', '_node_api_module_get_api_version_v1'];
const libSystem = '/usr/lib/libSystem.B.dylib';
const rules = { libraries: [libSystem], entryPoints, signed: true };
// The entry points, a helper and a static counter (local symbols unless stripped), a call into
// libSystem and one into the Node-API; MISSING adds a call to a function defined nowhere.
const SOURCE = `#include <stddef.h>
void *malloc(size_t);
int napi_create_object(void *, void *);
#ifdef MISSING
int missing(void);
#else
static int missing(void) { return 0; }
#endif
static int counter;
int helper(void) { return ++counter + missing(); }
int napi_register_module_v1(void *env, void *exports) {
  return (malloc(4) != 0) + napi_create_object(env, exports) + helper();
}
int node_api_module_get_api_version_v1(void) { return 8; }
`;

function tbd(installName, symbols) {
  return `--- !tapi-tbd
tbd-version: 4
targets: [ x86_64-macos, arm64-macos ]
install-name: '${installName}'
exports:
  - targets: [ x86_64-macos, arm64-macos ]
    symbols: [ ${symbols.join(', ')} ]
...
`;
}

let dir;
test.before(() => {
  if (skip) return;
  dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quillet-macho-'));
  fs.writeFileSync(path.join(dir, 'source.c'), SOURCE);
  fs.writeFileSync(path.join(dir, 'exports.txt'), `${entryPoints.join('\n')}\n`);
  fs.writeFileSync(path.join(dir, 'libSystem.tbd'), tbd(libSystem, ['_malloc', 'dyld_stub_binder']));
  // A libSystem that also defines a Node-API function, so the linker binds it there.
  fs.writeFileSync(
    path.join(dir, 'libSystem-napi.tbd'),
    tbd(libSystem, ['_malloc', 'dyld_stub_binder', '_napi_create_object']),
  );
  fs.writeFileSync(path.join(dir, 'libc++.tbd'), tbd('/usr/lib/libc++.1.dylib', ['__ZdlPv']));
});
test.after(() => {
  if (dir) fs.rmSync(dir, { recursive: true, force: true });
});

// Links a bundle as the prebuilds are linked, less what `drop` names and plus `extra`.
function bundle(
  name,
  { arch = 'arm64', minimumOs = '11.0', defines = [], drop = [], extra = [], libraries = ['libSystem.tbd'] } = {},
) {
  const file = path.join(dir, `${name}.node`);
  if (fs.existsSync(file)) return file;
  const object = path.join(dir, `${name}.o`);
  execFileSync(tools.cc, [
    '-target',
    `${arch}-apple-macos${minimumOs}`,
    '-O1',
    ...defines,
    '-c',
    path.join(dir, 'source.c'),
    '-o',
    object,
  ]);
  const flags = [
    ['-bundle'],
    ['-undefined', 'dynamic_lookup'],
    ['-exported_symbols_list', path.join(dir, 'exports.txt')],
    ['-dead_strip'],
    ['-x'],
    ['-adhoc_codesign'],
  ]
    .filter(([flag]) => !drop.includes(flag))
    .flat();
  execFileSync(tools.ld, [
    '-arch',
    arch,
    '-platform_version',
    'macos',
    minimumOs,
    minimumOs,
    ...flags,
    ...extra,
    object,
    ...libraries.map((library) => path.join(dir, library)),
    '-o',
    file,
  ]);
  return file;
}

test('bundles within the rules pass on both architectures', { skip }, async (t) => {
  for (const [arch, minimumOs, signed] of [
    ['arm64', '11.0', true],
    ['x86_64', '10.15', false],
  ]) {
    await t.test(arch, () => {
      const file = bundle(`good-${arch}`, { arch, minimumOs });
      const { problems, summary } = checkMachO(file, { ...rules, architecture: arch, minimumOs, signed });
      assert.deepEqual(problems, []);
      assert.equal(summary, `${arch} bundle for macOS ${minimumOs}.0; loads ${libSystem}; signed ad hoc`);
    });
  }
});

test('every broken rule is reported', { skip }, async (t) => {
  const arm64 = { architecture: 'arm64', minimumOs: '11.0' };
  const tampered = () => {
    // The padding after the load commands changed after signing: nothing reads it but the first
    // page's hash.
    const file = path.join(dir, 'tampered.node');
    const bytes = fs.readFileSync(bundle('good-arm64'));
    bytes[32 + bytes.readUInt32LE(20)] ^= 0xff;
    fs.writeFileSync(file, bytes);
    return file;
  };
  const universal = () => {
    const file = path.join(dir, 'universal.node');
    execFileSync(tools.lipo, [
      '-create',
      bundle('good-arm64'),
      bundle('good-x86_64', { arch: 'x86_64', minimumOs: '10.15' }),
      '-output',
      file,
    ]);
    return file;
  };
  const cases = [
    {
      name: 'another architecture',
      file: () => bundle('good-x86_64', { arch: 'x86_64', minimumOs: '10.15' }),
      change: { minimumOs: '10.15' },
      problem: /^is built for x86_64; it must be built for arm64$/,
    },
    { name: 'a universal file', file: universal, problem: /^is a universal \(fat\) file; / },
    {
      name: 'not a bundle',
      file: () => bundle('dylib', { drop: ['-bundle'], extra: ['-dylib'] }),
      problem: /^has file type 6; it must be a bundle/,
    },
    {
      name: 'a newer minimum macOS',
      file: () => bundle('macos12', { minimumOs: '12.0' }),
      problem: /^requires macOS 12\.0\.0, newer than the floor 11\.0$/,
    },
    {
      name: 'a library not allowed',
      file: () =>
        bundle('libcxx', {
          libraries: ['libSystem.tbd', 'libc++.tbd'],
          extra: ['-needed_library', path.join(dir, 'libc++.tbd')],
        }),
      problem: /^loads \/usr\/lib\/libc\+\+\.1\.dylib; it may load only \/usr\/lib\/libSystem\.B\.dylib$/,
    },
    {
      name: 'a symbol exported beyond the entry points',
      file: () => bundle('all-exported', { drop: ['-exported_symbols_list'] }),
      problem: /^exports (.+, )?_helper(, .+)?; it must export exactly /,
    },
    {
      name: 'an entry point not exported',
      file: () => bundle('good-arm64'),
      change: { entryPoints: [...entryPoints, '_napi_other'] },
      problem: /; it must export exactly .+, _napi_other$/,
    },
    {
      name: 'local symbols kept',
      file: () => bundle('locals', { drop: ['-x'] }),
      problem: /^keeps \d+ local symbols \(.*_counter.*\); link with -x$/,
    },
    {
      name: 'the Node-API bound to a library',
      file: () => bundle('napi-bound', { libraries: ['libSystem-napi.tbd'] }),
      problem: /^binds _napi_create_object to a library; /,
    },
    {
      name: 'another symbol left to the host',
      file: () => bundle('missing', { defines: ['-DMISSING'] }),
      problem: /^leaves _missing to be looked up at load; only the Node-API may be$/,
    },
    {
      name: 'no code signature',
      file: () => bundle('unsigned', { drop: ['-adhoc_codesign'], extra: ['-no_adhoc_codesign'] }),
      problem: /^has no code signature; /,
    },
    {
      name: 'a page changed after signing',
      file: tampered,
      problem: /^has a code signature whose hashes of pages 0 do not match them$/,
    },
  ];
  for (const { name, file, change = {}, problem } of cases) {
    await t.test(name, () => {
      const { problems } = checkMachO(file(), { ...rules, ...arm64, ...change });
      assert.equal(problems.length, 1, problems.join('\n'));
      assert.match(problems[0], problem);
    });
  }
});
