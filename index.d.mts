// Type declarations of the ES module entry, which re-exports the CommonJS one.
import * as quillet from './index.js';

export * from './index.js';
export default quillet;
