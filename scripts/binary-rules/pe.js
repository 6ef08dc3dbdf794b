'use strict';
// Reads a linked Windows addon (a PE32+ DLL, x64 or ARM64) byte by byte: its machine, the DLLs it
// imports at load and those it delay-loads, and the names it exports, and lists what breaks the
// given rules. All offsets are in bytes; an RVA is an address relative to the image's base.
const { Malformed, checkBytes } = require('./binary-file.js');

const MACHINES = { x64: 0x8664, arm64: 0xaa64 };
const IMAGE_FILE_DLL = 0x2000;
const PE32_PLUS = 0x20b;
const EXPORT_DIRECTORY = 0;
const IMPORT_DIRECTORY = 1;
const DELAY_IMPORT_DIRECTORY = 13;
// A delay-import descriptor whose first attribute bit is clear holds addresses, not RVAs.
const DELAY_ATTRIBUTE_RVA = 0x1;

function readImage(bytes) {
  if (bytes.length < 0x40 || bytes.toString('latin1', 0, 2) !== 'MZ') throw new Malformed('is no PE file');
  const pe = bytes.readUInt32LE(0x3c);
  if (pe + 24 > bytes.length || bytes.readUInt32LE(pe) !== 0x4550) throw new Malformed('is no PE file');
  const coff = pe + 4;
  const optional = coff + 20;
  if (bytes.readUInt16LE(optional) !== PE32_PLUS) throw new Malformed('is no 64-bit (PE32+) image');
  const sections = [];
  const table = optional + bytes.readUInt16LE(coff + 16);
  for (let i = 0; i < bytes.readUInt16LE(coff + 2); i += 1) {
    const header = table + i * 40;
    sections.push({
      address: bytes.readUInt32LE(header + 12),
      size: Math.max(bytes.readUInt32LE(header + 8), bytes.readUInt32LE(header + 16)),
      offset: bytes.readUInt32LE(header + 20),
    });
  }
  const directories = bytes.readUInt32LE(optional + 108);
  const directory = (index) => (index < directories ? bytes.readUInt32LE(optional + 112 + index * 8) : 0);
  const offsetOf = (rva) => {
    const section = sections.find(({ address, size }) => rva >= address && rva < address + size);
    if (!section) throw new Malformed(`has an RVA 0x${rva.toString(16)} outside every section`);
    return rva - section.address + section.offset;
  };
  const stringAt = (rva) => {
    const start = offsetOf(rva);
    return bytes.toString('latin1', start, bytes.indexOf(0, start));
  };
  return {
    machine: bytes.readUInt16LE(coff),
    characteristics: bytes.readUInt16LE(coff + 18),
    imageBase: Number(bytes.readBigUInt64LE(optional + 24)),
    directory,
    offsetOf,
    stringAt,
  };
}

// The DLL names of a table of descriptors of `size` bytes each, ended by one of zeros.
function descriptorNames(bytes, image, index, size, nameOf) {
  const rva = image.directory(index);
  if (!rva) return [];
  const names = [];
  for (let at = image.offsetOf(rva); !bytes.subarray(at, at + size).every((byte) => byte === 0); at += size) {
    names.push(image.stringAt(nameOf(at)));
  }
  return names;
}

function exportedNames(bytes, image) {
  const rva = image.directory(EXPORT_DIRECTORY);
  if (!rva) return [];
  const table = image.offsetOf(rva);
  const names = image.offsetOf(bytes.readUInt32LE(table + 32));
  return Array.from({ length: bytes.readUInt32LE(table + 24) }, (_, i) =>
    image.stringAt(bytes.readUInt32LE(names + i * 4)),
  );
}

const sameNames = (a, b) =>
  a
    .map((name) => name.toLowerCase())
    .sort()
    .join() ===
  b
    .map((name) => name.toLowerCase())
    .sort()
    .join();

// `machine`: x64 or arm64; `libraries`: the only DLLs it may import at load (Windows matches
// their names in any case); `delayLoaded`: exactly the DLLs it must delay-load; `entryPoints`:
// exactly what it must export.
function checkPe(file, { machine, libraries, delayLoaded, entryPoints }) {
  return checkBytes(file, (bytes) =>
    checkImage(bytes, readImage(bytes), { machine, libraries, delayLoaded, entryPoints }),
  );
}

function checkImage(bytes, image, { machine, libraries, delayLoaded, entryPoints }) {
  const problems = [];
  const found =
    Object.keys(MACHINES).find((name) => MACHINES[name] === image.machine) ?? `machine 0x${image.machine.toString(16)}`;
  if (found !== machine) problems.push(`is built for ${found}; it must be built for ${machine}`);
  if (!(image.characteristics & IMAGE_FILE_DLL)) problems.push('is no DLL');

  const imported = descriptorNames(bytes, image, IMPORT_DIRECTORY, 20, (at) => bytes.readUInt32LE(at + 12));
  const allowed = libraries.map((library) => library.toLowerCase());
  const unexpected = imported.filter((library) => !allowed.includes(library.toLowerCase()));
  if (unexpected.length) problems.push(`imports ${unexpected.join(', ')}; it may import only ${libraries.join(', ')}`);

  const delayed = descriptorNames(bytes, image, DELAY_IMPORT_DIRECTORY, 32, (at) => {
    const name = bytes.readUInt32LE(at + 4);
    return bytes.readUInt32LE(at) & DELAY_ATTRIBUTE_RVA ? name : name - image.imageBase;
  });
  if (!sameNames(delayed, delayLoaded)) {
    problems.push(
      `delay-loads ${delayed.join(', ') || 'nothing'}; it must delay-load exactly ${delayLoaded.join(', ') || 'nothing'}`,
    );
  }

  const exported = exportedNames(bytes, image);
  if (exported.slice().sort().join() !== entryPoints.slice().sort().join()) {
    problems.push(`exports ${exported.join(', ') || 'nothing'}; it must export exactly ${entryPoints.join(', ')}`);
  }
  return {
    problems,
    summary: `${found}; imports ${imported.join(' ')}; delay-loads ${delayed.join(' ') || 'nothing'}`,
  };
}

module.exports = { checkPe };
