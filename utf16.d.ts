// Type declarations of `quillet/utf16` (CommonJS): a class of its own, with positions as UTF-16
// indices into the original string, as parsers report them. Its options are the entry's.
import type { OverwriteOptions, QuilletErrorCode, QuilletErrorKind, SourceMapOptions } from './index.js';

export type { OverwriteOptions, QuilletErrorKind, SourceMapOptions } from './index.js';

/** The codes of the failures of an edit itself, one for each kind: `QUILLET_` and the kind in capitals. */
export type Utf16FailureCode =
  | 'QUILLET_OUT_OF_RANGE'
  | 'QUILLET_DOUBLE_SPLIT'
  | 'QUILLET_PATTERN'
  | 'QUILLET_TOO_BIG'
  | 'QUILLET_SURROGATE_SPLIT';

/**
 * What a member throws. Argument conversions, a missing required flag, a call without `new` and a
 * foreign `this` give the entry's codes and messages. Every failure of the edit itself gives the
 * code of its kind (`kind`), e.g. "QUILLET_OUT_OF_RANGE" for "OutOfRange", and a message that
 * names the call, the values and the original's length, e.g. "overwrite(12, 40): end 40 is past
 * the original's end (the original's length is 30 UTF-16 code units)".
 */
export interface QuilletError extends Error {
  code: QuilletErrorCode | Utf16FailureCode;
  /** Set on every failure of the edit itself, and only there. */
  kind?: QuilletErrorKind;
}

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
  overwrite(start: number, end: number, content: string, options: OverwriteOptions): this;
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
  /**
   * The decoded map as JSON text: snake_case keys and `mappings` as arrays of relative numbers.
   * Not a Source Map v3: hand consumers `toSourcemapString` instead.
   */
  generateDecodedMap(options?: SourceMapOptions | null): string;
  /** Makes no map and returns `undefined`; use `toSourcemapString`. */
  generateMap(): undefined;
}
