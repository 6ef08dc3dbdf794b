'use strict';
// The WebAssembly build: what its memory limit does to a call, and how the package entry picks
// it. Runs wherever the build exists, whichever build the package entry loads.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync, spawnSync } = require('node:child_process');

const root = path.resolve(__dirname, '../..');
const { WASM_PATH, instantiate } = require('../../wasm/node.cjs');
const { cannotStartItself } = require('../../test/support/environment');
const { halfZeroed, manifestEntry, reinstallAdvice } = require('../../test/support/shipped');
const missing = fs.existsSync(WASM_PATH) ? false : 'the WebAssembly build is not built';
// The tests of what the package entry picks load it in child processes.
const entrySkip = missing || cannotStartItself();
// The native addon a package copy gets as its source build: the one the entry loaded (a prebuild
// in an installed copy), else the checkout's source build, when the entry was made to load the
// WebAssembly build.
const nativeAddon = require('../../test/loaded-addon.js') ?? path.join(root, 'build', 'quillet.node');

const PAGE = 65536;
const MIB = 2 ** 20;

// The memory grown from outside, up to `room` bytes short of 4 GiB, which the host only reserves:
// the allocator, which took its first memory when the instances made before were, never hands it
// out, so the tests need no real memory.
function leaveRoom(memory, room) {
  memory.grow(2 ** 32 / PAGE - memory.buffer.byteLength / PAGE - room / PAGE);
}

const failedAllocation = (lost) => ({
  code: 'QUILLET_OUT_OF_MEMORY',
  message: new RegExp(
    `^Out of memory: could not allocate \\d+ bytes \\(WebAssembly memory holds at most 4 GiB\\)${lost ? ', so this instance can no longer be used' : ''}$`,
  ),
});

test(
  'a failed allocation throws a coded Error; the instance it was on is refused from then on, and the others and new ones go on',
  { skip: missing },
  () => {
    const {
      exports: { Quillet },
      memory,
    } = instantiate();
    const [kept, edited] = [new Quillet('kept'), new Quillet('edited')];
    leaveRoom(memory, MIB);
    const text = 'x'.repeat(64 * MIB);
    assert.throws(() => new Quillet(text), failedAllocation(false));
    assert.throws(() => edited.append(text), failedAllocation(true));
    const refusal = {
      code: 'QUILLET_OUT_OF_MEMORY',
      message:
        /^Out of memory: an earlier call on this instance could not allocate \d+ bytes \(WebAssembly memory holds at most 4 GiB\), so it can no longer be used$/,
    };
    for (const call of [
      () => edited.toString(),
      () => edited.append('x'),
      () => edited.append('x'.repeat(30_000)),
      () => edited.length(),
      () => edited.toSourcemapString(),
    ]) {
      assert.throws(call, refusal);
    }
    assert.equal(kept.append('!').toString(), 'kept!');
    assert.equal(new Quillet('fresh').prepend('a ').toString(), 'a fresh');
  },
);

test('thousands of failed allocations leave the module whole', { skip: missing }, () => {
  const {
    exports: { Quillet },
    memory,
  } = instantiate();
  const kept = new Quillet('kept');
  leaveRoom(memory, 0);
  // The allocator's first memory, taken by instances of a mebibyte until none fits: what is left
  // holds no text of two.
  const filler = [];
  assert.throws(() => {
    for (;;) filler.push(new Quillet('x'.repeat(MIB)));
  }, failedAllocation(false));
  // Each failure leaves the frames of its call behind, over a kilobyte of the module's 8 MiB of
  // stack: unless the stack pointer goes back, the stack runs past its end after about 7,000 and
  // every call traps, finalizers too.
  const text = 'x'.repeat(2 * MIB);
  for (let i = 0; i < 8000; i++) assert.throws(() => new Quillet(text), failedAllocation(false));
  assert.equal(kept.append('!').toString(), 'kept!');
  assert.equal(new Quillet('after').toString(), 'after');
});

