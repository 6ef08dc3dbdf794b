'use strict';
// The WebAssembly build's patches of emnapi (wasm/emnapi_patches.cjs): each one shown to fix what
// emnapi does without it, on an instance that leaves it out, and the check of emnapi's version
// that guards them all. A test that starts failing on its unpatched half after an upgrade of
// emnapi tells that emnapi fixed it, and the patch can go.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { spawnSync } = require('node:child_process');

const root = path.resolve(__dirname, '../..');
const { WASM_PATH, instantiate } = require('../../wasm/node.cjs');
const { EMNAPI_VERSION, checkEmnapiVersions, emnapiContext } = require('../../wasm/emnapi_patches.cjs');

const RUNTIME_PATH = path.join(path.dirname(WASM_PATH), 'emnapi-runtime.cjs');
const missing =
  !fs.existsSync(WASM_PATH) || !fs.existsSync(RUNTIME_PATH) ? 'the WebAssembly build is not built' : false;
const runtime = missing ? null : require(RUNTIME_PATH);

// Runs `body` with `object[name]` replaced by what `replace` makes of it, and puts it back.
function withReplaced(object, name, replace, body) {
  const descriptor = Object.getOwnPropertyDescriptor(object, name);
  Object.defineProperty(object, name, { ...descriptor, ...replace(descriptor) });
  try {
    return body();
  } finally {
    Object.defineProperty(object, name, descriptor);
  }
}

// The native functions (emnapi's, which the classes' hot members bypass for the module's direct
// calls) of a fresh instance of the build with every patch, and of one without `patch`.
function builds(patch) {
  return { patched: instantiate().functions, unpatched: instantiate(WASM_PATH, [patch]).functions };
}

// The rendered text of a new object of `original`, through those functions.
const rendered = (functions, original) => functions.toString(functions.create(original));

const CALLS = 1000;

test(
  'the bundled emnapi is the version the patches were written for, which package.json pins; another is refused with a coded Error before any context is made',
  { skip: missing },
  () => {
    assert.deepEqual(runtime.emnapiVersions, { '@emnapi/core': EMNAPI_VERSION, '@emnapi/runtime': EMNAPI_VERSION });
    // An installed copy's package.json has no devDependencies: the checkout's pins them.
    const pinned = JSON.parse(fs.readFileSync(path.join(root, 'package.json'), 'utf8')).devDependencies;
    for (const name of ['@emnapi/core', '@emnapi/runtime', 'emnapi']) {
      if (pinned !== undefined) assert.equal(pinned[name], EMNAPI_VERSION, name);
    }

    const refusal = (found) => ({
      code: 'QUILLET_EMNAPI_VERSION',
      message: new RegExp(
        `^Quillet's WebAssembly build runs with ${found}, but its patches of emnapi \\(wasm/emnapi_patches.cjs\\) were written for ${EMNAPI_VERSION.replaceAll('.', '\\.')}: rebuild it`,
      ),
    });
    const cases = [
      [{ '@emnapi/core': '1.12.0', '@emnapi/runtime': EMNAPI_VERSION }, '@emnapi/core 1\\.12\\.0'],
      [{ '@emnapi/core': EMNAPI_VERSION, '@emnapi/runtime': '1.11.2' }, '@emnapi/runtime 1\\.11\\.2'],
      [
        { '@emnapi/core': '2.0.0', '@emnapi/runtime': undefined },
        '@emnapi/core 2\\.0\\.0 and @emnapi/runtime undefined',
      ],
    ];
    for (const [emnapiVersions, found] of cases) {
      let made = 0;
      const other = { ...runtime, emnapiVersions, createContext: () => made++ };
      assert.throws(() => emnapiContext(other, {}), refusal(found));
      assert.equal(made, 0);
    }
    assert.doesNotThrow(() => checkEmnapiVersions(runtime.emnapiVersions));
  },
);

test(
  "cacheMemoryBuffer: constructions read the host's slow memory.buffer getter only when the memory grows, not at every call",
  { skip: missing },
  () => {
    const { patched, unpatched } = builds('cacheMemoryBuffer');
    const reads = (functions) => {
      let count = 0;
      withReplaced(
        WebAssembly.Memory.prototype,
        'buffer',
        ({ get }) => ({
          get() {
            count++;
            return get.call(this);
          },
        }),
        () => {
          for (let i = 0; i < CALLS; i++) assert.equal(rendered(functions, 'const a = 1;'), 'const a = 1;');
        },
      );
      return count;
    };
    // A thousand small instances fit in the memory the module starts with.
    assert.equal(reads(patched), 0);
    assert.ok(reads(unpatched) >= CALLS);
  },
);

