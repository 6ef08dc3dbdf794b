import addon from './index.js';

export const { Quillet, ByteOffsets, composeMaps, loaded } = addon;
export default addon;
