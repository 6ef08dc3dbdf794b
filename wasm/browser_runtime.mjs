// What the browser entries take from CommonJS: emnapi and its WASI, the classes and the shared
// instantiation options. scripts/build-wasm-runtime.js bundles this file into
// prebuilds/wasm32-wasi/browser-runtime.mjs, one ES module with a single copy of each, so that
// what loads the entries' imports as they are (Vite's dev server for a package it does not
// pre-bundle, a browser) finds no CommonJS.
import * as runtime from './emnapi_runtime.cjs';
import { emnapiContext } from './emnapi_patches.cjs';

export { getExternalValue, instantiateNapiModule, isExternal, WASI } from './emnapi_runtime.cjs';
export { directFunctions } from './direct_calls.cjs';
export { ByteOffsets } from '../lib/byte-offsets.js';
export { defineQuillet } from '../lib/quillet.js';
export { defineComposeMaps } from '../lib/compose-maps.js';
export { defineUtf16Quillet } from '../lib/utf16.js';
export { defineUtf16Bundle } from '../lib/bundle.js';
export { instantiateOptions, mirrorExternalMemory } from './instantiate_options.cjs';

// emnapi's context for the module's instances, the bundled versions checked first.
export const createContext = (options) => emnapiContext(runtime, options);
