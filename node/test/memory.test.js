'use strict';
// Instances are freed when collected: a child process with an exposed collector makes many
// large instances, drops them, and reports its resident size after each round.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { execFileSync } = require('node:child_process');

const CHILD = `
  const { Quillet } = require(process.argv[1]);
  const text = 'const value = 1;\\n'.repeat(60000);
  const collect = async () => { for (let i = 0; i < 4; i++) { globalThis.gc(); await new Promise(setImmediate); } };
  (async () => {
    const sizes = [];
    for (let round = 0; round < 8; round++) {
      for (let i = 0; i < 40; i++) {
        const q = new Quillet(text);
        for (let at = 0; at < text.length; at += 997) q.appendLeft(at, '/*x*/');
        q.toString();
      }
      await collect();
      sizes.push(process.memoryUsage().rss);
    }
    console.log(JSON.stringify(sizes));
  })();
`;

test('memory does not keep growing when instances are dropped', () => {
  const output = execFileSync(process.execPath, ['--expose-gc', '-e', CHILD, path.resolve(__dirname, '../..')], { encoding: 'utf8' });
  const sizes = JSON.parse(output);
  // Each round allocates about 40 MB of native memory in originals alone; if it were never freed,
  // the resident size would rise by that much per round.
  const growth = sizes[sizes.length - 1] - sizes[1];
  assert.ok(growth < 30 * 2 ** 20, `resident size grew by ${growth} bytes: ${sizes}`);
});
