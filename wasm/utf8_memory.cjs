'use strict';
// UTF-8 texts written into and read out of the WebAssembly module's memory, for its imports
// (instantiate_options.cjs) and its direct calls (direct_calls.cjs). Addresses and sizes are in
// bytes.
const { DECODED_AT_ONCE, decodeInPieces } = require('./emnapi_patches.cjs');

// Most texts an edit brings are short and ASCII: they are written a unit at a time through the
// kept view, since encodeInto needs a view of its own for every call.
const SHORT_TEXT = 64;

// Over the memory whose current buffer `buffer()` gives.
function utf8Memory(buffer) {
  const encoder = new TextEncoder();
  // It keeps a leading U+FEFF, which a decoder built with the default drops.
  const decoder = new TextDecoder('utf-8', { ignoreBOM: true });
  // A view of the whole memory, kept until growing the memory detaches its buffer.
  let bytes = new Uint8Array(0);
  const memoryBytes = () => (bytes.byteLength === 0 ? (bytes = new Uint8Array(buffer())) : bytes);
  return {
    memoryBytes,
    // Writes `text` at `start`, up to `capacity` bytes, and returns the bytes written. A
    // surrogate that is not half of a pair becomes U+FFFD, as V8 writes it.
    write(text, start, capacity) {
      if (text.length <= SHORT_TEXT && text.length <= capacity) {
        const view = memoryBytes();
        let unit = 0;
        for (; unit < text.length; unit++) {
          const code = text.charCodeAt(unit);
          if (code >= 0x80) break;
          view[start + unit] = code;
        }
        if (unit === text.length) return unit;
      }
      return encoder.encodeInto(text, memoryBytes().subarray(start, start + capacity)).written;
    },
    // The string of the `length` bytes at `start`, which are valid UTF-8.
    read(start, length) {
      if (length === 0) return '';
      const text = memoryBytes().subarray(start, start + length);
      return length > DECODED_AT_ONCE ? decodeInPieces(decoder, text) : decoder.decode(text);
    },
  };
}

module.exports = { utf8Memory };
