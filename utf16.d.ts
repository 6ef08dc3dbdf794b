// Type declarations of `quillet/utf16` (CommonJS): the package entry's class with positions as
// UTF-16 indices into the original string, as parsers report them. Options, results, errors and
// the members without positions are the entry's.
import { Quillet as ByteQuillet } from './index.js';
import type { OverwriteOptions } from './index.js';

export type { OverwriteOptions, QuilletError, QuilletErrorCode, SourceMapOptions } from './index.js';

/** Original ranges that `indent` leaves alone: one `[start, end]` or a list of them, UTF-16 indices. */
export interface IndentOptions {
  exclude?: readonly [number, number] | readonly (readonly [number, number])[];
}

/** Called as `String.prototype.replace` calls a replacement function; its result is made a string. */
export type Replacer = (match: string, ...rest: any[]) => unknown;

/**
 * An original text and the edits made to it, addressed by UTF-16 index (what `String.prototype`
 * methods and parsers count). Every edit returns the instance, so calls chain. An index between
 * the two halves of a surrogate pair fails with code "GenericFailure" and the message
 * "[quillet] Quillet Out of Range Error, index is inside a surrogate pair". Positions count back
 * from the end when negative (`overwrite`, `remove`) and lead to the edge of the output past it
 * (the inserts), in UTF-16 code units.
 *
 * Declared over the entry's class for the members it shares with it; at run time it is a class
 * of its own, and its instances are not instances of the entry's class.
 */
export declare class Quillet extends ByteQuillet {
  /** Holds `text` as the original; lone surrogates become U+FFFD. */
  constructor(text: string);
  /** Inserts `content` at UTF-16 index `index`, as the entry's `appendLeft` at a byte offset. */
  appendLeft(index: number, content: string): this;
  /** Inserts `content` at UTF-16 index `index`, as the entry's `prependLeft` at a byte offset. */
  prependLeft(index: number, content: string): this;
  /** Inserts `content` at UTF-16 index `index`, as the entry's `appendRight` at a byte offset. */
  appendRight(index: number, content: string): this;
  /** Inserts `content` at UTF-16 index `index`, as the entry's `prependRight` at a byte offset. */
  prependRight(index: number, content: string): this;
  /** Replaces UTF-16 indices `start` to `end` with `content`, as the entry's `overwrite` does bytes. */
  overwrite(start: number, end: number, content: string, options: OverwriteOptions): this;
  /** Removes UTF-16 indices `start` to `end`, as the entry's `remove` does bytes. */
  remove(start: number, end: number): this;
  /** The edited text's length in UTF-16 code units: `toString().length`. */
  length(): number;

  // ----- Chained edits and reads of this class alone (positions: UTF-16 indices) -----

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
   * with code "QUILLET_INSIDE_EDITED".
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
