'use strict';
// The class of `quillet/utf16`: the byte-offset class with every position a UTF-16 index into
// the original string, as parsers report them and string methods count, and `length()` counted
// in UTF-16 code units. Each instance holds one byte-offset instance and
// converts positions on the way in; texts, maps and errors are that instance's.
//
// Positions follow the byte class's reading of numbers, in UTF-16 code units: the inserts' index
// is read as an unsigned 32-bit integer (an index past the end goes to the edge of the output),
// the positions of `overwrite` and `remove` as integers, a negative one counting back once from
// the original's length. A position between the two halves of a surrogate pair is refused with
// the byte class's error for an offset inside a character, in words that name the pair.

const { ByteOffsets } = require('./byte-offsets.js');
const { refuseCloning } = require('./quillet.js');

const NON_ASCII = /[^\x00-\x7f]/;
const INSIDE_CHARACTER = '[quillet] Quillet Out of Range Error, index is inside a multi-byte character';
const INSIDE_PAIR = '[quillet] Quillet Out of Range Error, index is inside a surrogate pair';
// Byte offsets past the end of any original the byte class holds (its offsets are 32-bit, and
// 2^32 - 1 bytes of UTF-8 take more code units than a V8 string has): an insert there goes past
// the end, as its index does, and an overwrite or removal there fails as out of range.
const PAST_INSERTS = 0xffffffff;
const OUT_OF_RANGE = Number.MAX_SAFE_INTEGER;
// A receiver that is none of the byte class's instances, whose members refuse it with their own
// errors.
const FOREIGN = Object.freeze({});
// The length of the edited text is not known: an overwrite, a removal or a trim took away text
// whose UTF-16 length the byte class does not tell.
const UNKNOWN = -1;

// The Error of the byte class for an offset inside a character, told of the pair instead: the
// byte offset handed over falls inside a character only where the index split a pair.
function translated(error) {
  if (error?.code !== 'GenericFailure' || error.message !== INSIDE_CHARACTER) return error;
  const refused = new Error(INSIDE_PAIR);
  refused.code = 'GenericFailure';
  return refused;
}

