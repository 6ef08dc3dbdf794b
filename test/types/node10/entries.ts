// Under `moduleResolution` node10, which reads no `exports`: every entry's declarations are found
// by file and folder name, as the paths above lead to the package's folder as node_modules would.
import { ByteOffsets, Quillet } from 'quillet';
import { Quillet as Utf16Quillet } from 'quillet/utf16';
import * as wasm from 'quillet/wasm';

const text: string = new Quillet('é').append('!').toString();
const bytes: number = new ByteOffsets(text).of(1);
const units: number = new Utf16Quillet('😀').length();
const built: 'wasm' = wasm.loaded;
const edited: string = new wasm.Quillet('a').prepend('b').toString();
// @ts-expect-error overwrite needs its options object
new wasm.Quillet('a').overwrite(0, 1, 'x');

void [bytes, units, built, edited];
