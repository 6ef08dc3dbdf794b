// The Bundle of `quillet/utf16`: several instances of the UTF-16 class joined into one text, after
// an intro and before an outro, with a separator before every source but the first, and one map
// for all of them (the engine's BundleView, core/src/bundle.h, made for each call). A bundle holds
// its sources' instances, whose edits show in every later call; the texts it adds are its own.
//
// Arguments are checked here, with the UTF-16 class's errors, before the one native call of a
// member. Not strict, as lib/quillet.js is not.

const { bindingError, checkText, defineMethods, optionalText, raise, text } = require('./quillet.js').shared;
const { utf16Internals } = require('./utf16.js');

const UNWRAP_EXCLUSIVE = 'Failed to unwrap exclusive reference of `Bundle` type from napi value';
const UNWRAP_SHARED = 'Failed to unwrap shared reference of `Bundle` type from napi value';
const SOURCE_EXPECTED = 'addSource takes an object: { content, filename?, separator?, ignoreList? }';
const CONTENT_EXPECTED = 'Field content should be an instance of the Quillet class of quillet/utf16';
const SAME_FILE = (filename) => `Source ${filename} is added twice with different originals`;

// `Quillet` is the UTF-16 class made over `native`, whose instances the bundle takes.
function defineUtf16Bundle(native, Quillet) {
  const { handleOf, keptOf, SourceMap, decodedMap, mapValues, optionalFlag, pieces } = utf16Internals(Quillet);
  // The class's own members, which a subclass of it cannot replace on a source.
  const { toString: textOf, length: lengthOf } = Quillet.prototype;
  // The members' bodies, which read the private fields: each first checks its receiver, by
  // reading a field, as the class's members do.
  let add;
  let edge;
  let call;
  let units;
  let changed;

  class Bundle {
    // Each source: { content, filename, separator, ignoreList }.
    #sources = [];
    #intro;
    #outro = '';
    #separator;
    // Whether prepend or append added text.
    #edged = false;

    constructor(options) {
      this.#separator = optionalText(options?.separator) ?? '\n';
      this.#intro = optionalText(options?.intro) ?? '';
    }

    static {
      const sourcesOf = (self, message) => {
        try {
          return self.#sources;
        } catch {
          return raise(bindingError('InvalidArg', message));
        }
      };
      add = (self, source) => {
        const sources = sourcesOf(self, UNWRAP_EXCLUSIVE);
        if (source === null || typeof source !== 'object') raise(bindingError('InvalidArg', SOURCE_EXPECTED));
        const { content } = source;
        handleOf(content, CONTENT_EXPECTED);
        const filename = optionalText(source.filename);
        const separator = optionalText(source.separator) ?? self.#separator;
        const ignoreList = optionalFlag(source, 'ignoreList');
        const same = filename === undefined ? undefined : sources.find((added) => added.filename === filename);
        if (same !== undefined && keptOf(same.content, CONTENT_EXPECTED) !== keptOf(content, CONTENT_EXPECTED)) {
          raise(bindingError('InvalidArg', SAME_FILE(filename)));
        }
        sources.push({ content, filename, separator, ignoreList });
        return self;
      };
      edge = (self, content, end) => {
        sourcesOf(self, UNWRAP_EXCLUSIVE);
        checkText(content);
        if (end) self.#outro += content;
        else self.#intro = content + self.#intro;
        if (content !== '') self.#edged = true;
        return self;
      };
      // The sources as the binding reads them (node/src/bundle_members.h): four values each.
      call = (self, member, ...values) => {
        const parts = [];
        for (const { content, filename, separator, ignoreList } of sourcesOf(self, UNWRAP_SHARED)) {
          parts.push(handleOf(content, CONTENT_EXPECTED), filename, separator, ignoreList);
        }
        return native[member](self.#intro, self.#outro, parts, ...values);
      };
      // A source has changed when its text is no longer its original.
      changed = (self) => {
        const sources = sourcesOf(self, UNWRAP_SHARED);
        return self.#edged || sources.some(({ content }) => textOf.call(content) !== keptOf(content, CONTENT_EXPECTED));
      };
      units = (self) => {
        const sources = sourcesOf(self, UNWRAP_SHARED);
        let count = self.#intro.length + self.#outro.length;
        sources.forEach(({ content, separator }, i) => {
          count += (i === 0 ? 0 : separator.length) + lengthOf.call(content);
        });
        return count;
      };
    }
  }

  const methods = {
    addSource: function addSource(source) {
      return add(this, source);
    },
    append: function append(content) {
      return edge(this, content, true);
    },
    // The map options are the class's; `source` and `ignoreList` are each source's own.
    generateDecodedMap: function generateDecodedMap(options) {
      return decodedMap(pieces(call(this, 'bundleGenerateDecodedMap', ...mapValues(options))));
    },
    generateMap: function generateMap(options) {
      return new SourceMap(pieces(call(this, 'bundleGenerateMap', ...mapValues(options))));
    },
    hasChanged: function hasChanged() {
      return changed(this);
    },
    // UTF-16 code units, as `toString().length` counts them.
    length: function length() {
      return units(this);
    },
    prepend: function prepend(content) {
      return edge(this, content, false);
    },
    toString: function toString() {
      return text(call(this, 'bundleToString'));
    },
  };
  defineMethods(Bundle, methods);
  return Bundle;
}

module.exports = { defineUtf16Bundle };
