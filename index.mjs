import addon from './index.js';

export const { Quillet, loaded } = addon;
export default addon;
