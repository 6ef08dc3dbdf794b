'use strict';
// CRC-32 as zlib, gzip and zip compute it (reflected, polynomial 0xEDB88320, complemented at both
// ends), in which prebuilds/manifest.json records each shipped binary: the package manager has
// checked the tarball's own hash at install, so what is left to find is damage since (a copy cut
// short or left as zeros, a bad disk), which a CRC finds and which needs no cryptographic hash.
// node:zlib computes it in 0.2 ms for the 1 MiB addon and loads in about 1.5 ms, where node:crypto
// takes 3 to 5 ms to load in a fresh process. Node.js before 20.15 has no zlib.crc32: there the
// loop below takes about 3 ms.
const zlib = require('node:zlib');

let table;

function makeTable() {
  const made = new Int32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let bit = 0; bit < 8; bit++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    made[n] = c;
  }
  return made;
}

// The CRC-32 of `bytes` (a Uint8Array) continued from `value`, the CRC-32 of what came before
// them (0 for nothing), as an unsigned 32-bit number.
function crc32InJavaScript(bytes, value = 0) {
  table ??= makeTable();
  let crc = ~value;
  for (let i = 0; i < bytes.length; i++) crc = table[(crc ^ bytes[i]) & 0xff] ^ (crc >>> 8);
  return ~crc >>> 0;
}

// A CRC-32 as prebuilds/manifest.json writes it: 8 hex digits.
const crc32Hex = (crc) => crc.toString(16).padStart(8, '0');

module.exports = { crc32: zlib.crc32 ?? crc32InJavaScript, crc32Hex, crc32InJavaScript };
