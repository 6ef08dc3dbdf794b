'use strict';
// Loads the WebAssembly build synchronously under Node.js: emnapi gives it Node-API, and
// @tybys/wasm-util's WASI the few system calls its C library imports (none of them reaches a
// file: no folder is opened to it). Node's own node:wasi is not used, since Node.js 20 prints an
// experimental warning for it in every process that loads the module.
const fs = require('node:fs');
const path = require('node:path');
const { constants } = require('node:buffer');
const { emnapiContext } = require('./emnapi_patches.cjs');
const { instantiateOptions, mirrorExternalMemory } = require('./instantiate_options.cjs');
const { defineQuillet } = require('../lib/quillet.js');
const { defineUtf16Quillet } = require('../lib/utf16.js');
const { directFunctions } = require('./direct_calls.cjs');
const { defineUtf16Bundle } = require('../lib/bundle.js');

// emnapi and its WASI, bundled beside the build when it is made, and one context for every
// instance (emnapi's handles and the memory reported are the process's); loaded at the first
// instantiation, so that this file can be required, for WASM_PATH, where the build is not made.
let runtime;
let context;

// The UTF-8 length of a string in bytes, a lone surrogate three.
const utf8Length = (text) => Buffer.byteLength(text, 'utf8');

const WASM_PATH = path.join(__dirname, '..', 'prebuilds', 'wasm32-wasi', 'quillet.wasm');

// A fresh instance of the module at `wasmPath`, with memory of its own and a class of its own
// over its native functions: its objects never mix with another instance's. Returns the
// package's exports of it ({ Quillet, Utf16Quillet, Utf16Bundle } and the module functions, as the
// native addon's), its memory and the native functions the classes call. An instance that leaves
// out any of the patches of emnapi (`without`, their names: the tests') has a context of its own.
function instantiate(wasmPath = WASM_PATH, without = []) {
  runtime ??= require('../prebuilds/wasm32-wasi/emnapi-runtime.cjs');
  const newContext = () => emnapiContext(runtime, { onExternalMemoryChange: mirrorExternalMemory() }, without);
  const instanceContext = without.length > 0 ? newContext() : (context ??= newContext());
  const options = {
    ...instantiateOptions(instanceContext, () => constants.MAX_STRING_LENGTH, utf8Length, without),
    wasi: new runtime.WASI({ version: 'preview1' }),
  };
  const { instance, napiModule } = runtime.instantiateNapiModuleSync(fs.readFileSync(wasmPath), options);
  const native = directFunctions(napiModule.exports, instance.exports, runtime, utf8Length);
  const { composeMaps, sourceMapUrl } = napiModule.exports;
  const Utf16Quillet = defineUtf16Quillet(native.utf16);
  const Utf16Bundle = defineUtf16Bundle(native.utf16, Utf16Quillet);
  const exports = { Quillet: defineQuillet(native.bytes), Utf16Quillet, Utf16Bundle, composeMaps, sourceMapUrl };
  return { exports, memory: instance.exports.memory, functions: napiModule.exports };
}

module.exports = { WASM_PATH, instantiate };
