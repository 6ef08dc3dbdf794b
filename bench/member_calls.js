'use strict';
// The calls of the members benchmarks: every member with the floor that takes the same
// arguments (bench/floor/floor.cpp says what each floor does and which host calls it makes),
// each made on an object of one line of 19 bytes, one chunk until an edit splits it.
const TEXT = 'const answer = 42;\n';
const OVERWRITE = { contentOnly: false };

// Calls made on one object before the next is made.
const CALLS = 10_000;

// Each floor of a native method: its name, its call on a Floor, and the native function that
// serves it. The floors the members are held to since the class is JavaScript are JS_FLOORS.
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

// Each floor of a member: its name and its call on a JsFloor (bench/floor/floor.js), a
// JavaScript method that calls a native function doing nothing with the member's arguments.
const JS_FLOORS = [
  ['handle', (f) => f.handle()],
  ['handle, string result', (f) => f.string()],
  ['handle, map options, string result', (f) => f.mapString()],
  ['handle, text', (f) => f.text('x')],
  ['handle, number, text', (f) => f.numberText(3, 'x')],
  ['handle, two numbers', (f) => f.twoNumbers(6, 12)],
  ['handle, two numbers, text, option', (f) => f.twoNumbersTextOption(6, 12, 'x', OVERWRITE)],
];

// Each member call, the floor of a native method it was held against, the call made on an
// instance, and the floor it is held against (JS_FLOORS).
const MEMBERS = [
  ['length()', 'unwrap', (q) => q.length(), 'handle'],
  ['isEmpty()', 'unwrap', (q) => q.isEmpty(), 'handle'],
  ['toString()', 'string result', (q) => q.toString(), 'handle, string result'],
  ['generateMap()', 'unwrap', (q) => q.generateMap(), 'handle'],
  ['trimLines()', 'unwrap', (q) => q.trimLines(), 'handle'],
  ['trim()', 'unwrap', (q) => q.trim(), 'handle'],
  ['trimStart()', 'unwrap', (q) => q.trimStart(), 'handle'],
  ['trimEnd()', 'unwrap', (q) => q.trimEnd(), 'handle'],
  ["append('x')", 'text', (q) => q.append('x'), 'handle, text'],
  ["prepend('x')", 'text', (q) => q.prepend('x'), 'handle, text'],
  ["appendLeft(3, 'x')", 'number, text', (q) => q.appendLeft(3, 'x'), 'handle, number, text'],
  ["appendRight(3, 'x')", 'number, text', (q) => q.appendRight(3, 'x'), 'handle, number, text'],
  ["prependLeft(3, 'x')", 'number, text', (q) => q.prependLeft(3, 'x'), 'handle, number, text'],
  ["prependRight(3, 'x')", 'number, text', (q) => q.prependRight(3, 'x'), 'handle, number, text'],
  ['remove(6, 12)', 'two numbers', (q) => q.remove(6, 12), 'handle, two numbers'],
  [
    "overwrite(6, 12, 'x', options)",
    'number, text, option',
    (q) => q.overwrite(6, 12, 'x', OVERWRITE),
    'handle, two numbers, text, option',
  ],
  ['toSourcemapString()', 'string result', (q) => q.toSourcemapString(), 'handle, map options, string result'],
  ['toSourcemapUrl()', 'string result', (q) => q.toSourcemapUrl(), 'handle, map options, string result'],
  ['generateDecodedMap()', 'string result', (q) => q.generateDecodedMap(), 'handle, map options, string result'],
];

// The constructor's row, held against the floor's constructor.
const CONSTRUCTION = 'new Quillet(text)';

module.exports = { TEXT, CALLS, FLOORS, JS_FLOORS, MEMBERS, CONSTRUCTION };