// Linux's /proc tells a process its address space; `ulimit -v` caps a child's.
const noAddressSpaceCap =
  (process.platform !== 'linux' || !fs.existsSync('/proc/self/status') || !fs.existsSync('/bin/sh')) &&
  'needs Linux: /proc for the address space, and a shell for ulimit -v';

// Runs `body` (the source of an async function of the instantiation) in a child, first uncapped
// to measure the address space the loaded build takes (kB), then with `headroom` kB more than that
// as its cap. Returns the child's status, its output and what it printed as JSON. glibc reserves
// 64 MiB of address space for each arena its allocator adds when threads contend, which they do
// or not as they are scheduled: held to one, the measure holds for the capped run.
function underAddressSpaceCap(body, headroom) {
  const env = { ...process.env, MALLOC_ARENA_MAX: '1' };
  const script = `
    (async () => {
      const loaded = require(${JSON.stringify(path.join(root, 'wasm', 'node.cjs'))}).instantiate();
      if (process.argv.includes('measure')) return console.log(require('node:fs').readFileSync('/proc/self/status', 'utf8').match(/^VmSize:\\s*(\\d+)/m)[1]);
      console.log(JSON.stringify(await (${body})(loaded)));
    })();`;
  const base = Number(execFileSync(process.execPath, ['-e', script, 'measure'], { encoding: 'utf8', env }));
  // Node.js gives the child's body its collector as globalThis.gc; Bun has Bun.gc.
  const command = process.versions.bun ? 'exec "$0" -e "$2"' : 'exec "$0" --expose-gc -e "$2"';
  const child = spawnSync(
    '/bin/sh',
    ['-c', `ulimit -v "$1" && ${command}`, process.execPath, String(base + headroom), script],
    { encoding: 'utf8', env },
  );
  return {
    status: child.status,
    stderr: child.stderr,
    result: child.status === 0 ? JSON.parse(child.stdout) : undefined,
  };
}

test(
  'under a capped address space, an instance that does not fit fails with the coded Error, and later ones are made',
  { skip: missing || noAddressSpaceCap || cannotStartItself() },
  () => {
    // 256 MiB above what the loaded build takes, and 448 MiB of room in the module's memory: the
    // mirror of the memory instances hold, an ArrayBuffer made anew at each 64 MiB, fails first.
    // Its RangeError left the constructor uncoded, then every later construction, and out of a
    // finalizer ended the process.
    const { status, stderr, result } = underAddressSpaceCap(
      `async ({ exports: { Quillet }, memory }) => {
    const kept = new Quillet('kept');
    memory.grow(2 ** 16 - memory.buffer.byteLength / 2 ** 16 - 448 * 16);
    const text = 'x'.repeat(8 * 2 ** 20);
    let held = [];
    const outcome = (make) => { try { return make(); } catch (error) { return error.code ?? String(error); } };
    const failure = outcome(() => { for (;;) held.push(new Quillet(text)); });
    const made = held.length;
    const small = outcome(() => new Quillet('a').append('!').toString());
    held = [];
    for (let i = 0; i < 4; i++) {
      globalThis.gc?.();
      globalThis.Bun?.gc(true);
      await new Promise(setImmediate);
    }
    return { failure, made: made > 16, small, after: outcome(() => new Quillet('b').toString() + kept.toString()) };
  }`,
      256 * 1024,
    );
    assert.equal(stderr, '');
    assert.equal(status, 0);
    assert.deepEqual(result, { failure: 'QUILLET_OUT_OF_MEMORY', made: true, small: 'a!', after: 'bkept' });
  },
);

test(
  'a text grows by appends to 1.5 GiB, past where doubling its room ran out of memory',
  { skip: missing || (os.freemem() < 6 * 2 ** 30 && 'needs 6 GiB of free memory') },
  () => {
    const {
      exports: { Quillet },
    } = instantiate();
    const piece = 'x'.repeat(256 * MIB);
    const q = new Quillet(piece);
    // Growing from 1 GiB, the room doubled to 2 GiB while the 1 GiB was still held.
    for (let held = piece.length; held < 1.5 * 2 ** 30; held += piece.length) q.append(piece);
    assert.equal(q.append('!').length(), 1.5 * 2 ** 30 + 1);
  },
);

