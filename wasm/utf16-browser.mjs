// `quillet/utf16` for browsers and bundlers: the UTF-16 class over the WebAssembly build.
import { Quillet as ByteQuillet, composeMaps } from './browser.mjs';
import { utf16Class } from '../prebuilds/wasm32-wasi/browser-runtime.mjs';

export const Quillet = utf16Class(ByteQuillet);
export { composeMaps };
export default { Quillet, composeMaps };
