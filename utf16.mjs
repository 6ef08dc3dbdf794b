import utf16 from './utf16.js';

export const { Quillet } = utf16;
export default utf16;
