// `quillet/utf16` for browsers and bundlers: the UTF-16 class over the WebAssembly build.
import { Quillet as ByteQuillet } from './browser.mjs';
// CommonJS, which bundlers turn into ES modules.
import { utf16Class } from '../lib/utf16.js';

export const Quillet = utf16Class(ByteQuillet);
export default { Quillet };