// On JavaScriptCore (Bun) the overflow can come inside the runtime's own bookkeeping of a new
// instance, and its RangeError is then thrown again by a later call of another instance: an open
// fault of the WebAssembly build there, which this test finds in about one run of four.
const staleOverflow =
  process.versions.bun !== undefined &&
  'on JavaScriptCore a stack overflow in the runtime can stay pending for a later call (an open fault)';

test(
  "calls nested through an option getter run out of the host's stack first, and leave the module whole",
  { skip: missing || staleOverflow },
  () => {
    const {
      exports: { Quillet },
    } = instantiate();
    const made = [];
    const nest = () => {
      const q = new Quillet('const answer = 42;\n');
      made.push(q);
      q.overwrite(6, 12, 'x'.repeat(500), {
        get contentOnly() {
          nest();
          return false;
        },
      });
    };
    // Each level holds a call's frame on the module's stack; past the end of a short stack the
    // frames overwrote the module's tables (a valid pattern then failed to compile) or trapped.
    assert.throws(nest, RangeError);
    assert.ok(made.length > 200, `${made.length} levels`);
    for (const q of made) assert.equal(q.toString(), 'const answer = 42;\n');
    assert.equal(new Quillet('αβγ hello δ').trim('[\\p{Greek}\\s]').toString(), 'hello');
  },
);

test('an object of one instance is refused as the receiver of another', { skip: missing }, () => {
  const [First, Second] = [instantiate(), instantiate()].map(({ exports }) => exports.Quillet);
  const first = new First('first');
  assert.throws(() => Second.prototype.toString.call(first), {
    code: 'InvalidArg',
    message: 'Failed to unwrap shared reference of `Quillet` type from napi value',
  });
  assert.throws(() => Second.prototype.append.call(first, 'x'), {
    code: 'InvalidArg',
    message: 'Failed to unwrap exclusive reference of `Quillet` type from napi value',
  });
  assert.equal(first.toString(), 'first');
});

test(
  "a native function handed anything but an instance's handle gives the failure value, as the native build does",
  { skip: missing },
  () => {
    const {
      exports: { Quillet },
      functions,
    } = instantiate();
    const kept = new Quillet('abc');
    for (const value of ['abc', 7, {}, null, undefined, Quillet]) {
      for (const call of [() => functions.length(value), () => functions.appendLeft(value, 0, 'x')]) {
        const failure = call();
        assert.ok(failure instanceof Error);
        assert.deepEqual(
          { code: failure.code, message: failure.message },
          { code: 'InvalidArg', message: 'Failed to read the native object of `Quillet`' },
        );
      }
    }
    assert.equal(kept.toString(), 'abc');
  },
);

test(
  'texts that start with U+FEFF, and non-finite positions, come out of the WebAssembly build as out of the native one',
  { skip: missing || (!fs.existsSync(nativeAddon) && 'no native build') },
  () => {
    const builds = { native: require(nativeAddon).Quillet, wasm: instantiate().exports.Quillet };
    const options = { file: 'out.js', source: 'in.js', sourceRoot: '', includeContent: true, hires: true };
    // Results under 17 bytes were decoded a byte at a time and kept the mark; longer ones lost it.
    const cases = [
      { text: '\ufeffconst answer = 42;\n', edits: [] },
      { text: '\ufeffa', edits: [] },
      { text: '\ufeff'.repeat(3) + 'x'.repeat(100_000), edits: [['remove', 3, 6]] },
      {
        text: 'const answer = 42;\n',
        edits: [
          ['prepend', '\ufeff'],
          ['overwrite', 6, 12, 'question', { contentOnly: false }],
        ],
      },
      {
        text: '\ufeffconst answer = 42;\n',
        edits: [
          ['remove', 0, 3],
          ['prependRight', 3, '\ufeff/* é */'],
        ],
      },
      { text: 'x', edits: [['overwrite', 0, 1, '\ufeff'.repeat(20), { contentOnly: false }]] },
      // Node-API reads a non-finite number as 0, and emnapi must too.
      {
        text: '\ufeffconst answer = 42;\n',
        edits: [
          ['remove', 0, Infinity],
          ['remove', -Infinity, 3],
          ['appendLeft', Infinity, '\ufeff'],
          ['overwrite', NaN, 6, '\ufeff', { contentOnly: false }],
        ],
      },
    ];
    for (const { text, edits } of cases) {
      const [native, wasm] = Object.values(builds).map((Quillet) => {
        const q = new Quillet(text);
        for (const [member, ...args] of edits) q[member](...args);
        return {
          text: q.toString(),
          length: q.length(),
          map: q.toSourcemapString(options),
          decoded: q.generateDecodedMap(options),
        };
      });
      assert.deepEqual(wasm, native, JSON.stringify({ text: text.slice(0, 30), edits }));
      assert.equal(native.text.codePointAt(0), 0xfeff);
    }
  },
);

