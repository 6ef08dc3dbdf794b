// The package for browsers and bundlers: the classes over the WebAssembly build
// (browser_instance.mjs).
export { ByteOffsets, Quillet } from './browser_instance.mjs';
export const loaded = 'wasm';
