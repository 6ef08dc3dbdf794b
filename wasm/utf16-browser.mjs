// `quillet/utf16` for browsers and bundlers: the UTF-16 class over the WebAssembly build.
import { Utf16Bundle, Utf16Quillet, composeMaps } from './browser_instance.mjs';

export const Quillet = Utf16Quillet;
export const Bundle = Utf16Bundle;
export { composeMaps };
export default { Quillet, Bundle, composeMaps };
