import addon from './index.js';

export const { Quillet } = addon;
export default addon;
