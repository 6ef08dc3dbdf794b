// `quillet/wasm` declares the entry's classes, and names its build.
import { ByteOffsets, Quillet, loaded } from 'quillet/wasm';
import { loaded as entryLoaded } from 'quillet';

const wasm: 'wasm' = loaded;
const text: string = new Quillet('é').append('!').toString();
const bytes: number = new ByteOffsets('é').of(1);
if (entryLoaded !== 'source build' && entryLoaded !== 'wasm' && !entryLoaded.startsWith('prebuild '))
  throw new Error('unreachable');
// @ts-expect-error the entry names only its three kinds of build
const other: typeof entryLoaded = 'native';

void [wasm, text, bytes, other];
