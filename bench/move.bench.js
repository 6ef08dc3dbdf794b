'use strict';
// move() of quillet/utf16: 1,000 function-sized ranges of three.core.js moved to the end, against
// the same text with today's members, each range removed and its text appended (which loses the
// range's map, so it is a floor of that way rather than an equal), then toString and the map.
const assert = require('node:assert/strict');
const { Quillet } = require('../utf16.js');
const { large } = require('./fixtures');
const { measure } = require('./harness');

const MOVES = 1000;
const OPTIONS = { includeContent: false, hires: false };
const { text } = large();
const size = Math.floor(text.length / (2 * MOVES));
const ranges = Array.from({ length: MOVES }, (_, i) => [2 * i * size, (2 * i + 1) * size]);

async function main() {
  const { results } = await measure(`move() of ${MOVES} ranges of ${size} UTF-16 units to the end`, [
    {
      name: 'remove() and append()',
      run: () => {
        const q = new Quillet(text);
        for (const [from, to] of ranges) q.remove(from, to).append(text.slice(from, to));
        return [q.toString(), q.toSourcemapString(OPTIONS)][0];
      },
    },
    {
      name: 'move(start, end, length)',
      run: () => {
        const q = new Quillet(text);
        for (const [from, to] of ranges) q.move(from, to, text.length);
        return [q.toString(), q.toSourcemapString(OPTIONS)][0];
      },
      baseline: 'remove() and append()',
    },
  ]);
  assert.equal(results.get('move(start, end, length)'), results.get('remove() and append()'));
}

main();
