'use strict';
// The check every prebuild passes after linking, run on the addon this suite loads: it meets the
// rules on exports and symbol versions, and each broken rule is reported.
const assert = require('node:assert/strict');
const path = require('node:path');
const { test } = require('node:test');
const { checkoutModule, missingCommands, missingFiles } = require('./support/environment');

const { checkElf } = checkoutModule('scripts/binary-rules/elf.js') ?? {};
const addon = require('./loaded-addon.js');

const entryPoints = ['napi_register_module_v1', 'node_api_module_get_api_version_v1'];
// A glibc build needs glibc symbol versions; a musl build names none. The prebuilds link LLVM's
// libc++ in, so only a source build made with g++ needs GLIBCXX ones.
// Only the path inside the package tells: the folder it lies in may have any name.
const musl = /musl/.test(path.relative(path.resolve(__dirname, '..'), addon ?? ''));
const rules = { libraries: [], entryPoints, floor: musl ? {} : { GLIBC: '99' } };
const skip =
  missingFiles('scripts/binary-rules/elf.js') ||
  (addon === undefined && 'the WebAssembly build is no ELF file') ||
  (process.platform !== 'linux' && `the addon of ${process.platform} is no ELF file`) ||
  missingCommands('readelf');

// A source build keeps its symbol table; a prebuild, in a platform package or not, is stripped at
// link time.
const stripped =
  addon !== undefined &&
  [`${path.sep}prebuilds${path.sep}`, `${path.sep}@quillet${path.sep}`].some((folder) => addon.includes(folder));

test('the addon exports the two Node-API entry points alone and needs versions within a floor', { skip }, () => {
  const { problems, summary } = checkElf(addon, rules);
  const unstripped = problems.filter((problem) => /^is not stripped \(.*\.symtab/.test(problem));
  assert.equal(unstripped.length, stripped ? 0 : 1, problems.join('\n'));
  assert.deepEqual(
    problems.filter((problem) => !problem.startsWith('needs lib') && !unstripped.includes(problem)),
    [],
  );
  assert.match(summary, musl ? /^needs libc\.so$/ : /; GLIBC 2\.\d+$/);
});

test('every broken rule is reported', { skip }, async (t) => {
  const cases = [
    {
      name: 'a library not allowed',
      change: { libraries: ['libm.so.6'] },
      problem: /^needs (.+, )?libc\.so(\.6)?(, .+)?; it may need only libm\.so\.6$/,
    },
    {
      name: 'another machine',
      change: { machine: 'MIPS R3000' },
      problem: /^is built for (Advanced Micro Devices X86-64|AArch64), not MIPS R3000$/,
    },
    {
      name: 'an entry point not exported',
      change: { entryPoints: [...entryPoints, 'napi_other'] },
      problem: /^exports .+; it must export exactly .+, napi_other$/,
    },
    {
      name: 'a symbol exported beyond the entry points',
      change: { entryPoints: entryPoints.slice(0, 1) },
      problem: /^exports .*node_api_module_get_api_version_v1.*; it must export exactly napi_register_module_v1$/,
    },
    ...(musl
      ? []
      : [
          {
            name: 'a version newer than the floor',
            change: { floor: { GLIBC: '2.0' } },
            problem: /^needs GLIBC_2\.\d+, newer than the floor 2\.0$/,
          },
        ]),
    {
      name: 'a floor for a library it shows no version of',
      change: { floor: { NO_SUCH_LIBRARY: '1' } },
      problem: /^shows no NO_SUCH_LIBRARY_ symbol version$/,
    },
  ];
  for (const { name, change, problem } of cases) {
    await t.test(name, () => {
      const { problems } = checkElf(addon, { ...rules, ...change });
      assert.ok(
        problems.some((reported) => problem.test(reported)),
        problems.join('\n'),
      );
    });
  }
});
