// `quillet/wasm` under Node.js: the WebAssembly build, whatever native build could load.
import loader from './node.cjs';
import byteOffsets from '../lib/byte-offsets.js';
import denoPermissions from '../lib/deno-permissions.js';
import composeMapsModule from '../lib/compose-maps.js';

const { defineComposeMaps } = composeMapsModule;

function instantiate() {
  try {
    return loader.instantiate();
  } catch (error) {
    throw denoPermissions.refusedByDeno(error) ? denoPermissions.wasmRefused(error) : error;
  }
}

const { exports } = instantiate();

export const { Quillet } = exports;
export const composeMaps = defineComposeMaps(exports);
export const { ByteOffsets } = byteOffsets;
export const loaded = 'wasm';
