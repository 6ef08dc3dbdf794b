'use strict';
// How the Zig-built prebuilds' link scripts read CMake's link line: what reaches the linker from
// the compiler-style line that Ninja and Makefiles each write; and what the compiler links made by
// scripts/fetch-zig.js hand to Zig.
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test } = require('node:test');
const { checkoutModule, missingFiles } = require('./support/environment');

const { readLinkLine } = checkoutModule('scripts/zig-link.js') ?? {};

test('a link line gives its output, inputs and linker flags', { skip: missingFiles('scripts/zig-link.js') }, () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quillet-zig-link-'));
  try {
    const libraries = path.join(dir, 'linkLibs.rsp');
    fs.writeFileSync(libraries, ' libnode_api_delay.a "../core/libquillet_core.a"\n../libre2_from_source.a ');
    const cases = [
      {
        name: 'Ninja: objects and archives on the line, flags in both spellings',
        args: [
          '-O3',
          '-DNDEBUG',
          '-bundle',
          '-Wl,-exported_symbol,_a',
          '-Xlinker',
          '-undefined',
          '-Xlinker',
          'dynamic_lookup',
          '-o',
          'quillet.node',
          'node/lib.cpp.o',
          'core/libquillet_core.a',
        ],
        line: {
          output: 'quillet.node',
          inputs: [
            { file: 'node/lib.cpp.o', whole: false },
            { file: 'core/libquillet_core.a', whole: false },
          ],
          linkerFlags: ['-exported_symbol', '_a', '-undefined', 'dynamic_lookup'],
        },
      },
      {
        name: 'Makefiles: the objects in an archive linked whole, the libraries in a response file',
        args: [
          '-shared',
          '-o',
          '../quillet.node',
          '-Wl,--whole-archive',
          'objects.a',
          '-Wl,--no-whole-archive',
          `@${libraries}`,
        ],
        line: {
          output: '../quillet.node',
          inputs: [
            { file: 'objects.a', whole: true },
            { file: 'libnode_api_delay.a', whole: false },
            { file: '../core/libquillet_core.a', whole: false },
            { file: '../libre2_from_source.a', whole: false },
          ],
          linkerFlags: [],
        },
      },
    ];
    for (const { name, args, line } of cases) assert.deepEqual(readLinkLine(args), line, name);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

// The links are shell scripts, run where the prebuilds are built: x86-64 Linux.
const noShell = process.platform === 'win32' && 'the compiler links are shell scripts, which Windows does not run';
test(
  'each compiler link runs Zig as the tool and for the target its name says',
  { skip: noShell || missingFiles('scripts/zig-wrapper.sh') },
  () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quillet-zig-wrapper-'));
    try {
      // A stand-in for Zig that prints its arguments, one a line.
      fs.writeFileSync(path.join(dir, 'zig'), '#!/bin/sh\nprintf "%s\\n" "$@"\n', { mode: 0o755 });
      fs.mkdirSync(path.join(dir, 'bin'));
      fs.copyFileSync(path.join(__dirname, '..', 'scripts', 'zig-wrapper.sh'), path.join(dir, 'bin', 'zig-wrapper.sh'));
      fs.chmodSync(path.join(dir, 'bin', 'zig-wrapper.sh'), 0o755);
      const run = (name, args) => {
        const link = path.join(dir, 'bin', name);
        if (!fs.existsSync(link)) fs.symlinkSync('zig-wrapper.sh', link);
        const { status, stdout, stderr } = spawnSync(link, args, { encoding: 'utf8' });
        return { status, args: stdout.split('\n').filter(Boolean), stderr };
      };
      const cases = [
        {
          name: 'zig-c++-x86_64-linux-gnu.2.17',
          args: ['-O3', '-c', 'a.cpp'],
          zig: ['c++', '-target', 'x86_64-linux-gnu.2.17', '-O3', '-c', 'a.cpp'],
        },
        {
          name: 'zig-cc-aarch64-macos.11.0',
          args: ['a.c', '-o', 'a'],
          zig: ['cc', '-target', 'aarch64-macos.11.0', 'a.c', '-o', 'a'],
        },
        { name: 'zig-ar', args: ['qc', 'a.a', 'a.o'], zig: ['ar', 'qc', 'a.a', 'a.o'] },
        // CMake's identification of the compiler, a program otherwise: an object, so that Zig does
        // not build its C++ runtime for it; one that compiles only already stays as it is.
        {
          name: 'zig-c++-x86_64-windows-gnu',
          args: ['-O2', 'CMakeCXXCompilerId.cpp'],
          zig: ['c++', '-target', 'x86_64-windows-gnu', '-c', '-O2', 'CMakeCXXCompilerId.cpp'],
        },
        {
          name: 'zig-cc-x86_64-linux-musl',
          args: ['CMakeCCompilerId.c'],
          zig: ['cc', '-target', 'x86_64-linux-musl', '-c', 'CMakeCCompilerId.c'],
        },
        {
          name: 'zig-c++-x86_64-linux-musl',
          args: ['-c', 'CMakeCXXCompilerId.cpp'],
          zig: ['c++', '-target', 'x86_64-linux-musl', '-c', 'CMakeCXXCompilerId.cpp'],
        },
      ];
      for (const { name, args, zig } of cases)
        assert.deepEqual(run(name, args), { status: 0, args: zig, stderr: '' }, name);
      const unknown = run('zig-ld', ['a.o']);
      assert.equal(unknown.status, 2);
      assert.match(unknown.stderr, /^zig-ld: call this as zig-c\+\+-<triple>, /);
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  },
);
