'use strict';
// How the Zig-built prebuilds' link scripts read CMake's link line: what reaches the linker from
// the compiler-style line that Ninja and Makefiles each write.
const assert = require('node:assert/strict');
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
        args: ['-O3', '-DNDEBUG', '-bundle', '-Wl,-exported_symbol,_a', '-Xlinker', '-undefined', '-Xlinker', 'dynamic_lookup',
          '-o', 'quillet.node', 'node/lib.cpp.o', 'core/libquillet_core.a'],
        line: {
          output: 'quillet.node',
          inputs: [{ file: 'node/lib.cpp.o', whole: false }, { file: 'core/libquillet_core.a', whole: false }],
          linkerFlags: ['-exported_symbol', '_a', '-undefined', 'dynamic_lookup'],
        },
      },
      {
        name: 'Makefiles: the objects in an archive linked whole, the libraries in a response file',
        args: ['-shared', '-o', '../quillet.node', '-Wl,--whole-archive', 'objects.a', '-Wl,--no-whole-archive', `@${libraries}`],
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
