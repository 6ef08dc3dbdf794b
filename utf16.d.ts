// Type declarations of `quillet/utf16` (CommonJS): a class of its own, with positions as UTF-16
// indices into the original string, as parsers report them, and map objects.
import type { InputSourceMap, QuilletErrorCode, QuilletErrorKind } from './index.js';

export type { ComposedSourceMap, InputSourceMap, QuilletErrorKind } from './index.js';
export { composeMaps } from './index.js';

/** Options of `overwrite`; the object and each key may be left out. */
export interface OverwriteOptions {
  /** `true`: keep the text inserted inside the range and at its inner edges. Default `false`. */
  contentOnly?: boolean | null;
  /**
   * `true`: list the replaced original text in the map's `names` and give the content's segments
   * its index, so that debuggers show the old name. Default `false`.
   */
  storeName?: boolean | null;
}

/** Options of the maps; the object and each key may be left out. */
export interface SourceMapOptions {
  /** The map's `file`: the name of the generated file. */
  file?: string | null;
  /** The map's `sourceRoot`. */
  sourceRoot?: string | null;
  /** The one entry of the map's `sources`: the name of the original file. */
  source?: string | null;
  /** Whether `sourcesContent` carries the original text. Default `false`. */
  includeContent?: boolean | null;
  /**
   * `true`: a segment at every character of unedited text; `false` (default): one per line and
   * edit; `'boundary'`: one at every token's start (words, runs of operators, each bracket,
   * quote, comma and semicolon), exact for stack traces at a fraction of `true`'s size.
   */
  hires?: boolean | 'boundary' | null;
  /** `true`: list the source in the map's `ignoreList`, which debuggers skip. Default `false`. */
  ignoreList?: boolean | null;
  /** The map's `debugId`: a UUID, 32 hexadecimal digits in groups of 8-4-4-4-12. */
  debugId?: string | null;
  /**
   * The map of the original (a JSON text or a map object): the map then leads through it to its
   * sources, as fine as it is; `hires`, `source`, `sourceRoot`, `includeContent`, `ignoreList`
   * and `debugId` have no effect, the input map's own fields taking their place.
   */
  inputMap?: InputSourceMap | null;
}

/** The fields every map has, as bundlers and source-map consumers read them. */
interface SourceMapFields {
  version: 3;
  /** When the options name it. */
  file?: string;
  sources: (string | null)[];
  /** When the options name it. */
  sourceRoot?: string;
  /** With `includeContent`: the original texts. */
  sourcesContent?: (string | null)[];
  names: string[];
  /** With `ignoreList`: the indices into `sources` of the ignored sources. */
  ignoreList?: number[];
  /** With `debugId`. */
  debugId?: string;
}

/** A map with its mappings as Base64 VLQ text: Rollup, Vite and webpack take it as it is. */
export interface SourceMap extends SourceMapFields {
  mappings: string;
  /** The map's JSON, as `JSON.stringify(map)` writes it. */
  toString(): string;
  /** The JSON as a `data:application/json;charset=utf-8;base64,` URL. */
  toUrl(): string;
}

/**
 * One segment as a source-map decoder gives it: generated column, source index, original line
 * and original column, and the index into `names` where there is a name; all absolute.
 */
export type SourceMapSegment = [number] | [number, number, number, number] | [number, number, number, number, number];

/** A map with its mappings decoded, one array of segments per generated line. */
export interface DecodedSourceMap extends SourceMapFields {
  mappings: SourceMapSegment[][];
}

/** The codes of the failures of an edit itself, one for each kind: `QUILLET_` and the kind in capitals. */
export type Utf16FailureCode =
  | 'QUILLET_OUT_OF_RANGE'
  | 'QUILLET_DOUBLE_SPLIT'
  | 'QUILLET_PATTERN'
  | 'QUILLET_TOO_BIG'
  | 'QUILLET_SURROGATE_SPLIT'
  | 'QUILLET_INSIDE_EDITED';

