// Compiled by `npm run check:types`: the calls the binding accepts compile, and every line after
// `@ts-expect-error` is a call the binding refuses at run time.
import { ByteOffsets, Quillet, composeMaps } from 'quillet';
import type {
  ComposedSourceMap,
  OverwriteOptions,
  QuilletError,
  QuilletErrorCode,
  QuilletErrorKind,
  SourceMapOptions,
} from 'quillet';

const source = 'const answer = 42; // é';
const q: Quillet = new Quillet(source);

const chained: Quillet = q
  .append('\n')
  .prepend('// banner\n')
  .appendLeft(0, 'a')
  .appendRight(1, 'b')
  .prependLeft(2, 'c')
  .prependRight(3, 'd')
  .overwrite(6, 12, 'result', { contentOnly: false })
  .remove(-3, -1)
  .trim()
  .trim(null)
  .trimStart('[ \t]')
  .trimEnd(undefined)
  .trimLines();

const text: string = q.toString();
const bytes: number = q.length();
const blank: boolean = q.isEmpty();
const nothing: undefined = q.generateMap();
const options: SourceMapOptions = {
  file: 'out.js',
  source: 'in.js',
  sourceRoot: null,
  includeContent: true,
  hires: false,
};
const maps: string[] = [
  q.toSourcemapString(),
  q.toSourcemapString(null),
  q.toSourcemapString(undefined),
  q.toSourcemapString(options),
  q.toSourcemapUrl({ includeContent: false, hires: true }),
  q.generateDecodedMap({ includeContent: false, hires: false }),
];
const keep: OverwriteOptions = { contentOnly: true };
q.overwrite(0, 1, 'x', keep);

// An edit on a subclass keeps the subclass.
class Tracked extends Quillet {
  edits = 0;
}
const tracked: Tracked = new Tracked('abc').append('d');

const offsets = new ByteOffsets(source);
const start: number = offsets.of(6);
const back: number = offsets.index(start);

try {
  q.remove(5, 2);
} catch (error) {
  const code: QuilletErrorCode = (error as QuilletError).code;
  const message: string = (error as QuilletError).message;
  const kind: QuilletErrorKind | undefined = (error as QuilletError).kind;
  void [code, message, kind];
}

// @ts-expect-error the constructor needs `new`
Quillet('abc');
// @ts-expect-error the text must be a string
new Quillet(42);
// @ts-expect-error the text is required
new Quillet();
// @ts-expect-error indices are numbers, never strings
q.appendLeft('1', 'x');
// @ts-expect-error content must be a string
q.prependRight(1, 2);
// @ts-expect-error content is required
q.appendRight(1);
// @ts-expect-error append takes a string
q.append(1);
// @ts-expect-error overwrite needs its options object
q.overwrite(0, 1, 'x');
// @ts-expect-error overwrite's options need contentOnly
q.overwrite(0, 1, 'x', {});
// @ts-expect-error contentOnly is a boolean, not a number
q.overwrite(0, 1, 'x', { contentOnly: 1 });
// @ts-expect-error overwrite's options may not be null
q.overwrite(0, 1, 'x', null);
// @ts-expect-error positions are numbers
q.remove('0', 1);
// @ts-expect-error remove needs both positions
q.remove(0);
// @ts-expect-error a map options object needs includeContent
q.toSourcemapString({ hires: true });
// @ts-expect-error a map options object needs hires
q.toSourcemapUrl({ includeContent: true });
// @ts-expect-error an empty options object fails on includeContent
q.generateDecodedMap({});
// @ts-expect-error file is a string
q.toSourcemapString({ file: 1, includeContent: true, hires: true });
// @ts-expect-error flags are booleans
q.toSourcemapString({ includeContent: 'yes', hires: true });
// @ts-expect-error a trim pattern is a string, not a RegExp
q.trim(/\s/);
// @ts-expect-error a trim pattern is not a number
q.trimStart(1);
// @ts-expect-error generateMap gives no map
const map: string = q.generateMap();
// @ts-expect-error length is a method, not a number
const size: number = q.length;
// @ts-expect-error ByteOffsets takes the string
new ByteOffsets(new Uint8Array(3));
// @ts-expect-error of takes a number
offsets.of('1');

void [chained, text, bytes, blank, nothing, maps, tracked, back, map, size];

// composeMaps: texts, map objects and decoded maps, newest first.
const composed: ComposedSourceMap = composeMaps([
  q.toSourcemapString({ includeContent: false, hires: true }),
  { version: 3, sources: ['a.ts'], names: [], mappings: [[[0, 0, 0, 0]]] },
]);
const composedJson: string = composed.toString();
const composedUrl: string = composed.toUrl();
const composedSources: string[] = composed.sources;
// @ts-expect-error the maps come in an array
composeMaps(q.toSourcemapString());
// @ts-expect-error a map is a text or an object, not a number
composeMaps([3]);

void [composedJson, composedUrl, composedSources];