// The hot members call the module directly, a text through a scratch of 64 KiB when three bytes a
// UTF-16 code unit fit it, and through room of its own length otherwise; a result of more than
// 64 KiB comes back through that room too.
test(
  "the hot members of both classes give the native build's results and errors, for texts on either side of the scratch and after failures",
  { skip: missing || (!fs.existsSync(nativeAddon) && 'no native build') },
  () => {
    const [native, wasm] = [require(nativeAddon), instantiate().exports];
    const scratchUnits = 2 ** 16 / 3;
    const cases = [
      {
        text: 'abc',
        edits: [
          ['append', '\u20ac'.repeat(Math.floor(scratchUnits))],
          ['prepend', '\u20ac'.repeat(Math.ceil(scratchUnits))],
        ],
      },
      {
        text: 'abc',
        edits: [
          ['appendLeft', 1, 'x'.repeat(30_000)],
          ['appendRight', 1, '\ud800'.repeat(30_000)],
          ['prependLeft', 2, 'é\udc00'],
          ['prependRight', 2, '😀'.repeat(20_000)],
        ],
      },
      { text: 'x'.repeat(2 ** 16), edits: [] },
      { text: 'x'.repeat(2 ** 16 - 1), edits: [['append', 'é']] },
      {
        text: 'const answer = 42;',
        edits: [
          ['overwrite', 6, 12, 'q'.repeat(70_000), { contentOnly: true }],
          ['remove', 0, 6],
          ['overwrite', 13, 15, '\ud83d', { contentOnly: false }],
        ],
      },
      // Each failure gives its own message, and a success after one gives none.
      {
        text: 'é = 1;',
        edits: [
          ['appendLeft', 1, 'x'],
          ['overwrite', 3, 2, 'y', { contentOnly: false }],
          ['append', ';'],
          ['remove', 0, 99],
          ['prependRight', 99, 'z'.repeat(30_000)],
          ['overwrite', 0, 1, 'e', { contentOnly: false }],
        ],
      },
    ];
    for (const [name, { text, edits }] of ['Quillet', 'Utf16Quillet'].flatMap((name) =>
      cases.map((one) => [name, one]),
    )) {
      const [fromNative, fromWasm] = [native[name], wasm[name]].map((Quillet) => {
        const q = new Quillet(text);
        const outcomes = edits.map(([member, ...args]) => {
          try {
            q[member](...args);
            return 'done';
          } catch (error) {
            return { code: error.code, message: error.message, text: q.toString() };
          }
        });
        return { outcomes, text: q.toString(), length: q.length() };
      });
      assert.deepEqual(
        fromWasm,
        fromNative,
        JSON.stringify({
          name,
          text: text.slice(0, 30),
          edits: edits.map((edit) => edit.map((arg) => (typeof arg === 'string' ? arg.slice(0, 10) : arg))),
        }),
      );
    }
  },
);

// Every own property of the class, its prototype and their functions, with its attributes.
function shape(Quillet) {
  const describe = (object) =>
    Object.entries(Object.getOwnPropertyDescriptors(object)).map(
      ([key, { value, writable, enumerable, configurable }]) => {
        const kind =
          typeof value === 'function'
            ? `function ${value.name}/${value.length} ${Object.getOwnPropertyNames(value)}`
            : typeof value;
        return `${key}: ${kind} ${writable}${enumerable}${configurable}`;
      },
    );
  return {
    class: describe(Quillet),
    prototype: describe(Quillet.prototype),
    methods: Object.getOwnPropertyNames(Quillet.prototype).map((name) => describe(Quillet.prototype[name])),
  };
}