test(
  'createStringUtf8: a leading U+FEFF stays in results of any length, where emnapi drops it past 16 bytes',
  { skip: missing },
  () => {
    const { patched, unpatched } = builds('createStringUtf8');
    const texts = ['\uFEFF', '\uFEFFa', '\uFEFFconst a = 1;', '\uFEFFconst answer = 42;', `\uFEFF${'x'.repeat(10000)}`];
    for (const text of texts) {
      assert.equal(rendered(patched, text), text);
      const longerThan16 = Buffer.byteLength(text) > 16;
      assert.equal(rendered(unpatched, text), longerThan16 ? text.slice(1) : text);
    }
    // The rest of what the function decodes is emnapi's: U+0000 kept, other characters whole.
    const mixed = 'a\u0000b\u00e9\u4e2d\u{1F600}';
    assert.equal(rendered(patched, mixed), rendered(unpatched, mixed));
    assert.equal(rendered(patched, mixed), mixed);
  },
);

test(
  'queueFinalizersInSet: the finalizers waiting for the event loop are queued, dequeued and drained in linear time, in order, once each',
  { skip: missing },
  () => {
    const count = 4000;
    // The elements that array searches and shifts go over while the queue is used.
    const queueWork = (without) => {
      const envObject = emnapiContext(runtime, {}, without).createEnv(
        'queue',
        8,
        () => {},
        () => {},
        () => {},
        undefined,
      );
      const finalized = [];
      const finalizers = Array.from({ length: count }, (_, i) => ({ finalize: () => finalized.push(i) }));
      let work = 0;
      const counted = ({ value }) => ({
        value(...args) {
          work += Array.isArray(this) ? this.length : 0;
          return value.apply(this, args);
        },
      });
      withReplaced(Array.prototype, 'indexOf', counted, () =>
        withReplaced(Array.prototype, 'splice', counted, () =>
          withReplaced(Array.prototype, 'shift', counted, () => {
            for (const finalizer of finalizers) envObject.enqueueFinalizer(finalizer);
            envObject.enqueueFinalizer(finalizers[0]);
            for (let i = 1; i < count; i += 2) envObject.dequeueFinalizer(finalizers[i]);
            envObject.drainFinalizerQueue();
          }),
        ),
      );
      return { work, finalized };
    };
    const evens = Array.from({ length: count / 2 }, (_, i) => 2 * i);
    const patched = queueWork([]);
    const unpatched = queueWork(['queueFinalizersInSet']);
    assert.deepEqual(patched.finalized, evens);
    assert.deepEqual(unpatched.finalized, evens);
    assert.equal(patched.work, 0);
    assert.ok(unpatched.work > (count * count) / 2, `${unpatched.work}`);
  },
);

test(
  'callImports: the Node-API calls every native call makes write through one kept DataView, where emnapi makes one each',
  { skip: missing },
  () => {
    const { patched, unpatched } = builds('callImports');
    const viewsMade = (functions) => {
      const handle = functions.create('const a = 1;');
      let made = 0;
      withReplaced(
        globalThis,
        'DataView',
        ({ value }) => ({
          value: new Proxy(value, {
            construct(target, args, newTarget) {
              made++;
              return Reflect.construct(target, args, newTarget);
            },
          }),
        }),
        () => {
          for (let i = 0; i < CALLS; i++) {
            assert.equal(functions.isEmpty(handle), false);
            assert.equal(functions.length(handle), 12);
            assert.equal(functions.append(handle, ''), undefined);
          }
        },
      );
      return made;
    };
    assert.equal(viewsMade(patched), 0);
    assert.ok(viewsMade(unpatched) >= 4 * CALLS);
  },
);

// Each patch of wasm/upstream/ applies to the files of the package it names, as installed.
const patchCommand = spawnSync('patch', ['--version']).status === 0 ? false : 'needs patch(1)';

test(
  'the upstream patches apply to the emnapi packages installed',
  {
    skip:
      patchCommand ||
      (!fs.existsSync(path.join(root, 'wasm', 'upstream')) && 'the package ships no wasm/upstream/') ||
      (!fs.existsSync(path.join(root, 'node_modules', '@emnapi', 'core')) && 'no node_modules'),
  },
  () => {
    const folder = path.join(root, 'wasm', 'upstream');
    const patches = fs.readdirSync(folder).filter((name) => name.endsWith('.patch'));
    assert.ok(patches.length > 0);
    for (const name of patches) {
      const text = fs.readFileSync(path.join(folder, name), 'utf8');
      const target = text.match(/^Package: (\S+)$/m)?.[1];
      assert.ok(target, `${name} names no package`);
      const run = spawnSync('patch', ['--dry-run', '--forward', '-p1', '-d', path.join(root, 'node_modules', target)], {
        input: text,
        encoding: 'utf8',
      });
      assert.equal(run.status, 0, `${name}: ${run.stdout}${run.stderr}`);
    }
  },
);
