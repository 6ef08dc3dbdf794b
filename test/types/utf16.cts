// `quillet/utf16` through `require`.
import utf16 = require('quillet/utf16');

const q: utf16.Quillet = new utf16.Quillet('😀!').remove(0, 2);
const text: string = q.toString();
// @ts-expect-error generateMap gives no map
const map: string = q.generateMap();

void [text, map];

// The entry's composeMaps, the same function.
const composedMap: string = utf16.composeMaps([q.toSourcemapString()]).toString();
void composedMap;
const throughInput: string = q.toSourcemapString({ includeContent: false, hires: true, inputMap: '{"version":3,"sources":["a.ts"],"mappings":""}' });
// @ts-expect-error an input map is a text or an object
q.toSourcemapUrl({ includeContent: false, hires: true, inputMap: 3 });
void throughInput;
