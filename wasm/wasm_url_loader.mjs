// Where the browser entry fetches quillet.wasm, for bundlers that load an imported file by the
// loader of its extension, which ships the file and gives its URL relative to the bundle:
// esbuild's `file` loader. They set none of the conditions under which package.json's `imports`
// gives wasm_url.mjs instead, and ship nothing for `new URL(..., import.meta.url)`.
import file from '../prebuilds/wasm32-wasi/quillet.wasm?url';

export default new URL(file, import.meta.url);