test(
  'both builds make the same class, down to the attributes of every property',
  { skip: missing || (!fs.existsSync(nativeAddon) && 'no native build') },
  () => {
    assert.deepEqual(shape(instantiate().exports.Quillet), shape(require(nativeAddon).Quillet));
  },
);

// A package folder holding the entry and the WebAssembly build, and a native build only when asked.
function packageWith({ native }) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quillet-loader-'));
  for (const name of ['index.js', 'lib', 'wasm'])
    fs.cpSync(path.join(root, name), path.join(dir, name), { recursive: true });
  // The build with its bundled runtime, which needs no package beside it.
  fs.cpSync(path.dirname(WASM_PATH), path.join(dir, 'prebuilds', 'wasm32-wasi'), { recursive: true });
  if (native) fs.cpSync(nativeAddon, path.join(dir, 'build', 'quillet.node'));
  return dir;
}

// What the entry in `dir` loads under `env`: the build it names and a result, or the code of the
// Error it throws.
function load(dir, env) {
  const script = `try { const q = require(${JSON.stringify(dir)}); console.log(q.loaded, new q.Quillet('é').append('!').toString()) }
    catch (error) { console.log(error.code) }`;
  const { QUILLET_FORCE_WASM, QUILLET_NO_WASM, ...rest } = process.env;
  return execFileSync(process.execPath, ['-e', script], { env: { ...rest, ...env }, encoding: 'utf8' }).trim();
}

test(
  'the entry falls back to the WebAssembly build, and the switches pick or leave it out',
  { skip: entrySkip },
  (t) => {
    const cases = [
      { native: true, env: {}, loads: 'source build é!' },
      { native: true, env: { QUILLET_FORCE_WASM: '1' }, loads: 'wasm é!' },
      { native: false, env: {}, loads: 'wasm é!' },
      { native: false, env: { QUILLET_NO_WASM: '1' }, loads: 'QUILLET_NO_BINARY' },
      { native: true, env: { QUILLET_FORCE_WASM: '1', QUILLET_NO_WASM: '1' }, loads: 'QUILLET_NO_BINARY' },
    ];
    for (const native of [true, false]) {
      const dir = packageWith({ native });
      t.after(() => fs.rmSync(dir, { recursive: true }));
      for (const c of cases.filter((c) => c.native === native)) {
        assert.equal(load(dir, c.env), c.loads, JSON.stringify(c));
      }
    }
  },
);