/**
 * What a member throws. Argument conversions, a call without `new` and a foreign `this` give the
 * entry's codes and messages; a `hires` other than `true`, `false` and `'boundary'` and a
 * `debugId` that is no UUID give "InvalidArg". Every failure of the edit itself gives the
 * code of its kind (`kind`), e.g. "QUILLET_OUT_OF_RANGE" for "OutOfRange", and a message that
 * names the call, the values and the original's length, e.g. "overwrite(12, 40): end 40 is past
 * the original's end (the original's length is 30 UTF-16 code units)".
 */
export interface QuilletError extends Error {
  code: QuilletErrorCode | Utf16FailureCode;
  /** Set on every failure of the edit itself, and only there. */
  kind?: QuilletErrorKind;
}

/** Original ranges that `indent` leaves alone: one `[start, end]` or a list of them, UTF-16 indices. */
export interface IndentOptions {
  exclude?: readonly [number, number] | readonly (readonly [number, number])[];
}

/** Called as `String.prototype.replace` calls a replacement function; its result is made a string. */
export type Replacer = (match: string, ...rest: any[]) => unknown;

/**
 * An original text and the edits made to it, addressed by UTF-16 index (what `String.prototype`
 * methods and parsers count). Every edit returns the instance, so calls chain. Texts and maps are
 * those the entry's class gives for the same edits at the matching byte offsets. Positions count
 * back from the original's length when negative (`overwrite`, `remove`) and lead to the edge of
 * the output past it (the inserts), in UTF-16 code units; one between the two halves of a
 * surrogate pair fails with kind "SurrogateSplit". Its instances are not the entry's class's.
 */
export declare class Quillet {
  /** Holds `text` as the original; lone surrogates become U+FFFD in the output. */
  constructor(text: string);

  /** The original text, as the constructor got it. */
  readonly original: string;

  /** Adds `content` after everything, after earlier appends. */
  append(content: string): this;
  /** Adds `content` before everything, before earlier prepends. */
  prepend(content: string): this;

  /**
   * Inserts `content` at UTF-16 index `index`, with the text that ends there, after earlier
   * inserts of its side. An index past the end puts it at the very start of the output.
   */
  appendLeft(index: number, content: string): this;
  /** As `appendLeft`, but before earlier inserts of its side. */
  prependLeft(index: number, content: string): this;
  /**
   * Inserts `content` at UTF-16 index `index`, with the text that starts there, after earlier
   * inserts of its side. An index at or past the end puts it at the end of the output.
   */
  appendRight(index: number, content: string): this;
  /** As `appendRight`, but before earlier inserts of its side. */
  prependRight(index: number, content: string): this;

  /**
   * Replaces UTF-16 indices `start` to `end` (end excluded; a negative position counts from the
   * end) with `content`. `start` must be less than `end`; a range that cuts into replaced text
   * fails.
   */
  overwrite(start: number, end: number, content: string, options?: OverwriteOptions | null): this;
  /** Removes UTF-16 indices `start` to `end` (end excluded; negative counts from the end). */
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
  /** The edited text's length in UTF-16 code units: `toString().length`. */
  length(): number;
  /** Whether the edited text is empty or all white space. */
  isEmpty(): boolean;

  /** The Source Map v3 as JSON text; its columns count UTF-16 code units. */
  toSourcemapString(options?: SourceMapOptions | null): string;
  /** The same JSON as a `data:application/json;charset=utf-8;base64,` URL. */
  toSourcemapUrl(options?: SourceMapOptions | null): string;
  /** The map with its mappings decoded; Rollup and Vite take it as it is. */
  generateDecodedMap(options?: SourceMapOptions | null): DecodedSourceMap;
  /** The map as an object; `toString()` gives its JSON, `toUrl()` its `data:` URL. */
  generateMap(options?: SourceMapOptions | null): SourceMap;

