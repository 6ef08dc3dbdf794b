'use strict';
// Shipped files as prebuilds/manifest.json lists them, as a damaged copy leaves them, and what the
// loader advises for a damaged one.
const zlib = require('node:zlib');

// The entry prebuilds/manifest.json holds for a file of content `bytes`, its CRC-32 from zlib.
function manifestEntry(bytes) {
  return { size: bytes.length, crc32: zlib.crc32(bytes).toString(16).padStart(8, '0') };
}

// `bytes` with its second half zeros, as a preallocated or interrupted copy leaves a file: of the
// right size, so that only its content tells it from the shipped one.
function halfZeroed(bytes) {
  const damaged = Buffer.from(bytes);
  damaged.fill(0, bytes.length >> 1);
  return damaged;
}

// The advice that ends the loader's error, or its warning, when the shipped `files` are damaged,
// in an install by `reinstall`, the package manager's words for replacing a package (npm's by
// default).
function reinstallAdvice(files, reinstall = 'delete node_modules and run npm install, or run npm ci, which does both') {
  return (
    `${files.join(' and ')} ${files.length === 1 ? 'is' : 'are'} not what the package shipped, by prebuilds/manifest.json: ` +
    `a damaged or interrupted copy. Fix: reinstall the package: ${reinstall}`
  );
}

module.exports = { halfZeroed, manifestEntry, reinstallAdvice };
