'use strict';
// Reads a linked macOS addon (a thin Mach-O bundle) byte by byte: its architecture, file type,
// minimum macOS, the libraries it loads, what it exports and leaves undefined, its local symbols
// and its code signature, and lists what breaks the given rules. All offsets are in bytes.
const crypto = require('node:crypto');
const { Malformed, checkBytes } = require('./binary-file.js');
const { compareVersions } = require('./elf.js');

const MH_MAGIC_64 = 0xfeedfacf;
const FAT_MAGICS = [0xcafebabe, 0xcafebabf];
const CPU_TYPES = { x86_64: 0x01000007, arm64: 0x0100000c };
const MH_BUNDLE = 8;
const MH_TWOLEVEL = 0x80;

const LC_SYMTAB = 0x2;
const LC_CODE_SIGNATURE = 0x1d;
const LC_VERSION_MIN_MACOSX = 0x24;
const LC_DYLD_INFO_ONLY = 0x80000022;
const LC_DYLD_INFO = 0x22;
const LC_BUILD_VERSION = 0x32;
const LC_DYLD_EXPORTS_TRIE = 0x80000033;
// Every command that makes dyld load a library.
const DYLIB_COMMANDS = new Set([0xc, 0x20, 0x80000018, 0x8000001f, 0x80000023]);
const PLATFORM_MACOS = 1;

const N_STAB = 0xe0;
const N_TYPE = 0x0e;
const N_EXT = 0x01;
const N_UNDF = 0x0;
// The library ordinal of an undefined symbol in a two-level namespace that dyld looks up in
// every loaded image, as `-undefined dynamic_lookup` leaves it.
const DYNAMIC_LOOKUP_ORDINAL = 0xfe;

// The code signature is a big-endian blob of blobs; the CodeDirectory in it hashes each page.
const CSMAGIC_EMBEDDED_SIGNATURE = 0xfade0cc0;
const CSMAGIC_CODEDIRECTORY = 0xfade0c02;
const CS_ADHOC = 0x2;
const HASH_ALGORITHMS = { 1: 'sha1', 2: 'sha256' };

const nodeApiSymbol = /^_(napi|node_api)_/;

// Versions as dyld encodes them: major in the high 16 bits, minor and patch one byte each.
function decodeVersion(encoded) {
  return `${encoded >>> 16}.${(encoded >>> 8) & 0xff}.${encoded & 0xff}`;
}

function cString(bytes, offset) {
  const end = bytes.indexOf(0, offset);
  return bytes.toString('latin1', offset, end < 0 ? bytes.length : end);
}

function uleb128(bytes, state) {
  let value = 0;
  let scale = 1;
  for (;;) {
    if (state.offset >= bytes.length) throw new Malformed('has an export trie that runs past its end');
    const byte = bytes[state.offset++];
    value += (byte & 0x7f) * scale;
    if (byte < 0x80) return value;
    scale *= 128;
  }
}

// The names the export trie holds: each node has its terminal information, if any, then its
// edges, each a label and the offset of its child within the trie.
function trieExports(bytes, start, size) {
  const trie = bytes.subarray(start, start + size);
  const names = [];
  const visited = new Set();
  const pending = [{ offset: 0, prefix: '' }];
  while (pending.length && trie.length) {
    const { offset, prefix } = pending.pop();
    if (visited.has(offset)) throw new Malformed('has an export trie with a cycle');
    visited.add(offset);
    const state = { offset };
    const terminalSize = uleb128(trie, state);
    if (terminalSize > 0) names.push(prefix);
    state.offset += terminalSize;
    const edges = trie[state.offset++];
    for (let i = 0; i < edges; i += 1) {
      const label = cString(trie, state.offset);
      state.offset += Buffer.byteLength(label, 'latin1') + 1;
      pending.push({ offset: uleb128(trie, state), prefix: prefix + label });
    }
  }
  return names;
}

function readSymbols(bytes, symtab) {
  const symbols = [];
  for (let i = 0; i < symtab.count; i += 1) {
    const entry = symtab.offset + i * 16;
    symbols.push({
      name: cString(bytes, symtab.strings + bytes.readUInt32LE(entry)),
      type: bytes[entry + 4],
      desc: bytes.readUInt16LE(entry + 6),
    });
  }
  return symbols;
}

