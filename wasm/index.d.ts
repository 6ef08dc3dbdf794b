// Type declarations of `quillet/wasm` (CommonJS, as `require` gives it): the package entry's
// classes, from the WebAssembly build.
export * from '../index.js';
export declare const loaded: 'wasm';
