'use strict';
// The calls of the members benchmarks: every member with the floor that takes the same
// arguments (bench/floor/floor.cpp says what each floor does and which host calls it makes),
// each made on an object of one line of 19 bytes, one chunk until an edit splits it.
const TEXT = 'const answer = 42;\n';
const OVERWRITE = { contentOnly: false };

// Calls made on one object before the next is made.
const CALLS = 10_000;

// Each floor's name, its call on a Floor, and the native function that serves it.
const FLOORS = [
  ['nothing', (f) => f.nothing(), 'nothing'],
  ['unwrap', (f) => f.unwrap(), 'unwrap_only'],
  ['tagged unwrap', (f) => f.taggedUnwrap(), 'tagged_unwrap'],
  ['string result', (f) => f.string(), 'string'],
  ['text', (f) => f.text('x'), 'text'],
  ['number, text', (f) => f.numberText(3, 'x'), 'number_text'],
  ['two numbers', (f) => f.twoNumbers(6, 12), 'two_numbers'],
  ['number, text, option', (f) => f.numberTextOption(6, 'x', OVERWRITE), 'number_text_option'],
];

// Each member call, the floor it is held against, and the call made on an instance.
const MEMBERS = [
  ['length()', 'unwrap', (q) => q.length()],
  ['isEmpty()', 'unwrap', (q) => q.isEmpty()],
  ['toString()', 'string result', (q) => q.toString()],
  ['generateMap()', 'unwrap', (q) => q.generateMap()],
  ['trimLines()', 'unwrap', (q) => q.trimLines()],
  ['trim()', 'unwrap', (q) => q.trim()],
  ['trimStart()', 'unwrap', (q) => q.trimStart()],
  ['trimEnd()', 'unwrap', (q) => q.trimEnd()],
  ['append(\'x\')', 'text', (q) => q.append('x')],
  ['prepend(\'x\')', 'text', (q) => q.prepend('x')],
  ['appendLeft(3, \'x\')', 'number, text', (q) => q.appendLeft(3, 'x')],
  ['appendRight(3, \'x\')', 'number, text', (q) => q.appendRight(3, 'x')],
  ['prependLeft(3, \'x\')', 'number, text', (q) => q.prependLeft(3, 'x')],
  ['prependRight(3, \'x\')', 'number, text', (q) => q.prependRight(3, 'x')],
  ['remove(6, 12)', 'two numbers', (q) => q.remove(6, 12)],
  ['overwrite(6, 12, \'x\', options)', 'number, text, option', (q) => q.overwrite(6, 12, 'x', OVERWRITE)],
  ['toSourcemapString()', 'string result', (q) => q.toSourcemapString()],
  ['toSourcemapUrl()', 'string result', (q) => q.toSourcemapUrl()],
  ['generateDecodedMap()', 'string result', (q) => q.generateDecodedMap()],
];

// The constructor's row, held against the floor's constructor.
const CONSTRUCTION = 'new Quillet(text)';

module.exports = { TEXT, CALLS, FLOORS, MEMBERS, CONSTRUCTION };
