'use strict';
// Shipped files as prebuilds/manifest.json lists them, and as a damaged copy leaves them.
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

module.exports = { halfZeroed, manifestEntry };
