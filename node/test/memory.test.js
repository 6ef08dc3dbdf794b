'use strict';
// Instances are freed when collected: a child process with an exposed collector makes instances,
// drops them, and reports its resident size, less the collector's heap, after each round. If the native side kept what the
// instances hold, the size would rise by a round's worth of memory every round.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { execFileSync } = require('node:child_process');

const { cannotStartItself } = require('../../test/support/environment');

const entry = path.resolve(__dirname, '../..');
// Every test here measures a child process.
const skip = cannotStartItself();

// `makeRound` builds and drops one round of instances; the child prints the resident sizes.
function residentSizes(makeRound, rounds) {
  const child = `
    const { Quillet } = require(process.argv[1]);
    const makeRound = ${makeRound};
    const collect = async () => { for (let i = 0; i < 4; i++) { globalThis.gc(); await new Promise(setImmediate); } };
    (async () => {
      const sizes = [];
      for (let round = 0; round < ${rounds}; round++) {
        makeRound(Quillet);
        await collect();
        // The native side's share: the collector's own heap grows and shrinks by its own
        // rules, the more so when it gets little processor time.
        const { rss, heapTotal } = process.memoryUsage();
        sizes.push(rss - heapTotal);
      }
      console.log(JSON.stringify(sizes));
    })();
  `;
  // The host's young generation grows with the garbage the calls make (Node.js 24 takes it to
  // over 100 MB under the WebAssembly build's Node-API, while its live heap stays at 8 MB): held
  // at a fixed size, it leaves the resident size telling what the instances keep.
  const args = ['--expose-gc', '--max-semi-space-size=16', '-e', child, entry];
  return JSON.parse(execFileSync(process.execPath, args, { encoding: 'utf8' }));
}

// The first round sets up the heap and the allocator's pools, so growth counts from the second.
function growth(sizes) {
  return Math.max(...sizes.slice(2)) - sizes[1];
}

test('memory does not keep growing when large instances are dropped', { skip }, () => {
  // Each round holds about 40 MB of native memory in originals alone.
  const sizes = residentSizes(
    `(Quillet) => {
    const text = 'const value = 1;\\n'.repeat(60000);
    for (let i = 0; i < 40; i++) {
      const q = new Quillet(text);
      for (let at = 0; at < text.length; at += 997) q.appendLeft(at, '/*x*/');
      q.toString();
    }
  }`,
    8,
  );
  assert.ok(growth(sizes) < 30 * 2 ** 20, `resident size grew by ${growth(sizes)} bytes: ${sizes}`);
});

test('200,000 small instances made and dropped keep the resident size bounded', { skip }, () => {
  // Ten rounds of 20,000 edited instances; every instance owns its original, a chunk arena with
  // a few chunks, inserted texts and a replaced content, a few kilobytes in all, and makes a map.
  const sizes = residentSizes(
    `(Quillet) => {
    for (let i = 0; i < 20000; i++) {
      const q = new Quillet('let a = 1; // é\\n'.repeat(8) + i);
      q.appendLeft(4, 'xyz'.repeat(20)).prependRight(20, '/* */').overwrite(30, 40, 'é'.repeat(30), { contentOnly: false });
      q.remove(50, 60).trim();
      if (q.toSourcemapString({ includeContent: true, hires: i % 2 === 0 }).length === 0) throw new Error('no map');
    }
  }`,
    10,
  );
  assert.ok(growth(sizes) < 24 * 2 ** 20, `resident size grew by ${growth(sizes)} bytes: ${sizes}`);
});

// Runs `body` (the source of an async function of Quillet and of the name of the build that
// loaded) in a child and returns what it resolves to.
function childResult(body) {
  const child = `
    const { Quillet, loaded } = require(process.argv[1]);
    (${body})(Quillet, loaded).then((result) => console.log(JSON.stringify(result)));
  `;
  return JSON.parse(execFileSync(process.execPath, ['-e', child, entry], { encoding: 'utf8' }));
}

test('instances that make no garbage on the JavaScript heap are still collected for what they hold', { skip }, () => {
  // 200 instances of one 10 MiB text, each turning the event loop: the JavaScript heap barely
  // grows, so only what the host is told of the native memory makes it collect. Untold, the
  // peak passes 2 GiB.
  const { peak } = childResult(`async (Quillet) => {
    const text = 'const value = 1;\\n'.repeat(10 << 16);
    for (let i = 0; i < 200; i++) {
      const q = new Quillet(text);
      q.appendLeft(17, '/* a */');
      if (q.length() === 0) throw new Error('nothing rendered');
      await new Promise(setImmediate);
    }
    return { peak: process.resourceUsage().maxRSS * 1024 };
  }`);
  // JavaScriptCore collects on its own schedule, later than V8 when processors are busy (718 MiB
  // seen beside eleven other test files): still far below the untold 2 GiB.
  const bound = process.versions.bun === undefined ? 600 * 2 ** 20 : 1024 * 2 ** 20;
  assert.ok(peak < bound, `peak resident size ${peak} bytes`);
});

// The native addon's finalizers run during the collection that finds an instance dropped (see
// node/src/module_version.cpp), so a loop that never yields gets back what it drops as it goes.
// The WebAssembly build's host runs them only once the event loop turns: there the loop yields
// after every thousand instances.
test('instances dropped in a synchronous loop come back while it runs', { skip }, () => {
  // 10,000 instances of 200 KiB each: about 2 GiB if none came back before the loop ended (the
  // WebAssembly build's memory, grown for the first stretches, is kept and reused).
  const { peak } = childResult(`async (Quillet, loaded) => {
    const text = 'const value = 1;\\n'.repeat(12000);
    for (let stretch = 0; stretch < 10; stretch++) {
      for (let i = 0; i < 1000; i++) {
        const q = new Quillet(text);
        q.appendLeft(17, '/* a */');
        if (q.toString().length === 0) throw new Error('nothing rendered');
      }
      if (loaded === 'wasm') await new Promise(setImmediate);
    }
    return { peak: process.resourceUsage().maxRSS * 1024 };
  }`);
  assert.ok(peak < 2 ** 30, `peak resident size ${peak} bytes`);
});
