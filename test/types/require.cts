// The CommonJS entry through `require`.
import quillet = require('quillet');

const q: quillet.Quillet = new quillet.Quillet('abc').overwrite(0, 1, 'x', { contentOnly: false });
const text: string = q.toString();
const bytes: number = new quillet.ByteOffsets(text).of(text.length);
// @ts-expect-error generateMap gives no map
const map: string = q.generateMap();

void [bytes, map];
