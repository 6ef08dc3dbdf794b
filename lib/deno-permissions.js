'use strict';
// What Deno must be granted for each build to load. Deno refuses each access its flags do not
// grant in an error named NotCapable (PermissionDenied before Deno 2) and names only the first
// flag it lacks: a user who adds that one then meets the next. These name them all at once.

function refusedByDeno(error) {
  return error?.name === 'NotCapable' || error?.name === 'PermissionDenied';
}

// The flags that let the builds tried load: `native` and `wasm` tell which were. A native addon
// needs its platform package's package.json read and the addon loaded through FFI; the
// WebAssembly build needs quillet.wasm read and NODE_ENV, which emnapi reads when it is set up.
function denoFlags({ native, wasm }) {
  const runs = [
    native && '--allow-read --allow-ffi for the native addon',
    wasm && '--allow-read --allow-env for the WebAssembly build',
  ];
  return `run again with ${runs.filter(Boolean).join(', or ')}`;
}

// The Error with code QUILLET_NO_BINARY for the WebAssembly build, loaded alone, that Deno
// refused with `error`.
function wasmRefused(error) {
  const message = `Quillet's WebAssembly build cannot load: ${error.message.split('\n')[0]}\nDeno refused what it needs: ${denoFlags({ wasm: true })}`;
  return Object.assign(new Error(message, { cause: error }), { code: 'QUILLET_NO_BINARY' });
}

module.exports = { refusedByDeno, denoFlags, wasmRefused };
