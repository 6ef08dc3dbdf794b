'use strict';
// The rules each shipped binary passes, by prebuild target: its format, told by its first bytes,
// and what it may need and must export. The reader of each format lists what breaks them.
// Usage: node scripts/binary-rules <file> --target <target>
const fs = require('node:fs');
const { checkElf, linuxRules } = require('./elf.js');
const { addonRules: macAddonRules, checkMachO } = require('./macho.js');
const { checkPe } = require('./pe.js');
const { checkWasm } = require('./wasm.js');

// The two entry points of node/exports.map; anything else exported would be a symbol leaked from
// the engine, from RE2 or from the C++ library inside.
const entryPoints = ['napi_register_module_v1', 'node_api_module_get_api_version_v1'];

// The oldest glibc the glibc prebuilds run on, as package.json and the README state it, keyed by
// the prefix of its symbol versions.
const { glibcFloor } = require('../../package.json');
if (!glibcFloor?.GLIBC) throw new Error('package.json states no glibcFloor.GLIBC');

// On Windows an addon may import only DLLs that every Windows has: the C and C++ runtimes are
// linked in, and Zig's MinGW-w64 C runtime is the system's msvcrt.dll. The Node-API comes from
// whatever executable loaded the addon, through a delay-loaded node.exe that
// node/src/win32_host_hook.cpp redirects to it, which the delay-import directory that lld-link
// fills lists.
const windowsLibraries = ['KERNEL32.dll', 'msvcrt.dll'];

// Each format: the first bytes that tell it, how its reader checks a target's rules, and where
// those rules are made, for the message of a failed check.
const formats = {
  ELF: {
    magic: [Buffer.from('\x7fELF', 'latin1')],
    check: (file, rules) => checkElf(file, { ...rules, entryPoints }),
    where: 'package.json glibcFloor, node/exports.map',
    tool: { name: 'readelf', package: 'binutils' },
  },
  PE: {
    magic: [Buffer.from('MZ', 'latin1')],
    check: (file, rules) => checkPe(file, { ...rules, entryPoints }),
    where: 'node/CMakeLists.txt, cmake/win32-*.cmake',
  },
  // Every macOS addon is signed ad hoc: Apple Silicon loads nothing unsigned, and on x64 a
  // missing signature would mean the link went another way than scripts/macos-link.js. A
  // universal file is told too, so that its reader can refuse it by name.
  'Mach-O': {
    magic: [
      Buffer.from([0xcf, 0xfa, 0xed, 0xfe]),
      Buffer.from([0xca, 0xfe, 0xba, 0xbe]),
      Buffer.from([0xca, 0xfe, 0xba, 0xbf]),
    ],
    check: (file, rules) => checkMachO(file, { ...macAddonRules, ...rules, signed: true }),
    where: 'cmake/darwin.cmake, scripts/macos-link.js',
  },
  WebAssembly: {
    magic: [Buffer.from('\0asm', 'latin1')],
    check: (file) => checkWasm(file),
    where: 'wasm/CMakeLists.txt',
  },
};

function linux(target) {
  return { format: 'ELF', ...linuxRules(target, glibcFloor) };
}

const targets = {
  'linux-x64-gnu': linux('linux-x64-gnu'),
  'linux-arm64-gnu': linux('linux-arm64-gnu'),
  'linux-x64-musl': linux('linux-x64-musl'),
  'linux-arm64-musl': linux('linux-arm64-musl'),
  'win32-x64': { format: 'PE', machine: 'x64', libraries: windowsLibraries, delayLoaded: ['node.exe'] },
  'win32-arm64': { format: 'PE', machine: 'arm64', libraries: windowsLibraries, delayLoaded: ['node.exe'] },
  'darwin-arm64': { format: 'Mach-O', architecture: 'arm64', minimumOs: '11.0' },
  'darwin-x64': { format: 'Mach-O', architecture: 'x86_64', minimumOs: '10.15' },
  'wasm32-wasi': { format: 'WebAssembly' },
};

function formatOf(file) {
  const head = Buffer.alloc(4);
  const fd = fs.openSync(file, 'r');
  let length;
  try {
    length = fs.readSync(fd, head, 0, head.length, 0);
  } finally {
    fs.closeSync(fd);
  }
  const bytes = head.subarray(0, length);
  return Object.keys(formats).find((name) =>
    formats[name].magic.some((magic) => bytes.subarray(0, magic.length).equals(magic)),
  );
}

// Checks the binary `file` by the rules of the prebuild `target`: { problems, summary, where },
// `where` naming the files that make what the rules check. Throws, with a message that says how
// to fix it, when the tool that reads the format is missing or cannot read the file.
function checkBinary(file, target) {
  const rules = Object.hasOwn(targets, target) ? targets[target] : undefined;
  if (!rules)
    return {
      problems: [`has no rules: no prebuild target is named ${target}`],
      summary: 'unchecked',
      where: 'scripts/binary-rules/index.js',
    };
  const { format: expected, ...targetRules } = rules;
  const format = formatOf(file);
  const { check, where, tool } = formats[expected];
  if (format !== expected) {
    return {
      problems: [`is ${format ?? 'of no known format'}; the ${target} prebuild must be ${expected}`],
      summary: format ?? 'unknown',
      where,
    };
  }
  try {
    return { ...check(file, targetRules), where };
  } catch (error) {
    if (!tool) throw error;
    if (error.code === 'ENOENT')
      throw new Error(`Quillet needs ${tool.name} to check the prebuilds: install ${tool.package}`);
    throw new Error(`${tool.name} could not read ${file}: ${error.message.split('\n')[0]}`);
  }
}

module.exports = { checkBinary, targets };

if (require.main === module) {
  const args = process.argv.slice(2);
  const at = args.indexOf('--target');
  const target = at >= 0 ? args[at + 1] : undefined;
  const files = args.filter((_, i) => i !== at && i !== at + 1);
  if (files.length !== 1 || !target) {
    console.error(`Usage: node scripts/binary-rules <file> --target <${Object.keys(targets).join('|')}>`);
    process.exit(2);
  }
  const [file] = files;
  try {
    const { problems, summary, where } = checkBinary(file, target);
    console.log(`${file}: ${summary}`);
    for (const problem of problems) console.error(`${file}: ${problem}`);
    if (problems.length) console.error(`${file}: the rules come from ${where}`);
    process.exit(problems.length ? 1 : 0);
  } catch (error) {
    console.error(error.message);
    process.exit(2);
  }
}
