'use strict';
// The entry of the binary rules: the format is told by a file's first bytes and must be its
// target's, the target's rules reach the format's reader, the WebAssembly module's exports are
// checked, and the command line reports by its exit status. The readers have their own tests.
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test } = require('node:test');
const { checkoutModule, missingCommands, missingFiles } = require('./support/environment');

const { checkBinary } = checkoutModule('scripts/binary-rules/index.js') ?? {};
const noScript = missingFiles('scripts/binary-rules/index.js');

const entry = path.join(__dirname, '..', 'scripts', 'binary-rules');
const noReadelf = missingCommands('readelf');
// The exports the rules allow a module, all of which it must have.
const { wasmExports = [] } = checkoutModule('scripts/binary-rules/wasm.js') ?? {};

// A WebAssembly module of one empty function, one table and one memory, exported under `names`:
// each name takes the memory or the table when it is named so, the function otherwise. With
// `functionNames`, a name section names the function, as a build for profiling keeps it.
function wasmModule(names, { functionNames = false } = {}) {
  const bytes = (text) => [text.length, ...Buffer.from(text, 'latin1')];
  const uleb = (n) => (n < 0x80 ? [n] : [(n & 0x7f) | 0x80, ...uleb(n >>> 7)]);
  const section = (id, body) => [id, ...uleb(body.length), ...body];
  const kind = (name) => ({ memory: [2, 0], __indirect_function_table: [1, 0] })[name] ?? [0, 0];
  return Buffer.from([
    ...Buffer.from('\0asm\x01\0\0\0', 'latin1'),
    ...section(1, [1, 0x60, 0, 0]),
    ...section(3, [1, 0]),
    ...section(4, [1, 0x70, 0, 0]),
    ...section(5, [1, 0, 1]),
    ...section(7, [names.length, ...names.flatMap((name) => [...bytes(name), ...kind(name)])]),
    ...section(10, [1, 2, 0, 0x0b]),
    ...(functionNames ? section(0, [...bytes('name'), ...section(1, [1, 0, ...bytes('f')])]) : []),
  ]);
}

let dir;
test.before(() => {
  dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quillet-binary-rules-'));
});
test.after(() => fs.rmSync(dir, { recursive: true, force: true }));

function file(name, content) {
  const at = path.join(dir, name);
  fs.writeFileSync(at, content);
  return at;
}

test('each file is checked by its format and its target', { skip: noScript }, async (t) => {
  const cases = [
    {
      name: 'a module exporting what emnapi needs',
      content: wasmModule(wasmExports),
      target: 'wasm32-wasi',
      problems: [],
    },
    {
      name: 'a module exporting too little',
      content: wasmModule(['memory']),
      target: 'wasm32-wasi',
      problems: [
        new RegExp(`^exports nothing more and lacks ${wasmExports.filter((name) => name !== 'memory').join(', ')}$`),
      ],
    },
    {
      name: 'a module exporting more',
      content: wasmModule([...wasmExports, 'leak']),
      target: 'wasm32-wasi',
      problems: [/^exports leak more and lacks nothing$/],
    },
    {
      name: 'a module that keeps its function names',
      content: wasmModule(wasmExports, { functionNames: true }),
      target: 'wasm32-wasi',
      problems: [/^keeps its name section: it was linked without -s$/],
    },
    {
      name: 'a module that does not compile',
      content: Buffer.from('\0asm\x01\0\0\0\x01\xff', 'latin1'),
      target: 'wasm32-wasi',
      problems: [/^is no valid WebAssembly module \(/],
    },
    {
      name: 'a module for a Linux target',
      content: wasmModule(wasmExports),
      target: 'linux-x64-gnu',
      problems: [/^is WebAssembly; the linux-x64-gnu prebuild must be ELF$/],
    },
    {
      name: 'a PE file for a macOS target',
      content: Buffer.from('MZ'),
      target: 'darwin-arm64',
      problems: [/^is PE; the darwin-arm64 prebuild must be Mach-O$/],
    },
    {
      name: 'an empty file',
      content: Buffer.alloc(0),
      target: 'win32-x64',
      problems: [/^is of no known format; the win32-x64 prebuild must be PE$/],
    },
    // These reach the readers, which refuse them.
    { name: 'a PE file cut short', content: Buffer.from('MZ'), target: 'win32-arm64', problems: [/^is no PE file$/] },
    {
      name: 'a universal Mach-O file',
      content: Buffer.from([0xca, 0xfe, 0xba, 0xbe, 0, 0, 0, 2]),
      target: 'darwin-x64',
      problems: [/^is a universal \(fat\) file/],
    },
    {
      name: 'a target no prebuild has',
      content: wasmModule(wasmExports),
      target: 'wasm64-wasi',
      problems: [/^has no rules: no prebuild target is named wasm64-wasi$/],
    },
  ];
  for (const [i, { name, content, target, problems }] of cases.entries()) {
    await t.test(name, () => {
      const result = checkBinary(file(`case-${i}`, content), target);
      assert.equal(result.problems.length, problems.length, result.problems.join('\n'));
      problems.forEach((problem, j) => assert.match(result.problems[j], problem));
    });
  }
});

test(
  'the command line prints the summary, each problem and where the rules come from',
  { skip: noScript },
  async (t) => {
    const run = (args, env = process.env) => spawnSync(process.execPath, [entry, ...args], { encoding: 'utf8', env });
    // The magic bytes alone: the format is told, and readelf finds no header after them.
    const elf = () => file('fake.node', Buffer.from('\x7fELF', 'latin1'));
    const cases = [
      {
        name: 'a file that passes',
        args: () => [file('pass.wasm', wasmModule(wasmExports)), '--target', 'wasm32-wasi'],
        status: 0,
        stdout: /^.*pass\.wasm: imports from nothing\n$/,
        stderr: /^$/,
      },
      {
        name: 'a file that fails',
        args: () => [file('fail.wasm', wasmModule(['memory'])), '--target', 'wasm32-wasi'],
        status: 1,
        stderr:
          /fail\.wasm: exports nothing more and lacks .*\n.*fail\.wasm: the rules come from wasm\/CMakeLists\.txt\n$/,
      },
      {
        name: 'no target',
        args: () => ['quillet.node'],
        status: 2,
        stderr: /^Usage: node scripts\/binary-rules <file> --target <linux-x64-gnu\|/,
      },
      { name: 'two files', args: () => ['a.node', 'b.node', '--target', 'win32-x64'], status: 2, stderr: /^Usage: / },
      {
        name: 'an ELF file readelf cannot read',
        args: () => [elf(), '--target', 'linux-x64-gnu'],
        status: 2,
        stderr: /^readelf could not read .*fake\.node: Command failed: readelf/m,
        skip: noReadelf,
      },
      {
        name: 'no readelf',
        args: () => [elf(), '--target', 'linux-arm64-musl'],
        env: { PATH: '' },
        status: 2,
        stderr: /^Quillet needs readelf to check the prebuilds: install binutils\n$/,
      },
    ];
    for (const { name, args, env, status, stdout, stderr, skip } of cases) {
      await t.test(name, { skip }, () => {
        const result = run(args(), env);
        assert.equal(result.status, status, result.stderr);
        if (stdout) assert.match(result.stdout, stdout);
        assert.match(result.stderr, stderr);
      });
    }
  },
);
