// The Bundle of `quillet/utf16`: several instances of the UTF-16 class joined into one text, after
// an intro and before an outro, with a separator before every source but the first, and one map
// for all of them (the engine's BundleView, core/src/bundle.h, made for each call). A bundle holds
// its sources' instances, whose edits show in every later call; the texts it adds are its own.
//
// Arguments are checked here, with the UTF-16 class's errors, before the one native call of a
// member. Not strict, as lib/quillet.js is not.

const { bindingError, checkText, defineMethods, done, optionalText, raise, text } = require('./quillet.js').shared;
const { utf16Internals } = require('./utf16.js');

const UNWRAP_EXCLUSIVE = 'Failed to unwrap exclusive reference of `Bundle` type from napi value';
const UNWRAP_SHARED = 'Failed to unwrap shared reference of `Bundle` type from napi value';
const SOURCE_EXPECTED = 'addSource takes an object: { content, filename?, separator?, ignoreList? }';
const CONTENT_EXPECTED = 'Field content should be an instance of the Quillet class of quillet/utf16';
const SAME_FILE = (filename) => `Source ${filename} is added twice with different originals`;
const SHARED_LINE_START =
  'Bundle indent cannot indent a source added more than once where one place starts a line and another does not';
const NO_EXCLUDE = 'Bundle indent takes no exclude: indent the sources themselves to exclude ranges';

// `Quillet` is the UTF-16 class made over `native`, whose instances the bundle takes.
function defineUtf16Bundle(native, Quillet) {
  const { handleOf, keptOf, SourceMap, decodedMap, mapValues, optionalFlag, pieces } = utf16Internals(Quillet);
  // The class's own members, which a subclass of it cannot replace on a source.
  const { toString: textOf, length: lengthOf, hasChanged: changedOf, clone: cloneOf } = Quillet.prototype;
  // The members' bodies, which read the private fields: each first checks its receiver, by
  // reading a field, as the class's members do.
  let add;
  let edge;
  let call;
  let units;
  let changed;
  let copy;
  let indentAll;

  class Bundle {
    // Each source: { content, filename, separator, ignoreList }.
    #sources = [];
    #intro;
    #outro = '';
    #separator;
    // Whether prepend, append or indent changed the bundle's own texts.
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
      changed = (self) => {
        const sources = sourcesOf(self, UNWRAP_SHARED);
        return self.#edged || sources.some(({ content }) => changedOf.call(content));
      };
      // A source added more than once is cloned once, so that its copies stay one instance.
      copy = (self) => {
        const clones = new Map();
        const cloned = (content) => {
          if (!clones.has(content)) clones.set(content, cloneOf.call(content));
          return clones.get(content);
        };
        const bundle = new Bundle();
        bundle.#sources = sourcesOf(self, UNWRAP_SHARED).map((source) => ({
          ...source,
          content: cloned(source.content),
        }));
        bundle.#intro = self.#intro;
        bundle.#outro = self.#outro;
        bundle.#separator = self.#separator;
        bundle.#edged = self.#edged;
        return bundle;
      };
      // The output's line starts, in the order it is written: its start and after every line feed.
      // The bundle's own texts take the prefix as text; each source takes it through its own
      // indent, told whether its text starts a line, so that its map stays exact. A source added
      // more than once is indented once, so its places must agree on that; the line feeds, which
      // indent leaves where they are, are all read before anything changes.
      indentAll = (self, prefix, options) => {
        const sources = sourcesOf(self, UNWRAP_EXCLUSIVE);
        const optionsFirst = options === undefined && typeof prefix === 'object' && prefix !== null;
        const given = optionalText(optionsFirst ? undefined : prefix);
        if ((optionsFirst ? prefix : options)?.exclude != null) raise(bindingError('InvalidArg', NO_EXCLUDE));
        const indentation = given ?? guessed(sources);
        if (indentation === '') return self;
        let atLineStart = true;
        const afterOwn = (piece) => (piece === '' ? atLineStart : piece.endsWith('\n'));
        const startsLine = new Map();
        const ownStarts = [atLineStart];
        atLineStart = afterOwn(self.#intro);
        sources.forEach(({ content, separator }, i) => {
          if (i > 0) {
            ownStarts.push(atLineStart);
            atLineStart = afterOwn(separator);
          }
          if (startsLine.has(content) && startsLine.get(content) !== atLineStart) {
            raise(bindingError('InvalidArg', SHARED_LINE_START));
          }
          startsLine.set(content, atLineStart);
          if (lengthOf.call(content) > 0) atLineStart = textOf.call(content).endsWith('\n');
        });
        ownStarts.push(atLineStart);
        // An own text, put through the class's indent, whose rule of line starts it follows; all
        // of them made before any is kept.
        const prefixed = (piece, own) => {
          if (piece === '') return piece;
          const scratch = native.create(piece);
          if (scratch instanceof Error) raise(scratch);
          done(native.indent(scratch, indentation, [], ownStarts[own]));
          return text(native.toString(scratch));
        };
        const intro = prefixed(self.#intro, 0);
        const separators = sources.map(({ separator }, i) => (i === 0 ? separator : prefixed(separator, i)));
        const outro = prefixed(self.#outro, ownStarts.length - 1);
        if (
          intro !== self.#intro ||
          outro !== self.#outro ||
          separators.some((separator, i) => separator !== sources[i].separator)
        ) {
          self.#edged = true;
        }
        self.#intro = intro;
        self.#outro = outro;
        sources.forEach((source, i) => {
          source.separator = separators[i];
        });
        for (const [content, startsAt] of startsLine) {
          done(native.indent(handleOf(content, CONTENT_EXPECTED), indentation, [], startsAt));
        }
        return self;
      };
      // The indentation of the first source whose original has indented lines, else a tab.
      const guessed = (sources) => {
        for (const { content } of sources) {
          const used = native.usedIndentation(keptOf(content, CONTENT_EXPECTED));
          if (used !== '') return used;
        }
        return '\t';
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
    // A bundle of the base class, whatever the class of this one.
    clone: function clone() {
      return copy(this);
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
    // indent(prefix?, options?) or indent(options), as the class's, without `exclude`.
    indent: function indent(prefix, options) {
      return indentAll(this, prefix, options);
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
