'use strict';
// Loads the WebAssembly build synchronously under Node.js: emnapi gives it Node-API, and
// @tybys/wasm-util's WASI the few system calls its C library imports (none of them reaches a
// file: no folder is opened to it). Node's own node:wasi is not used, since Node.js 20 prints an
// experimental warning for it in every process that loads the module.
const fs = require('node:fs');
const path = require('node:path');
const { constants } = require('node:buffer');
const { instantiateNapiModuleSync } = require('@emnapi/core');
const { createContext } = require('@emnapi/runtime');
const { WASI } = require('@tybys/wasm-util');

// ----- Kept the same in browser.mjs -----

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

// One context for every instance: emnapi's handles and the memory reported are the process's.
const context = createContext({ onExternalMemoryChange: mirrorExternalMemory() });

const WASM_PATH = path.join(__dirname, '..', 'prebuilds', 'wasm32-wasi', 'quillet.wasm');

// A fresh instance of the module at `wasmPath`, with memory of its own: its objects never mix
// with another instance's. Returns the module's exports ({ Quillet }) and its memory.
function instantiate(wasmPath = WASM_PATH) {
  const options = instantiateOptions(context, () => constants.MAX_STRING_LENGTH, (text) => Buffer.byteLength(text, 'utf8'));
  const { instance, napiModule } = instantiateNapiModuleSync(fs.readFileSync(wasmPath), options);
  return { exports: napiModule.exports, memory: instance.exports.memory };
}

module.exports = { WASM_PATH, instantiate };
