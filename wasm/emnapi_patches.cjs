'use strict';
// Every place the WebAssembly build reaches into emnapi's internals, one named function each:
// what emnapi does there, why it is changed, and what breaks without it. They were written
// against EMNAPI_VERSION of @emnapi/core and @emnapi/runtime (the versions package.json pins, which
// scripts/build-wasm-runtime.js bundles beside the build) and lean on members those packages do
// not document: the environment's finalizer queue, its stores of handles and scopes, the ids of
// its constant handles. wasm/upstream/ holds the same fixes as patches of emnapi's own files.
//
// A bundle of another version is refused at load with a coded Error rather than run with the
// patches left out. Leaving them out would not be a plain fallback: the string patch is a fix of
// the results (emnapi drops a leading U+FEFF), so an unpatched build would hand back wrong text
// where the native one does not, and a patch applied to internals that moved could write wrong
// handles into the module's memory. The bundle is made when the package is built, so only its
// maintainer can meet the refusal, who then updates these patches or the pin.
const EMNAPI_VERSION = '1.11.3';

// Refuses a runtime bundle whose emnapi packages (`versions`: package name to version) are not
// the ones the patches were written for.
function checkEmnapiVersions(versions) {
  const other = Object.entries(versions).filter(([, version]) => version !== EMNAPI_VERSION);
  if (other.length === 0) return;
  const found = other.map(([name, version]) => `${name} ${version}`).join(' and ');
  const error = new Error(
    `Quillet's WebAssembly build runs with ${found}, but its patches of emnapi (wasm/emnapi_patches.cjs) ` +
      `were written for ${EMNAPI_VERSION}: rebuild it with the versions package.json pins (npm ci, then ` +
      'node scripts/build-prebuilds.js wasm32-wasi), or check each patch against the new version and update it',
  );
  error.code = 'QUILLET_EMNAPI_VERSION';
  throw error;
}

// What emnapi does: its functions that reach the module's memory read `memory.buffer` at every
// call to make a view of it (a construction makes four such reads), and the host's getter of it
// is slow.
// The change: emnapi is given a view of the memory that keeps the buffer until growing the memory
// detaches it (its length then reads 0); it reads nothing of the memory but `buffer` and `grow`.
// The module's own imports read the buffer through the same view.
// Without it: the results are the same, and W4's 20,000 small objects take about 8% longer.
function cacheMemoryBuffer(memory) {
  let buffer = memory.buffer;
  return Object.create(memory, {
    buffer: { get: () => (buffer.byteLength === 0 ? (buffer = memory.buffer) : buffer) },
    grow: { value: (pages) => memory.grow(pages) },
  });
}

// A DataView of the module's memory, kept until growing the memory detaches its buffer (whose
// length then reads 0), for the functions below that stand in for emnapi's, each of which makes
// one at every call.
function cachedDataView(getMemory) {
  let view = new DataView(new ArrayBuffer(0));
  return () => (view.buffer.byteLength === 0 ? (view = new DataView(getMemory().buffer)) : view);
}

// The most bytes decoded at once: the host's decoder refuses more than its longest string's
// length in bytes (2^29 - 24 on 64-bit V8), whatever the UTF-16 length of the result.
const DECODED_AT_ONCE = 2 ** 28;

// `bytes` decoded in pieces of at most DECODED_AT_ONCE bytes, a character cut between two
// pieces joined again by the decoder's stream, and the pieces joined into one string.
function decodeInPieces(decoder, bytes) {
  const pieces = [];
  for (let at = 0; at < bytes.length; at += DECODED_AT_ONCE) {
    pieces.push(decoder.decode(bytes.subarray(at, at + DECODED_AT_ONCE), { stream: true }));
  }
  pieces.push(decoder.decode());
  return pieces.join('');
}

// What emnapi does: napi_create_string_utf8 decodes with a TextDecoder built with the default
// options, which drop a leading U+FEFF from every string of more than 16 bytes (shorter ones it
// decodes by hand, keeping it), and decodes the whole text at once.
// The change: the same function, statuses alike, with a decoder that keeps a leading U+FEFF
// (`ignoreBOM`) and decodes a text longer than the decoder takes in pieces. `length` is in
// bytes; -1 (NAPI_AUTO_LENGTH) reads up to a NUL.
// Without it: a text that starts with U+FEFF comes out of toString one character short, its
// length and the map's columns then disagree with it, and a result of more than 2^29 - 24 bytes
// throws a RangeError through the module's frames instead of coming back whole.
function createStringUtf8(context, getMemory, dataView) {
  const decoder = new TextDecoder('utf-8', { ignoreBOM: true });
  return (env, at, length, result) => {
    if (!env) return 1;
    const envObject = context.envStore.get(env);
    envObject.checkGCAccess();
    const auto = length === -1 || length >>> 0 === 0xffffffff;
    if ((length !== 0 && !at) || !result || (!auto && length >>> 0 > 0x7fffffff)) return envObject.setLastError(1);
    const { buffer } = getMemory();
    const start = at >>> 0;
    let end = start + (length >>> 0);
    if (auto) {
      const bytes = new Uint8Array(buffer);
      for (end = start; end < bytes.length && bytes[end] !== 0; end++);
    }
    const bytes = new Uint8Array(buffer, start, end - start);
    const text =
      bytes.length > DECODED_AT_ONCE ? decodeInPieces(decoder, bytes) : bytes.length > 0 ? decoder.decode(bytes) : '';
    dataView().setUint32(result >>> 0, context.addToCurrentScope(text).id, true);
    return envObject.clearLastError();
  };
}

