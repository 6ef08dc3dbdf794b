'use strict';
// hasChanged() of quillet/utf16 on three.core.js with one edit, against what a plugin does with
// today's members: the edited text compared with the original. Calls of one object; the table
// shows nanoseconds per call.
const { Quillet } = require('../utf16.js');
const { large } = require('./fixtures');
const { measure } = require('./harness');

const CALLS = 1000;
const { text } = large();
const q = new Quillet(text).appendLeft(text.length >> 1, ' ');

function calls(call) {
  return () => {
    let changed = 0;
    for (let i = 0; i < CALLS; i++) changed += call() ? 1 : 0;
    return changed;
  };
}

async function main() {
  await measure(
    `hasChanged() of a ${text.length}-unit text with one edit`,
    [
      { name: 'toString() !== original', run: calls(() => q.toString() !== text) },
      { name: 'hasChanged()', run: calls(() => q.hasChanged()), baseline: 'toString() !== original' },
    ],
    { calls: CALLS },
  );
}

main();