  /**
   * Whether the output differs from the original, in constant time. False until an edit leaves
   * a mark: empty inserts, an overwrite with the very text it replaces (a range no earlier edit
   * cut) and a move to where the text is leave none; any other edit counts, even one that comes
   * back to the original's text by other means.
   */
  hasChanged(): boolean;
  /** An independent copy with every edit, of this class (not of a subclass). */
  clone(): Quillet;
  /**
   * The edited text between original indices `start` and `end` (negative: from the end), with
   * what is inserted inside the range, at `start` what is attached to its right and at `end`
   * what is attached to its left. A position strictly inside overwritten or removed text fails
   * with kind "InsideEdited".
   */
  slice(start?: number, end?: number): string;
  /** Moves original indices `start` to `end`, with their edits and attached text, to `index`, outside the range. */
  move(start: number, end: number, index: number): this;
  /**
   * Puts `prefix` (by default the original's own indentation, else a tab) at the start of every
   * non-empty line of the output, except lines that start inside an excluded original range.
   */
  indent(prefix?: string, options?: IndentOptions): this;
  indent(options: IndentOptions): this;
  /**
   * Overwrites what `pattern` matches in the original, as `String.prototype.replace` would
   * replace it: the first match of a string or of a non-global RegExp, every match of a global one.
   */
  replace(pattern: string | RegExp, replacement: string | Replacer): this;
  /** Overwrites every match, as `String.prototype.replaceAll`; a RegExp must be global. */
  replaceAll(pattern: string | RegExp, replacement: string | Replacer): this;
}

/** A source of a `Bundle`. */
export interface BundleSource {
  /** The edited text, read as it is at each call of the bundle. */
  content: Quillet;
  /** Its entry of the map's `sources`; sources with one filename share it and must hold one original. */
  filename?: string | null;
  /** Written before it when another source comes before it; default: the bundle's. */
  separator?: string | null;
  /** `true`: list its file in the map's `ignoreList`. Default `false`. */
  ignoreList?: boolean | null;
}

/** Options of `new Bundle`; the object and each key may be left out. */
export interface BundleOptions {
  /** Written between two sources. Default `'\n'`. */
  separator?: string | null;
  /** Written before everything. Default `''`. */
  intro?: string | null;
}

/** Options of a bundle's `indent`: none yet; `exclude` is refused, as sources are indented whole. */
export interface BundleIndentOptions {
  exclude?: never;
}

/**
 * Several instances of `Quillet` joined into one text, with one map for all of them. Misuse
 * throws with the class's codes: "InvalidArg" for a source that is not one, or a second original
 * under one filename.
 */
export declare class Bundle {
  constructor(options?: BundleOptions | null);
  addSource(source: BundleSource): this;
  /** Adds `content` before everything, before earlier prepends and the intro. */
  prepend(content: string): this;
  /** Adds `content` after everything, after earlier appends. */
  append(content: string): this;
  /** The joined text. */
  toString(): string;
  /** Its length in UTF-16 code units. */
  length(): number;
  /** Whether a source's own `hasChanged()` is true, or `prepend`, `append` or `indent` changed the bundle's texts. */
  hasChanged(): boolean;
  /** An independent copy, of this base class: its options, texts and sources, each source cloned. */
  clone(): Bundle;
  /**
   * Puts `prefix` (by default the indentation of the first source whose original is indented,
   * else a tab) at the start of every non-empty line of the whole output, the bundle's own texts
   * included, as edits of the sources' instances. Takes no `exclude`: an options object with one
   * fails with "InvalidArg", as does a source added twice whose places disagree on starting a line.
   */
  indent(prefix?: string, options?: BundleIndentOptions): this;
  indent(options: BundleIndentOptions): this;
  /** The map of the joined text; `source` and `ignoreList` of the options are each source's own. */
  generateMap(options?: SourceMapOptions | null): SourceMap;
  /** The same map with its mappings decoded. */
  generateDecodedMap(options?: SourceMapOptions | null): DecodedSourceMap;
}