// What emnapi does: an environment keeps the finalizers that wait for the event loop to turn in
// an array (`pendingFinalizers`), which it searches at every enqueue (indexOf) and dequeue, and
// shifts from the front as it drains.
// The change: the queue is a set (insertion order kept), through the members emnapi's enqueue
// uses (indexOf and push); its dequeue and drain are replaced.
// Without it: the queue costs time quadratic in the finalizers waiting: W4's loop of 20,000 small
// objects takes about a fifth longer, and a loop that drops more between two turns of the event
// loop spends most of its time there.
function queueFinalizersInSet(envObject) {
  const waiting = new Set(envObject.pendingFinalizers);
  envObject.pendingFinalizers = {
    get length() {
      return waiting.size;
    },
    indexOf: (finalizer) => (waiting.has(finalizer) ? 0 : -1),
    push: (finalizer) => waiting.add(finalizer).size,
  };
  envObject.dequeueFinalizer = (finalizer) => waiting.delete(finalizer);
  envObject.drainFinalizerQueue = () => {
    for (const finalizer of waiting) {
      waiting.delete(finalizer);
      finalizer.finalize();
    }
  };
}

// What emnapi does: the Node-API functions that every call of a native function makes (the
// arguments of the call; the results of `length` and `isEmpty`) each make a DataView of the
// module's memory to write their results through, which costs more than the rest of them.
// The change: the same functions, statuses alike, writing through the kept DataView. Handle 1 is
// emnapi's undefined, handles 3 and 4 its false and true.
// Without it: the results are the same, every call of a native function makes two or more
// DataViews, and W4's 20,000 small objects take about a third longer.
function callImports(context, dataView) {
  // A function that writes the handle `handleOf` gives for its value to `result`.
  const resultOf = (handleOf) => (env, value, result) => {
    if (!env) return 1;
    const envObject = context.envStore.get(env);
    envObject.checkGCAccess();
    if (!result) return envObject.setLastError(1);
    dataView().setUint32(result >>> 0, handleOf(value), true);
    return envObject.clearLastError();
  };
  return {
    napi_get_cb_info(env, cbinfo, argc, argv, thisArg, data) {
      if (!env) return 1;
      const envObject = context.envStore.get(env);
      if (!cbinfo) return envObject.setLastError(1);
      const info = context.scopeStore.get(cbinfo).callbackInfo;
      const view = dataView();
      const [countAt, valuesAt] = [argc >>> 0, argv >>> 0];
      if (valuesAt) {
        if (!countAt) return envObject.setLastError(1);
        const wanted = view.getUint32(countAt, true);
        const given = Math.min(wanted, info.args.length);
        for (let i = 0; i < given; i++) view.setUint32(valuesAt + i * 4, envObject.ensureHandleId(info.args[i]), true);
        for (let i = given; i < wanted; i++) view.setUint32(valuesAt + i * 4, 1, true);
      }
      if (countAt) view.setUint32(countAt, info.args.length, true);
      if (thisArg) view.setUint32(thisArg >>> 0, envObject.ensureHandleId(info.thiz), true);
      if (data) view.setUint32(data >>> 0, info.data, true);
      return envObject.clearLastError();
    },
    napi_create_uint32: resultOf((value) => context.addToCurrentScope(value >>> 0).id),
    napi_get_boolean: resultOf((value) => (value === 0 ? 3 : 4)),
  };
}

// The value a napi_value names, read from emnapi's handle store: the module's own imports take
// values this way, where emnapi's conversions would write them through a view of the memory.
function handleValue(context, id) {
  return context.handleStore.get(id)?.value;
}

// The pointer an external the module made holds, read from emnapi's handle store; 0 for anything
// but an external, which the module refuses as the native build's Node-API does.
function externalData(context, id) {
  const handle = context.handleStore.get(id);
  return handle?.isExternal() ? handle.data() : 0;
}

// emnapi's context for the instances of the module, made by `runtime` (the bundle of
// emnapi_runtime.cjs) with `options` once its versions are checked; every environment it makes
// queues its finalizers in a set unless `without` names that patch.
function emnapiContext(runtime, options, without = []) {
  checkEmnapiVersions(runtime.emnapiVersions);
  const context = runtime.createContext(options);
  if (without.includes('queueFinalizersInSet')) return context;
  const createEnv = context.createEnv;
  context.createEnv = (...args) => {
    const envObject = createEnv.apply(context, args);
    queueFinalizersInSet(envObject);
    return envObject;
  };
  return context;
}

// emnapi's instantiation options that the patches take part in: the memory it is given, and the
// Node-API functions that stand in for its own, leaving out the patches `without` names.
function patchedInstantiation(context, without = []) {
  const kept = (name) => !without.includes(name);
  let memory = null;
  const dataView = cachedDataView(() => memory);
  return {
    memoryOf: (exports) => (memory = kept('cacheMemoryBuffer') ? cacheMemoryBuffer(exports.memory) : exports.memory),
    napiImports: () => ({
      ...(kept('callImports') && callImports(context, dataView)),
      ...(kept('createStringUtf8') && { napi_create_string_utf8: createStringUtf8(context, () => memory, dataView) }),
    }),
  };
}

module.exports = {
  DECODED_AT_ONCE,
  EMNAPI_VERSION,
  checkEmnapiVersions,
  decodeInPieces,
  emnapiContext,
  externalData,
  handleValue,
  patchedInstantiation,
};
