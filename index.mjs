import addon from './index.js';

export const { Quillet, ByteOffsets } = addon;
export default addon;