// The problems of an embedded signature at `offset` that must cover the `covered` bytes before it.
function signatureProblems(bytes, offset, covered) {
  if (bytes.readUInt32BE(offset) !== CSMAGIC_EMBEDDED_SIGNATURE)
    return ['has a code signature that is no embedded signature'];
  const count = bytes.readUInt32BE(offset + 8);
  for (let i = 0; i < count; i += 1) {
    const blob = offset + bytes.readUInt32BE(offset + 12 + i * 8 + 4);
    if (bytes.readUInt32BE(blob) !== CSMAGIC_CODEDIRECTORY) continue;
    const problems = [];
    const flags = bytes.readUInt32BE(blob + 12);
    const hashOffset = bytes.readUInt32BE(blob + 16);
    const codeSlots = bytes.readUInt32BE(blob + 28);
    const codeLimit = bytes.readUInt32BE(blob + 32);
    const hashSize = bytes[blob + 36];
    const algorithm = HASH_ALGORITHMS[bytes[blob + 37]];
    const pageSize = 2 ** bytes[blob + 39];
    if (!(flags & CS_ADHOC)) problems.push('has a code signature that is not ad hoc');
    if (codeLimit !== covered)
      problems.push(`has a code signature over ${codeLimit} bytes of the ${covered} before it`);
    if (!algorithm) return [...problems, `has a code signature of unknown hash type ${bytes[blob + 37]}`];
    const stale = [];
    for (let page = 0; page < codeSlots; page += 1) {
      const content = bytes.subarray(page * pageSize, Math.min((page + 1) * pageSize, codeLimit));
      const expected = bytes.subarray(blob + hashOffset + page * hashSize, blob + hashOffset + (page + 1) * hashSize);
      const actual = crypto.createHash(algorithm).update(content).digest().subarray(0, hashSize);
      if (!actual.equals(expected)) stale.push(page);
    }
    if (stale.length) problems.push(`has a code signature whose hashes of pages ${stale.join(', ')} do not match them`);
    if (codeSlots !== Math.ceil(codeLimit / pageSize))
      problems.push(`has a code signature of ${codeSlots} page hashes for ${codeLimit} bytes`);
    return problems;
  }
  return ['has a code signature without a code directory'];
}

// `architecture`: x86_64 or arm64; `minimumOs`: the newest macOS it may require, which it must
// state; `libraries`: the only ones it may load; `entryPoints`: exactly what it must export, as
// Mach-O names them (with the leading underscore); `signed`: whether it must carry an ad-hoc code
// signature. A signature that is present is checked either way.
function checkMachO(file, rules) {
  return checkBytes(file, (bytes) => checkBundle(bytes, rules));
}

