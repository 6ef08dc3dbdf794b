// The ES module entry declares the same classes as the CommonJS one, by name and as default.
import quillet, { ByteOffsets, Quillet } from 'quillet';
import type { SourceMapOptions } from 'quillet';

const q: Quillet = new quillet.Quillet('abc').append('d');
const options: SourceMapOptions = { includeContent: true, hires: true };
const map: string = new Quillet('x').toSourcemapString(options);
const bytes: number = new quillet.ByteOffsets('é').of(1) + new ByteOffsets('a').index(1);
// @ts-expect-error overwrite needs its options object
q.overwrite(0, 1, 'x');

void [map, bytes];
