'use strict';
// What the Node.js and the browser loader of the WebAssembly build share: the options of emnapi's
// instantiation, with the module's own "quillet" imports, and the mirror of the memory that
// instances report. CommonJS, so that the synchronous Node.js loader can require it; bundlers turn
// it into an ES module for the browser entry.

// emnapi reads `memory.buffer` several times in every Node-API call, and the host's getter is
// slow; this view of the memory keeps the buffer until growing the memory detaches it (its
// length then reads 0).
function cachedBufferMemory(memory) {
  let buffer = memory.buffer;
  return Object.create(memory, {
    buffer: { get: () => (buffer.byteLength === 0 ? (buffer = memory.buffer) : buffer) },
    grow: { value: (pages) => memory.grow(pages) },
  });
}

// The host's collector knows nothing of what instances hold in the module's memory, so a loop that
// drops instances that make little garbage might never collect them. What they report through
// napi_adjust_external_memory (the running total, a BigInt) is mirrored by one ArrayBuffer of
// about that size, which the host counts as memory held outside its heap. It grows and shrinks in
// steps of 64 MiB, sizes that the C allocator maps afresh rather than clearing memory it holds,
// so its pages are never touched and it takes address space only. It is a hint and nothing more:
// where the host cannot make it (a process whose address space is capped), there is none until
// the total moves by a step, and the call that reported goes on: a throw from here would leave
// through the module's frames as an uncoded RangeError, or out of a finalizer.
const MIRROR_STEP = 64 * 2 ** 20;

function mirrorExternalMemory() {
  let mirror = null; // held for the host to count, never read
  let mirrored = 0; // bytes: the size last tried, made or not
  return (total) => {
    const size = Math.floor(Number(total) / MIRROR_STEP) * MIRROR_STEP;
    if (size === mirrored) return;
    mirrored = size;
    mirror = null;
    try {
      if (size > 0) mirror = new ArrayBuffer(size);
    } catch {}
  };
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

// A DataView of the module's memory, kept until growing the memory detaches its buffer: emnapi's
// own functions make one at every call, which costs more than the rest of most of them.
function cachedDataView(getMemory) {
  let view = new DataView(new ArrayBuffer(0));
  return () => {
    const { buffer } = getMemory();
    if (view.buffer !== buffer) view = new DataView(buffer);
    return view;
  };
}

// napi_create_string_utf8 as emnapi's, statuses alike, but decoding with a TextDecoder that keeps
// a leading U+FEFF: emnapi's own decoder is built with the default, which drops it from every
// string of more than 16 bytes. `length` is in bytes; -1 (NAPI_AUTO_LENGTH) reads up to a NUL.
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
    const text = bytes.length > DECODED_AT_ONCE ? decodeInPieces(decoder, bytes) : bytes.length > 0 ? decoder.decode(bytes) : '';
    dataView().setUint32(result >>> 0, context.addToCurrentScope(text).id, true);
    return envObject.clearLastError();
  };
}

// emnapi keeps the finalizers that wait for the event loop to turn in an array that it searches
// at every enqueue and dequeue and shifts from the front as it drains: quadratic in the number
// waiting, which a loop that makes and drops 20,000 instances spent most of its time on. The
// environment's queue is made a set (insertion order kept), through the few members emnapi uses:
// indexOf and push when it enqueues, its own dequeue and drain, which are replaced.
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

// The Node-API functions every call of a native function makes, as emnapi's, statuses alike,
// writing through the kept DataView: the arguments of the call, and the results of `length` and
// `isEmpty`.
function callImports(context, dataView) {
  let queued = false;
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
      // The module's one environment, before its first instance is made.
      if (!queued) [queued] = [true, queueFinalizersInSet(envObject)];
      if (!cbinfo) return envObject.setLastError(1);
      const info = context.scopeStore.get(cbinfo).callbackInfo;
      const view = dataView();
      const [countAt, valuesAt] = [argc >>> 0, argv >>> 0];
      if (valuesAt) {
        if (!countAt) return envObject.setLastError(1);
        const wanted = view.getUint32(countAt, true);
        const given = Math.min(wanted, info.args.length);
        for (let i = 0; i < given; i++) view.setUint32(valuesAt + i * 4, envObject.ensureHandleId(info.args[i]), true);
        // Handle 1 is undefined.
        for (let i = given; i < wanted; i++) view.setUint32(valuesAt + i * 4, 1, true);
      }
      if (countAt) view.setUint32(countAt, info.args.length, true);
      if (thisArg) view.setUint32(thisArg >>> 0, envObject.ensureHandleId(info.thiz), true);
      if (data) view.setUint32(data >>> 0, info.data, true);
      return envObject.clearLastError();
    },
    napi_create_uint32: resultOf((value) => context.addToCurrentScope(value >>> 0).id),
    // Handles 3 and 4 are false and true.
    napi_get_boolean: resultOf((value) => (value === 0 ? 3 : 4)),
  };
}

