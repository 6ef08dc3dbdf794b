// The classes for browsers and bundlers, of `quillet` (browser.mjs) and `quillet/utf16`
// (utf16-browser.mjs), over one instance of the WebAssembly build, fetched from the URL that the
// bundler gives the file it ships (`#wasm-url`: a module for each kind of bundler, which
// package.json's `imports` chooses by its conditions) and set up before the first import
// resolves. emnapi gives it Node-API, and @tybys/wasm-util's WASI the few system calls its C
// library imports; it runs on one thread, so the page needs no cross-origin isolation.
import {
  ByteOffsets,
  WASI,
  createContext,
  defineComposeMaps,
  defineQuillet,
  defineUtf16Bundle,
  defineUtf16Quillet,
  directFunctions,
  getExternalValue,
  instantiateNapiModule,
  instantiateOptions,
  isExternal,
  mirrorExternalMemory,
} from '../prebuilds/wasm32-wasi/browser-runtime.mjs';
import wasmUrl from '#wasm-url';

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

// The Error for a module that could not be had from `url`, for the reason given: most often a
// bundler that did not ship the file, whose dev server then answers with its HTML page.
function noModule(url, reason, cause) {
  const error = new Error(
    `Quillet could not load its WebAssembly module from ${url}: ${reason}. The bundler must ship the package's ` +
      "prebuilds/wasm32-wasi/quillet.wasm and serve it there (docs/runtimes.md in the package): Vite's dev server " +
      "with `optimizeDeps: { exclude: ['quillet'] }`, esbuild with `loader: { '.wasm': 'file' }`, Rollup with " +
      '`importMetaAssets()` of @web/rollup-plugin-import-meta-assets',
    { cause },
  );
  error.code = 'QUILLET_NO_BINARY';
  return error;
}

// The bytes of the module at `url`; a WebAssembly module starts with "\0asm".
async function fetchModule(url) {
  let response;
  try {
    response = await fetch(url);
  } catch (error) {
    throw noModule(url, `the request failed (${error.message})`, error);
  }
  if (!response.ok) throw noModule(url, `the server answered HTTP ${response.status}`);
  const bytes = await response.arrayBuffer();
  const magic = new Uint8Array(bytes, 0, Math.min(4, bytes.byteLength));
  if (String.fromCharCode(...magic) !== '\0asm') {
    throw noModule(
      url,
      `the server answered with ${response.headers.get('content-type') || 'a file of no type'}, not a WebAssembly module`,
    );
  }
  return bytes;
}

const { instance, napiModule } = await instantiateNapiModule(await fetchModule(wasmUrl), {
  ...instantiateOptions(
    createContext({ onExternalMemoryChange: mirrorExternalMemory() }),
    probeMaxStringLength,
    utf8Length,
  ),
  wasi: new WASI({ version: 'preview1' }),
});

const native = directFunctions(napiModule.exports, instance.exports, { getExternalValue, isExternal }, utf8Length);

export const Quillet = defineQuillet(native.bytes);
export const Utf16Quillet = defineUtf16Quillet(native.utf16);
export const Utf16Bundle = defineUtf16Bundle(native.utf16, Utf16Quillet);
export const composeMaps = defineComposeMaps(napiModule.exports);
export { ByteOffsets };
