'use strict';
// Construction per byte as the original grows from 1 MB to 100 MB: the cost of reading the text
// out of the host and building the object must stay linear (goal: within 1.3 times the 1 MB
// figure per byte at every size). Two texts: ASCII source code, which the host holds one byte a
// character, and the same with a CJK comment in every line, which it holds in UTF-16.
const { Quillet } = require('..');
const { large } = require('./fixtures');
const { measure } = require('./harness');

const MB = 1e6;
const SIZES = [1, 10, 17, 34, 100];

// `source` repeated and cut to `bytes` UTF-16 code units, flattened so that no run pays for it.
function sized(source, units) {
  const text = source.repeat(Math.ceil(units / source.length)).slice(0, units);
  return JSON.parse(JSON.stringify(text));
}

async function main() {
  const { text } = large();
  const texts = {
    ascii: text,
    cjk: text.replaceAll('\n', ' // 注释\n'),
  };
  console.log('\n## Construction per byte of the original, 1 MB to 100 MB');
  const rows = [];
  for (const [kind, source] of Object.entries(texts)) {
    const made = SIZES.map((size) => ({ size, text: sized(source, size * MB) }));
    const { median } = await measure(
      `new Quillet(text) of ${kind} text`,
      made.map(({ size, text: original }) => ({
        name: `${kind} ${size} MB`,
        run: () => new Quillet(original).length(),
      })),
      { time: 500 },
    );
    const bytesOf = (original) => Buffer.byteLength(original);
    const perByte = made.map(
      ({ size, text: original }) => (median.get(`${kind} ${size} MB`) * 1e6) / bytesOf(original),
    );
    made.forEach(({ size }, i) =>
      rows.push(
        `| ${kind} | ${size} | ${perByte[i].toFixed(2)} | ${(perByte[i] / perByte[0]).toFixed(2)}${perByte[i] / perByte[0] <= 1.3 ? '' : ' (over 1.3)'} |`,
      ),
    );
  }
  console.log('\n### Per byte against 1 MB (goal: within 1.3 times)\n');
  console.log('| text | million UTF-16 code units | ns per byte | against 1 MB |');
  console.log('|---|---:|---:|---:|');
  console.log(rows.join('\n'));
}

main();