function utf16Class(ByteQuillet) {
  let innerOf;
  let insert;
  let trim;

  class Instance {
    #inner;
    // The original's length in UTF-16 code units.
    #length;
    // The original, kept only where it is not ASCII, for its table of non-ASCII characters, made
    // on the first position that needs it.
    #text;
    #offsets;
    #asciiOriginal;
    // Whether the edited text is ASCII, its byte length then being its length in UTF-16 code
    // units. Once false it stays false.
    #ascii;
    // The edited text's length in UTF-16 code units, or UNKNOWN; kept only while #ascii is false.
    #units;

    constructor(text) {
      this.#inner = new ByteQuillet(text);
      this.#length = text.length;
      // One byte a code unit is ASCII: every other character takes more bytes than units.
      this.#asciiOriginal = this.#inner.length() === text.length;
      if (!this.#asciiOriginal) this.#text = text;
      this.#ascii = this.#asciiOriginal;
      this.#units = text.length;
      // A clone would carry none of the private fields, only an empty object every member refuses.
      refuseCloning(this);
    }

    static {
      // Reading the private field is the receiver check: it throws for anything this class did
      // not construct, primitives included.
      innerOf = (self, name) => {
        try {
          return self.#inner;
        } catch {
          return ByteQuillet.prototype[name].call(FOREIGN);
        }
      };
      // The positional insert `name` of the byte class at UTF-16 index `index`.
      insert = (self, name, index, content) => {
        const inner = innerOf(self, name);
        try {
          inner[name](self.#insertIndex(index), content);
        } catch (error) {
          throw translated(error);
        }
        self.#added(content);
        return self;
      };
      // The trim `name` of the byte class, with its pattern if it takes one.
      trim = (self, name, pattern) => {
        innerOf(self, name)[name](pattern);
        self.#cut();
        return self;
      };
    }

    // The byte offset of UTF-16 index `index`, 0 to the original's length. An index inside a
    // surrogate pair gives the offset one byte into the pair's character, which the byte class
    // refuses after reading its other arguments, as it refuses any offset inside a character.
    #byteOffset(index) {
      if (this.#asciiOriginal) return index;
      this.#offsets ??= new ByteOffsets(this.#text);
      try {
        return this.#offsets.of(index);
      } catch {
        return this.#offsets.of(index - 1) + 1;
      }
    }

    // An insert's index: a number is read as the byte class reads it, modulo 2^32; anything
    // else is handed over for the byte class to refuse.
    #insertIndex(index) {
      if (typeof index !== 'number') return index;
      const unsigned = index >>> 0;
      return unsigned > this.#length ? PAST_INSERTS : this.#byteOffset(unsigned);
    }

    // A position of overwrite or remove: truncated (NaN and the infinities read as 0), a
    // negative one counted back from the end.
    #position(position) {
      if (typeof position !== 'number') return position;
      const length = this.#length;
      let at = Number.isFinite(position) ? Math.trunc(position) : 0;
      if (at < 0) at += length;
      return at < 0 || at > length ? OUT_OF_RANGE : this.#byteOffset(at);
    }

    // After an edit that adds `content`, a string.
    #added(content) {
      if (!this.#ascii) {
        if (this.#units !== UNKNOWN) this.#units += content.length;
      } else if (NON_ASCII.test(content)) {
        this.#ascii = false;
        this.#units = UNKNOWN;
      }
    }

    // After an edit that may take text away, of a UTF-16 length the byte class cannot tell (an
    // ASCII text stays ASCII and is measured in bytes).
    #cut() {
      this.#units = UNKNOWN;
    }

    append(content) {
      innerOf(this, 'append').append(content);
      this.#added(content);
      return this;
    }

    prepend(content) {
      innerOf(this, 'prepend').prepend(content);
      this.#added(content);
      return this;
    }

    appendLeft(index, content) {
      return insert(this, 'appendLeft', index, content);
    }

    appendRight(index, content) {
      return insert(this, 'appendRight', index, content);
    }

    prependLeft(index, content) {
      return insert(this, 'prependLeft', index, content);
    }

    prependRight(index, content) {
      return insert(this, 'prependRight', index, content);
    }

    overwrite(start, end, content, options) {
      const inner = innerOf(this, 'overwrite');
      try {
        inner.overwrite(this.#position(start), this.#position(end), content, options);
      } catch (error) {
        throw translated(error);
      }
      this.#cut();
      this.#added(content);
      return this;
    }

    remove(start, end) {
      const inner = innerOf(this, 'remove');
      try {
        inner.remove(this.#position(start), this.#position(end));
      } catch (error) {
        throw translated(error);
      }
      this.#cut();
      return this;
    }

    trim(pattern) {
      return trim(this, 'trim', pattern);
    }

    trimStart(pattern) {
      return trim(this, 'trimStart', pattern);
    }

    trimEnd(pattern) {
      return trim(this, 'trimEnd', pattern);
    }

    trimLines() {
      return trim(this, 'trimLines');
    }

    toString() {
      return innerOf(this, 'toString').toString();
    }

    // UTF-16 code units, as `toString().length` counts them. An ASCII text's byte length is
    // its length, refused past 2^32 - 1 bytes as the byte class refuses it; otherwise the count
    // kept since the last edit that took text away, or else the rendered text's length.
    length() {
      const inner = innerOf(this, 'length');
      if (this.#ascii) return inner.length();
      if (this.#units === UNKNOWN) this.#units = inner.toString().length;
      return this.#units;
    }

    isEmpty() {
      return innerOf(this, 'isEmpty').isEmpty();
    }

    toSourcemapString(options) {
      return innerOf(this, 'toSourcemapString').toSourcemapString(options);
    }

    toSourcemapUrl(options) {
      return innerOf(this, 'toSourcemapUrl').toSourcemapUrl(options);
    }

    generateDecodedMap(options) {
      return innerOf(this, 'generateDecodedMap').generateDecodedMap(options);
    }

    generateMap() {
      return innerOf(this, 'generateMap').generateMap();
    }
  }

  // The class users see: a constructor that, called without `new`, is refused by the byte class
  // itself, with its coded error, and otherwise makes an Instance on the new target's prototype,
  // so subclasses get the private fields too.
  function Quillet(text) {
    if (new.target === undefined) return ByteQuillet(text);
    return Reflect.construct(Instance, [text], new.target);
  }
  Quillet.prototype = Instance.prototype;
  Object.defineProperty(Instance.prototype, 'constructor', { value: Quillet, writable: true, configurable: true });
  // As on the byte class: methods neither writable nor configurable.
  for (const name of Object.getOwnPropertyNames(Instance.prototype)) {
    if (name !== 'constructor') Object.defineProperty(Instance.prototype, name, { writable: false, configurable: false });
  }
  return Quillet;
}

module.exports = { utf16Class };
