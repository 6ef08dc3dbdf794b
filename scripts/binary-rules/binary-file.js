'use strict';
// Reads a linked binary for a check that parses it by hand: a file cut short or malformed is
// reported as the check's one problem, never thrown.
const fs = require('node:fs');

// Thrown by a reader for a file it cannot make sense of; the message says why, as a problem.
class Malformed extends Error {}

function checkBytes(file, check) {
  try {
    return check(fs.readFileSync(file));
  } catch (error) {
    if (error.code === 'ERR_OUT_OF_RANGE')
      return { problems: ['is cut short: a table runs past its end'], summary: 'unreadable' };
    if (error instanceof Malformed) return { problems: [error.message], summary: 'unreadable' };
    throw error;
  }
}

module.exports = { Malformed, checkBytes };
