// Under `module` node16, where a CommonJS file may not require an ES module: every entry that
// `require` loads has CommonJS declarations.
import quillet = require('quillet');
import utf16 = require('quillet/utf16');
import wasm = require('quillet/wasm');
import { ByteOffsets } from 'quillet/wasm';

const text: string = new quillet.Quillet('é').append('!').toString();
const units: number = new utf16.Quillet('😀').length();
const built: 'wasm' = wasm.loaded;
const bytes: number = new ByteOffsets('é').of(1);
// @ts-expect-error generateMap gives no map
const map: string = new wasm.Quillet('a').generateMap();

void [text, units, built, bytes, map];
