// Type declarations of `quillet/wasm` as an ES module, which re-exports the CommonJS ones.
export * from './index.js';
