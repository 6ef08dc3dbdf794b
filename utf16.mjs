import utf16 from './utf16.js';

export const { Quillet, Bundle } = utf16;
export default utf16;
