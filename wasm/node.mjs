// `quillet/wasm` under Node.js: the WebAssembly build, whatever native build could load.
import loader from './node.cjs';
import byteOffsets from '../lib/byte-offsets.js';

export const { Quillet } = loader.instantiate().exports;
export const { ByteOffsets } = byteOffsets;
export const loaded = 'wasm';