test(
  'with prebuilds/manifest.json, a damaged prebuild gives way to the WebAssembly build, and a damaged .wasm is refused with the fix',
  { skip: entrySkip },
  async (t) => {
    const dir = packageWith({ native: false });
    t.after(() => fs.rmSync(dir, { recursive: true }));
    const wasmFile = path.join(dir, 'prebuilds', 'wasm32-wasi', 'quillet.wasm');
    const libc =
      process.platform === 'linux' ? (process.report.getReport().header.glibcVersionRuntime ? '-gnu' : '-musl') : '';
    const prebuild = path.join(dir, 'prebuilds', `${process.platform}-${process.arch}${libc}`, 'quillet.node');
    fs.mkdirSync(path.dirname(prebuild), { recursive: true });
    fs.writeFileSync(prebuild, fs.readFileSync(nativeAddon).subarray(0, 4096));
    const shipped = fs.readFileSync(wasmFile);
    const manifest = {
      [path.relative(path.join(dir, 'prebuilds'), prebuild).split(path.sep).join('/')]: manifestEntry(
        fs.readFileSync(nativeAddon),
      ),
      'wasm32-wasi/quillet.wasm': manifestEntry(shipped),
    };
    fs.writeFileSync(path.join(dir, 'prebuilds', 'manifest.json'), JSON.stringify(manifest));
    const { QUILLET_FORCE_WASM, QUILLET_NO_WASM, ...env } = process.env;
    // The warnings as the process hands them out, which every runtime does alike, unlike its
    // printing of them.
    const watched = `const warnings = []; process.on('warning', ({ code, message }) => warnings.push({ code, message }));
    const { loaded } = require(${JSON.stringify(dir)}); setImmediate(() => console.log(JSON.stringify({ loaded, warnings })));`;
    const fallback = JSON.parse(execFileSync(process.execPath, ['-e', watched], { env, encoding: 'utf8' }));
    const warning = {
      code: 'QUILLET_DAMAGED_BINARY',
      message: `Quillet runs its WebAssembly build, slower than the native addon: ${reinstallAdvice([prebuild])}`,
    };
    assert.deepEqual(fallback, { loaded: 'wasm', warnings: [warning] });
    const cases = [
      {
        name: 'cut short',
        content: shipped.subarray(0, 65536),
        reason: `65536 bytes where prebuilds/manifest.json lists ${shipped.length}: a damaged or partial copy, not loaded`,
      },
      {
        name: 'its second half zeros',
        content: halfZeroed(shipped),
        reason: `CRC-32 ${manifestEntry(halfZeroed(shipped)).crc32} where prebuilds/manifest.json lists ${manifest['wasm32-wasi/quillet.wasm'].crc32}: a damaged copy, not loaded`,
      },
    ];
    for (const { name, content, reason } of cases) {
      await t.test(name, () => {
        fs.writeFileSync(wasmFile, content);
        const script = `try { require(${JSON.stringify(dir)}) } catch (error) { console.log(error.code + '\\n' + error.message) }`;
        const lines = execFileSync(process.execPath, ['-e', script], {
          encoding: 'utf8',
          env: { ...process.env, QUILLET_FORCE_WASM: '1' },
        })
          .trim()
          .split('\n');
        assert.equal(lines[0], 'QUILLET_NO_BINARY');
        assert.ok(lines.includes(`  ${wasmFile}: ${reason}`), lines.join('\n'));
        assert.equal(lines.at(-1), reinstallAdvice([wasmFile]));
      });
    }
  },
);

test(
  'a runtime that refuses a permission the WebAssembly build needs gets the flags of each build as the fix',
  { skip: entrySkip },
  (t) => {
    const dir = packageWith({ native: false });
    t.after(() => fs.rmSync(dir, { recursive: true }));
    // Deno's refusal, as emnapi's entry meets it when it reads NODE_ENV without --allow-env.
    const script = `
    const env = process.env;
    const refuse = (key) => Object.assign(new Error('Requires env access to "' + key + '", run again with the --allow-env flag'), { name: 'NotCapable' });
    Object.defineProperty(process, 'env', { value: new Proxy(env, { get(target, key) { if (key === 'NODE_ENV') throw refuse(key); return target[key]; } }) });
    try { require(${JSON.stringify(dir)}) } catch (error) { console.log(error.message) }`;
    const { QUILLET_FORCE_WASM, QUILLET_NO_WASM, ...env } = process.env;
    const lines = execFileSync(process.execPath, ['-e', script], { encoding: 'utf8', env }).trim().split('\n');
    assert.ok(
      lines.includes(
        `  ${path.join(dir, 'prebuilds', 'wasm32-wasi', 'quillet.wasm')}: Requires env access to "NODE_ENV", run again with the --allow-env flag`,
      ),
      lines.join('\n'),
    );
    assert.equal(
      lines.at(-1),
      'Deno refused what these builds need: run again with --allow-read --allow-ffi for the native addon, or --allow-read --allow-env for the WebAssembly build',
    );
  },
);

test('loading the WebAssembly build prints nothing', { skip: entrySkip }, () => {
  const script = `require(${JSON.stringify(root)})`;
  const { QUILLET_NO_WASM, ...env } = process.env;
  const result = spawnSync(process.execPath, ['-e', script], {
    env: { ...env, QUILLET_FORCE_WASM: '1' },
    encoding: 'utf8',
  });
  assert.equal(result.status, 0);
  assert.equal(result.stdout + result.stderr, '');
});
