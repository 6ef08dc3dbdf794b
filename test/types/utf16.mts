// `quillet/utf16` declares its own class, by name and as default, and takes the entry's options.
import utf16, { Quillet } from 'quillet/utf16';
import type { OverwriteOptions, QuilletError, QuilletErrorKind } from 'quillet/utf16';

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
// @ts-expect-error overwrite needs its options object
q.overwrite(0, 1, 'x');
// @ts-expect-error positions are numbers, as in the byte class
q.remove('0', 1);

void [units, original, map, code, kind, unknown];

// Every edit, with positions or without, gives back the instance's own class.
class Named extends Quillet {
  readonly extra = 1;
}
const named: Named = new Named('ab').append('x').trim().remove(0, 1).appendLeft(1, 'y');
void named;
