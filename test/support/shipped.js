'use strict';
// Shipped files as prebuilds/manifest.json lists them, as a damaged copy leaves them, and what the
// loader advises for a damaged one.
const crypto = require('node:crypto');

// The entry prebuilds/manifest.json holds for a file of content `bytes`.
function manifestEntry(bytes) {
  return { size: bytes.length, sha256: crypto.createHash('sha256').update(bytes).digest('hex') };
}

// `bytes` with its second half zeros, as a preallocated or interrupted copy leaves a file: of the
// right size, so that only its content tells it from the shipped one.
function halfZeroed(bytes) {
  const damaged = Buffer.from(bytes);
  damaged.fill(0, bytes.length >> 1);
  return damaged;
}

// The advice that ends the loader's error, or its warning, when the shipped `files` are damaged.
function reinstallAdvice(files) {
  return `${files.join(' and ')} ${files.length === 1 ? 'is' : 'are'} not what the package shipped, by prebuilds/manifest.json: ` +
    'a damaged or interrupted copy. Fix: reinstall the package: delete node_modules and run the install again (npm ci does both)';
}

module.exports = { halfZeroed, manifestEntry, reinstallAdvice };
