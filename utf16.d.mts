// Type declarations of the ES module entry of `quillet/utf16`, which re-exports the CommonJS one.
import * as utf16 from './utf16.js';

export * from './utf16.js';
export default utf16;
