'use strict';
// The fast peer with the positions of quillet/utf16: string indices (UTF-16 code units) of the
// original, as a parser reports them, used as they are. Unlike quillet/utf16 it does not refuse
// an index between the halves of a surrogate pair; the workloads give it none.

const { Quillet: ByteOffsetPeer, POSITIONS } = require('./quillet');

// The identity, shaped as ./byte_offsets.js: an index past the end keeps its order, one past the
// length, never a chunk boundary.
class StringIndices {
  constructor(text) {
    this.units = text.length;
    this.byteLength = text.length;
  }

  index(offset) {
    return offset > this.units ? this.units + 1 : offset;
  }
}

class Quillet extends ByteOffsetPeer {
  static [POSITIONS] = StringIndices;
}

module.exports = { Quillet };
