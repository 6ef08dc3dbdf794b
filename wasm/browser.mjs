// The package for browsers and bundlers: the WebAssembly build, fetched from beside this file
// (bundlers see the `new URL(..., import.meta.url)` and ship the file as an asset) and set up
// before the first import resolves. emnapi gives it Node-API, and @tybys/wasm-util's WASI the few
// system calls its C library imports; it runs on one thread, so the page needs no cross-origin
// isolation.
import { instantiateNapiModule } from '@emnapi/core';
import { createContext } from '@emnapi/runtime';
import { WASI } from '@tybys/wasm-util';
// CommonJS, which bundlers turn into an ES module.
import { ByteOffsets } from '../lib/byte-offsets.js';

const wasmUrl = new URL('../prebuilds/wasm32-wasi/quillet.wasm', import.meta.url);

// Engines differ in the longest string they make (UTF-16 code units) and none tells it. Past it,
// building a string throws a RangeError before any character is copied; a two-character string
// keeps every engine from flattening the repeated one (a one-character repeat is a flat string in
// JavaScriptCore), so each probe is cheap.
function probeMaxStringLength() {
  let fits = 2 ** 20;
  let fails = 2 ** 32;
  while (fails - fits > 2) {
    const middle = Math.floor((fits + fails) / 4) * 2;
    try {
      if ('ab'.repeat(middle / 2).length !== middle) throw new RangeError();
      fits = middle;
    } catch {
      fails = middle;
    }
  }
  // An odd limit is met by one more unit than the even probes reach.
  try {
    return ('ab'.repeat(fits / 2) + 'a').length;
  } catch {
    return fits;
  }
}

// The UTF-8 length of a string, as TextEncoder writes it: a lone surrogate takes three bytes.
function utf8Length(text) {
  let length = text.length;
  for (let i = 0; i < text.length; i++) {
    const unit = text.charCodeAt(i);
    if (unit < 0x80) continue;
    if (unit < 0x800) length += 1;
    else if (unit >= 0xd800 && unit <= 0xdbff && i + 1 < text.length && (text.charCodeAt(i + 1) & 0xfc00) === 0xdc00) {
      length += 2;
      i += 1;
    } else length += 2;
  }
  return length;
}

// ----- Kept the same in node.cjs -----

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
// so its pages are never touched and it takes address space only.
const MIRROR_STEP = 64 * 2 ** 20;

function mirrorExternalMemory() {
  let mirror = null;
  return (total) => {
    const size = Math.floor(Number(total) / MIRROR_STEP) * MIRROR_STEP;
    if (size !== (mirror?.byteLength ?? 0)) mirror = size > 0 ? new ArrayBuffer(size) : null;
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
  const quillet = {
    max_string_length: maxStringLength,
    // Addresses and sizes arrive as signed 32-bit numbers: past 2 GiB they read negative.
    write_utf8: (value, at, capacity) => encoder.encodeInto(string(value), new Uint8Array(memory.buffer, at >>> 0, capacity >>> 0)).written,
    utf8_length: (value) => utf8Length(string(value)),
    out_of_memory(bytes) {
      const error = new Error(
        `Out of memory: could not allocate ${bytes} bytes (WebAssembly memory holds at most 4 GiB), so the objects of this module can no longer be used`,
      );
      error.code = 'QUILLET_OUT_OF_MEMORY';
      throw error;
    },
  };
  return {
    context,
    wasi: new WASI({ version: 'preview1' }),
    asyncWorkPoolSize: 0,
    getMemory: (exports) => (memory = cachedBufferMemory(exports.memory)),
    overwriteImports: (imports) => ({ ...imports, quillet }),
  };
}

// -----

const response = await fetch(wasmUrl);
if (!response.ok) throw new Error(`Quillet could not fetch ${wasmUrl}: HTTP ${response.status}`);
const { napiModule } = await instantiateNapiModule(
  await response.arrayBuffer(),
  instantiateOptions(createContext({ onExternalMemoryChange: mirrorExternalMemory() }), probeMaxStringLength, utf8Length),
);

export const { Quillet } = napiModule.exports;
export { ByteOffsets };
export const loaded = 'wasm';
