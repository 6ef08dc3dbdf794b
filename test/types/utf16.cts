// `quillet/utf16` through `require`.
import utf16 = require('quillet/utf16');

const q: utf16.Quillet = new utf16.Quillet('😀!').remove(0, 2);
const text: string = q.toString();
const map: utf16.SourceMap = q.generateMap({ source: 'in.js', hires: 'boundary' });
const url: string = map.toUrl();
// @ts-expect-error a map is an object, not its JSON
const json: string = q.generateMap();

void [text, map, url, json];
