// Type declarations of `quillet/utf16` (CommonJS): the package entry's class with positions as
// UTF-16 indices into the original string, as parsers report them. Options, results, errors and
// the members without positions are the entry's.
import { Quillet as ByteQuillet } from './index.js';
import type { OverwriteOptions } from './index.js';

export type { OverwriteOptions, QuilletError, QuilletErrorCode, SourceMapOptions, InputSourceMap, ComposedSourceMap } from './index.js';
export { composeMaps } from './index.js';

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
}
