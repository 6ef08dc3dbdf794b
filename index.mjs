import addon from './index.js';

export const { Quillet, ByteOffsets, loaded } = addon;
export default addon;