function checkBundle(bytes, { architecture, minimumOs, libraries, entryPoints, signed }) {
  if (bytes.length >= 4 && FAT_MAGICS.includes(bytes.readUInt32BE(0))) {
    return {
      problems: ['is a universal (fat) file; each architecture ships as its own thin file'],
      summary: 'universal',
    };
  }
  if (bytes.length < 32 || bytes.readUInt32LE(0) !== MH_MAGIC_64) {
    return { problems: ['is no 64-bit Mach-O file'], summary: 'not Mach-O' };
  }
  const problems = [];
  const cpuType = bytes.readUInt32LE(4);
  const arch =
    Object.keys(CPU_TYPES).find((name) => CPU_TYPES[name] === cpuType) ?? `CPU type 0x${cpuType.toString(16)}`;
  if (arch !== architecture) problems.push(`is built for ${arch}; it must be built for ${architecture}`);
  const fileType = bytes.readUInt32LE(12);
  if (fileType !== MH_BUNDLE) problems.push(`has file type ${fileType}; it must be a bundle (${MH_BUNDLE})`);
  const twoLevel = (bytes.readUInt32LE(24) & MH_TWOLEVEL) !== 0;

  const loaded = [];
  let minimum;
  let symtab;
  let exportsTrie;
  let signature;
  let offset = 32;
  for (let i = 0, count = bytes.readUInt32LE(16); i < count; i += 1) {
    const cmd = bytes.readUInt32LE(offset);
    const size = bytes.readUInt32LE(offset + 4);
    if (DYLIB_COMMANDS.has(cmd)) loaded.push(cString(bytes, offset + bytes.readUInt32LE(offset + 8)));
    else if (cmd === LC_BUILD_VERSION) {
      const platform = bytes.readUInt32LE(offset + 8);
      if (platform !== PLATFORM_MACOS)
        problems.push(`is built for platform ${platform}; it must be built for macOS (${PLATFORM_MACOS})`);
      minimum = decodeVersion(bytes.readUInt32LE(offset + 12));
    } else if (cmd === LC_VERSION_MIN_MACOSX) minimum = decodeVersion(bytes.readUInt32LE(offset + 8));
    else if (cmd === LC_SYMTAB) {
      symtab = {
        offset: bytes.readUInt32LE(offset + 8),
        count: bytes.readUInt32LE(offset + 12),
        strings: bytes.readUInt32LE(offset + 16),
      };
    } else if (cmd === LC_DYLD_INFO || cmd === LC_DYLD_INFO_ONLY) {
      exportsTrie = { offset: bytes.readUInt32LE(offset + 40), size: bytes.readUInt32LE(offset + 44) };
    } else if (cmd === LC_DYLD_EXPORTS_TRIE) {
      exportsTrie = { offset: bytes.readUInt32LE(offset + 8), size: bytes.readUInt32LE(offset + 12) };
    } else if (cmd === LC_CODE_SIGNATURE) {
      signature = { offset: bytes.readUInt32LE(offset + 8), size: bytes.readUInt32LE(offset + 12) };
    }
    offset += size;
  }

  if (!minimum) problems.push('states no minimum macOS');
  else if (compareVersions(minimum, minimumOs) > 0)
    problems.push(`requires macOS ${minimum}, newer than the floor ${minimumOs}`);

  const unexpected = loaded.filter((library) => !libraries.includes(library));
  if (unexpected.length) problems.push(`loads ${unexpected.join(', ')}; it may load only ${libraries.join(', ')}`);

  const symbols = symtab ? readSymbols(bytes, symtab) : [];
  const defined = symbols.filter(({ type }) => !(type & N_STAB) && (type & N_TYPE) !== N_UNDF);
  const exported = exportsTrie
    ? trieExports(bytes, exportsTrie.offset, exportsTrie.size)
    : defined.filter(({ type }) => type & N_EXT).map(({ name }) => name);
  if (exported.slice().sort().join() !== entryPoints.slice().sort().join()) {
    problems.push(`exports ${exported.join(', ') || 'nothing'}; it must export exactly ${entryPoints.join(', ')}`);
  }

  const locals = symbols.filter(({ type }) => type & N_STAB || !(type & N_EXT));
  if (locals.length)
    problems.push(
      `keeps ${locals.length} local symbols (${locals
        .slice(0, 3)
        .map(({ name }) => name)
        .join(', ')}…); link with -x`,
    );

  // In a two-level namespace each undefined symbol names the library it is bound to. The
  // Node-API is the host's, whichever executable that is, so it must be looked up at load; any
  // other symbol looked up so would be one the link failed to find.
  const undefinedSymbols = symbols.filter(({ type }) => !(type & N_STAB) && (type & N_TYPE) === N_UNDF);
  const lookedUp = ({ desc }) => !twoLevel || desc >>> 8 === DYNAMIC_LOOKUP_ORDINAL;
  const bound = undefinedSymbols.filter((symbol) => nodeApiSymbol.test(symbol.name) && !lookedUp(symbol));
  if (bound.length)
    problems.push(
      `binds ${bound.map(({ name }) => name).join(', ')} to a library; the Node-API must be left to the host (-undefined dynamic_lookup)`,
    );
  const missing = twoLevel
    ? undefinedSymbols.filter((symbol) => !nodeApiSymbol.test(symbol.name) && lookedUp(symbol))
    : [];
  if (missing.length)
    problems.push(
      `leaves ${missing.map(({ name }) => name).join(', ')} to be looked up at load; only the Node-API may be`,
    );

  if (signature) {
    if (signature.offset + signature.size > bytes.length) problems.push('has a code signature that runs past the file');
    else problems.push(...signatureProblems(bytes, signature.offset, signature.offset));
  } else if (signed) problems.push('has no code signature; it must be signed ad hoc (-adhoc_codesign)');

  const summary = `${arch} bundle for macOS ${minimum ?? '?'}; loads ${loaded.join(' ')}; ${signature ? 'signed ad hoc' : 'unsigned'}`;
  return { problems, summary };
}

// What every macOS addon may load and must export, whatever its architecture.
const addonRules = {
  libraries: ['/usr/lib/libSystem.B.dylib'],
  entryPoints: ['_napi_register_module_v1', '_node_api_module_get_api_version_v1'],
};

module.exports = { addonRules, checkMachO };
