import utf16 from './utf16.js';

export const { Quillet, Bundle, composeMaps } = utf16;
export default utf16;