// The options of emnapi's instantiation, with the "quillet" imports of the module, given a
// function that tells the longest string the host makes (UTF-16 code units; asked once, when a
// long result is made) and one that gives the UTF-8 length of a string. emnapi's handle store
// holds the value a napi_value names.
function instantiateOptions(context, maxStringLength, utf8Length) {
  const encoder = new TextEncoder();
  const string = (value) => context.handleStore.get(value).value;
  let memory = null;
  // The module's stack pointer (a byte address), and its value where every call starts: no call
  // into the module nests in another, since the binding calls no JavaScript function and the
  // class reads every argument before its one native call.
  let stackPointer = null;
  let stackTop = 0;
  // A view of the whole memory, kept until growing the memory detaches its buffer.
  let bytes = new Uint8Array(0);
  const memoryBytes = () => (bytes.byteLength === 0 ? (bytes = new Uint8Array(memory.buffer)) : bytes);
  // Most texts an edit brings are short and ASCII: they are written a unit at a time through the
  // kept view, since encodeInto needs a view of its own for every call.
  const SHORT_TEXT = 64;
  const dataView = cachedDataView(() => memory);
  const quillet = {
    max_string_length: maxStringLength,
    // Addresses and sizes arrive as signed 32-bit numbers: past 2 GiB they read negative.
    write_utf8(value, at, capacity) {
      const text = string(value);
      const start = at >>> 0;
      if (text.length <= SHORT_TEXT && text.length <= capacity >>> 0) {
        const view = memoryBytes();
        let unit = 0;
        for (; unit < text.length; unit++) {
          const code = text.charCodeAt(unit);
          if (code >= 0x80) break;
          view[start + unit] = code;
        }
        if (unit === text.length) return unit;
      }
      return encoder.encodeInto(text, new Uint8Array(memory.buffer, start, capacity >>> 0)).written;
    },
    utf8_length: (value) => utf8Length(string(value)),
    string_units(value) {
      const text = string(value);
      return typeof text === 'string' ? text.length : -1;
    },
    // The zero of the kind for a value of another kind (which the class never passes), so that no
    // conversion runs the caller's code inside a call.
    number(value) {
      const number = context.handleStore.get(value)?.value;
      return typeof number === 'number' ? number : 0;
    },
    flag: (value) => context.handleStore.get(value)?.value === true,
    // 0 for anything but an external, which the module refuses as the native build's Node-API does.
    external(value) {
      const handle = context.handleStore.get(value);
      return handle?.isExternal() ? handle.data() : 0;
    },
    // The throw leaves the frames of the failed call behind, and with them the stack they took,
    // which would run out after some thousands of failures: the stack pointer goes back first.
    out_of_memory(bytes, instanceLost) {
      stackPointer.value = stackTop;
      const lost = instanceLost ? ', so this instance can no longer be used' : '';
      const error = new Error(`Out of memory: could not allocate ${bytes} bytes (WebAssembly memory holds at most 4 GiB)${lost}`);
      error.code = 'QUILLET_OUT_OF_MEMORY';
      throw error;
    },
  };
  return {
    context,
    asyncWorkPoolSize: 0,
    getMemory: (exports) => {
      stackPointer = exports.__stack_pointer;
      stackTop = stackPointer.value;
      return (memory = cachedBufferMemory(exports.memory));
    },
    overwriteImports: (imports) => ({
      ...imports,
      napi: { ...imports.napi, ...callImports(context, dataView), napi_create_string_utf8: createStringUtf8(context, () => memory, dataView) },
      quillet,
    }),
  };
}

module.exports = { instantiateOptions, mirrorExternalMemory };
