// `quillet/utf16` for browsers and bundlers: the UTF-16 class over the WebAssembly build.
import { Utf16Quillet, composeMaps } from './browser_instance.mjs';

export const Quillet = Utf16Quillet;
export { composeMaps };
export default { Quillet, composeMaps };
