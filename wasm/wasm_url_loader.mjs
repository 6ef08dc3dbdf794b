// Where the browser entry fetches quillet.wasm, for bundlers that set none of the conditions under
// which package.json's `imports` gives wasm_url.mjs, and ship nothing for `new URL(...,
// import.meta.url)`: esbuild, whose `file` loader ships an imported file and gives its URL relative
// to the bundle. The `?url` suffix, which esbuild keeps in that URL but ignores in finding the
// file, is Vite's: its dev server pre-bundles the package with esbuild, which takes this module,
// and then answers the import with the file's URL.
import file from '../prebuilds/wasm32-wasi/quillet.wasm?url';

export default new URL(file, import.meta.url);
