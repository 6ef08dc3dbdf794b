// `quillet/utf16` declares its own class, by name and as default, and takes the entry's options.
import utf16, { Bundle, Quillet } from 'quillet/utf16';
import type {
  DecodedSourceMap,
  OverwriteOptions,
  QuilletError,
  QuilletErrorKind,
  SourceMap,
  SourceMapSegment,
} from 'quillet/utf16';

const keep: OverwriteOptions = { contentOnly: true };
const q: Quillet = new utf16.Quillet('café').overwrite(-1, 4, 'e', keep).appendLeft(0, '// ');
const units: number = q.length();
const original: string = q.original;
const map: string = new Quillet('é').toSourcemapString({ includeContent: true, hires: false });
const code: QuilletError['code'] = 'QUILLET_SURROGATE_SPLIT';
const kind: QuilletErrorKind | undefined = ({} as QuilletError).kind;
// @ts-expect-error no such kind
const unknown: QuilletErrorKind = 'Surrogate';
// @ts-expect-error original is read-only
q.original = 'x';
q.overwrite(0, 1, 'x').overwrite(1, 2, 'y', { storeName: true });
const object: SourceMap = q.generateMap({
  source: 'in.js',
  ignoreList: true,
  debugId: '85314830-023f-4cf1-a267-535f4e37bb17',
});
const decoded: DecodedSourceMap = q.generateDecodedMap();
const segment: SourceMapSegment | undefined = decoded.mappings[0]?.[0];
const json: string = object.toString();
// @ts-expect-error hires is a boolean or 'boundary'
q.generateMap({ hires: 'tokens' });
// @ts-expect-error storeName is a flag
q.overwrite(0, 1, 'x', { storeName: 'yes' });
// @ts-expect-error positions are numbers, as in the byte class
q.remove('0', 1);

void [units, original, map, code, kind, unknown, segment, json];

// Every edit, with positions or without, gives back the instance's own class.
class Named extends Quillet {
  readonly extra = 1;
}
const named: Named = new Named('ab').append('x').trim().remove(0, 1).appendLeft(1, 'y');
void named;

// A bundle takes the UTF-16 class's instances only.
const bundle = new Bundle({ separator: ';\n' })
  .addSource({ filename: 'a.js', content: new Quillet('a'), ignoreList: true })
  .prepend('// all\n');
const bundleMap: SourceMap = bundle.generateMap({ hires: 'boundary' });
// @ts-expect-error content is an instance of the class, not a string
bundle.addSource({ content: 'a' });
void bundleMap;
// clone gives the base class; indent takes a prefix, an empty options object or both, no exclude.
const copied: Bundle = bundle.clone().indent('  ').indent({}).indent();
const changed: boolean = copied.hasChanged();
// @ts-expect-error a bundle's indent takes no exclude
bundle.indent('  ', { exclude: [0, 1] });
// @ts-expect-error the prefix is a string
bundle.indent(2);
void changed;
