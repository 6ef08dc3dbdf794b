'use strict';
// A batch of overwrites as lib/overwrite-batch.js packs it, read back: start, end, content and
// flags of each overwrite, for the tests to apply as the model's own edits.
function unpackedBatch([numbers, contents]) {
  const overwrites = [];
  let from = 0;
  for (let at = 0; at < numbers.length; at += 4) {
    const [start, end, length, flags] = numbers.subarray(at, at + 4);
    overwrites.push({ start, end, content: contents.slice(from, from + length), flags });
    from += length;
  }
  if (from !== contents.length) throw new Error(`the lengths cover ${from} of ${contents.length} code units`);
  return overwrites;
}

module.exports = { unpackedBatch };
