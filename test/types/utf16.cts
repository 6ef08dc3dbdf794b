// `quillet/utf16` through `require`.
import utf16 = require('quillet/utf16');

const q: utf16.Quillet = new utf16.Quillet('😀!').remove(0, 2);
const text: string = q.toString();
const map: utf16.SourceMap = q.generateMap({ source: 'in.js', hires: 'boundary' });
const url: string = map.toUrl();
// @ts-expect-error a map is an object, not its JSON
const json: string = q.generateMap();

void [text, map, url, json];

// The entry's composeMaps, the same function.
const composedMap: string = utf16.composeMaps([q.toSourcemapString()]).toString();
void composedMap;
const throughInput: string = q.toSourcemapString({ includeContent: false, hires: true, inputMap: '{"version":3,"sources":["a.ts"],"mappings":""}' });
// @ts-expect-error an input map is a text or an object
q.toSourcemapUrl({ includeContent: false, hires: true, inputMap: 3 });
void throughInput;

const copy: utf16.Quillet = q.clone().move(0, 1, 2).indent().indent('  ', { exclude: [0, 1] }).indent({ exclude: [[0, 1], [1, 2]] });
const edited: utf16.Quillet = copy.replace('!', '?').replace(/(!)/g, (match: string, bang: string) => bang + match).replaceAll(/!/g, '$&$&');
const changed: boolean = edited.hasChanged();
const part: string = edited.slice() + edited.slice(1) + edited.slice(0, -1);
// @ts-expect-error a pattern is a string or a RegExp
copy.replace(1, '');
// @ts-expect-error an excluded range is a pair
copy.indent('  ', { exclude: [0] });

void [changed, part];
