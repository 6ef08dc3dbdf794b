// Type declarations of the package entry (CommonJS). Positions are UTF-8 byte offsets into the
// original text unless a comment says UTF-16.

/** Options of the three source-map members. When an options object is given, both flags are required. */
export interface SourceMapOptions {
  /** The map's `file`: the name of the generated file. */
  file?: string | null;
  /** The map's `sourceRoot`. */
  sourceRoot?: string | null;
  /** The one entry of the map's `sources`: the name of the original file. */
  source?: string | null;
  /** Whether `sourcesContent` carries the original text. */
  includeContent: boolean;
  /** `true`: one segment per character of unedited text; `false`: one per line and edit. */
  hires: boolean;
}

/** Options of `overwrite`; the object and its flag are required. */
export interface OverwriteOptions {
  /** `true`: keep the text inserted inside the range and at its inner edges; `false`: drop it too. */
  contentOnly: boolean;
}

/** The Node-API status names an error's `code` can hold. */
export type QuilletErrorCode =
  | 'Ok'
  | 'InvalidArg'
  | 'ObjectExpected'
  | 'StringExpected'
  | 'NameExpected'
  | 'FunctionExpected'
  | 'NumberExpected'
  | 'BooleanExpected'
  | 'ArrayExpected'
  | 'GenericFailure'
  | 'PendingException'
  | 'Cancelled'
  | 'EscapeCalledTwice'
  | 'HandleScopeMismatch'
  | 'CallbackScopeMismatch'
  | 'QueueFull'
  | 'Closing'
  | 'BigintExpected'
  | 'DateExpected'
  | 'ArrayBufferExpected'
  | 'DetachableArraybufferExpected'
  | 'WouldDeadlock'
  | 'Unknown'
  /** The WebAssembly build only: its memory (at most 4 GiB) could not grow; an instance whose call failed so is unusable from then on, the others and new ones are not. */
  | 'QUILLET_OUT_OF_MEMORY';

/**
 * The kinds of failure of an edit itself, an error's `kind`: a position or range outside the
 * original or malformed ("OutOfRange"), a cut inside text an overwrite replaced ("DoubleSplit"),
 * a trim pattern that does not parse or that the pattern engine fails on ("Pattern"), one past the
 * pattern engine's memory limit ("TooBig"), and, in `quillet/utf16` only, a position between the
 * two halves of a surrogate pair ("SurrogateSplit").
 */
export type QuilletErrorKind = 'OutOfRange' | 'DoubleSplit' | 'Pattern' | 'TooBig' | 'SurrogateSplit';

/**
 * What a member throws. Argument conversions give "StringExpected", "NumberExpected" or
 * "BooleanExpected"; a missing required flag, a call without `new` or a foreign `this` gives
 * "InvalidArg"; every failure of the edit itself gives "GenericFailure" with the kind in the
 * message, e.g. "[quillet] Quillet Out of Range Error, index out of range", and by name in `kind`.
 * Exceptions thrown by the caller's own getters, and the host's TypeError when `overwrite` gets
 * no options object, pass through as they are.
 */
export interface QuilletError extends Error {
  code: QuilletErrorCode;
  /** Set on every failure of the edit itself, and only there. */
  kind?: QuilletErrorKind;
}

/** An original text and the edits made to it. Every edit returns the instance, so calls chain. */
export declare class Quillet {
  /** Holds `text` as the original; lone surrogates become U+FFFD. */
  constructor(text: string);

  /** Adds `content` after everything, after earlier appends. */
  append(content: string): this;
  /** Adds `content` before everything, before earlier prepends. */
  prepend(content: string): this;

  /**
   * Inserts `content` at byte offset `index`, with the text that ends there, after earlier inserts
   * of its side. An index past the end puts it at the very start of the output.
   */
  appendLeft(index: number, content: string): this;
  /** As `appendLeft`, but before earlier inserts of its side. */
  prependLeft(index: number, content: string): this;
  /**
   * Inserts `content` at byte offset `index`, with the text that starts there, after earlier
   * inserts of its side. An index at or past the end puts it at the end of the output.
   */
  appendRight(index: number, content: string): this;
  /** As `appendRight`, but before earlier inserts of its side. */
  prependRight(index: number, content: string): this;

  /**
   * Replaces bytes `start` to `end` (end excluded; a negative position counts from the end) with
   * `content`. `start` must be less than `end`; a range that cuts into replaced text fails.
   */
  overwrite(start: number, end: number, content: string, options: OverwriteOptions): this;
  /** Removes bytes `start` to `end` (end excluded; negative counts from the end). */
  remove(start: number, end: number): this;

  /** Removes what matches the RE2 pattern (default: Unicode white space) at both ends. */
  trim(pattern?: string | null): this;
  /** Removes what matches the RE2 pattern (default: Unicode white space) at the start. */
  trimStart(pattern?: string | null): this;
  /** Removes what matches the RE2 pattern (default: Unicode white space) at the end. */
  trimEnd(pattern?: string | null): this;
  /** Removes line feeds at both ends. */
  trimLines(): this;

  /** The edited text. */
  toString(): string;
  /** The byte length of the edited text in UTF-8 (not its `.length` in UTF-16 code units). */
  length(): number;
  /** Whether the edited text is empty or all white space. */
  isEmpty(): boolean;

  /** The Source Map v3 as JSON text; its columns count UTF-16 code units. */
  toSourcemapString(options?: SourceMapOptions | null): string;
  /** The same JSON as a `data:application/json;charset=utf-8;base64,` URL. */
  toSourcemapUrl(options?: SourceMapOptions | null): string;
  /**
   * The decoded map as JSON text: snake_case keys and `mappings` as arrays of relative numbers.
   * Not a Source Map v3: hand consumers `toSourcemapString` instead.
   */
  generateDecodedMap(options?: SourceMapOptions | null): string;
  /** Makes no map and returns `undefined`; use `toSourcemapString`. */
  generateMap(): undefined;
}

/**
 * Converts between the UTF-16 indices of a JavaScript string (what parsers report) and the UTF-8
 * byte offsets Quillet takes. Both directions are O(1) for ASCII text and O(log k) otherwise,
 * k being the number of non-ASCII characters. Throws a `RangeError` for a position that is not
 * an integer in range or that falls inside a character.
 */
export declare class ByteOffsets {
  /** Throws a `TypeError` if `text` is not a string. */
  constructor(text: string);
  /** The byte offset of UTF-16 index `index`, 0 to `text.length`. */
  of(index: number): number;
  /** The UTF-16 index of byte offset `byteOffset`, 0 to the text's UTF-8 length. */
  index(byteOffset: number): number;
}

/**
 * Which build the entry loaded: "source build" (`build/quillet.node`, made by `npm run build`),
 * the platform package "@quillet/<platform>-<arch>[-<libc>]", e.g. "@quillet/linux-x64-gnu",
 * "prebuild <platform>-<arch>[-<libc>]" (in a checkout, made by `npm run prebuilds`), or "wasm"
 * (the WebAssembly build: where no native addon loads, with QUILLET_FORCE_WASM=1, in browsers
 * and from `quillet/wasm`).
 */
export declare const loaded: 'source build' | `@quillet/${string}` | `prebuild ${string}` | 'wasm';
