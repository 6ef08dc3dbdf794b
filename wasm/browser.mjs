// The package for browsers and bundlers: the WebAssembly build, fetched from beside this file
// (bundlers see the `new URL(..., import.meta.url)` and ship the file as an asset) and set up
// before the first import resolves. emnapi gives it Node-API, and @tybys/wasm-util's WASI the few
// system calls its C library imports; it runs on one thread, so the page needs no cross-origin
// isolation.
// CommonJS, which bundlers turn into ES modules: emnapi and the WASI bundled beside the build,
// the helpers and the shared instantiation options.
import emnapiRuntime from '../prebuilds/wasm32-wasi/emnapi-runtime.cjs';
import { ByteOffsets } from '../lib/byte-offsets.js';
import { defineQuillet } from '../lib/quillet.js';
import { instantiateOptions, mirrorExternalMemory } from './instantiate_options.cjs';

const { instantiateNapiModule, createContext, WASI } = emnapiRuntime;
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

const response = await fetch(wasmUrl);
if (!response.ok) throw new Error(`Quillet could not fetch ${wasmUrl}: HTTP ${response.status}`);
const { napiModule } = await instantiateNapiModule(
  await response.arrayBuffer(),
  {
    ...instantiateOptions(createContext({ onExternalMemoryChange: mirrorExternalMemory() }), probeMaxStringLength, utf8Length),
    wasi: new WASI({ version: 'preview1' }),
  },
);

export const Quillet = defineQuillet(napiModule.exports);
export { ByteOffsets };
export const loaded = 'wasm';
