// Where the browser entry fetches quillet.wasm: the file that `new URL(..., import.meta.url)`
// names, which webpack, Vite's build and Rollup's @web/rollup-plugin-import-meta-assets ship as an
// asset, putting the asset's URL in its place.
export default new URL('../prebuilds/wasm32-wasi/quillet.wasm', import.meta.url);
