'use strict';
// The methods of the class in the order the prototype shows them, each with the kinds of its
// arguments in position order ('range' stands for a start and an end position), and the methods
// that change the object. Shared by the tests that call every member with made-up arguments and
// by the one that pins the class's shape.

const METHODS = {
  append: ['text'],
  appendLeft: ['index', 'text'],
  appendRight: ['index', 'text'],
  generateDecodedMap: ['mapOptions'],
  generateMap: [],
  isEmpty: [],
  length: [],
  overwrite: ['range', 'text', 'overwriteOptions'],
  prepend: ['text'],
  prependLeft: ['index', 'text'],
  prependRight: ['index', 'text'],
  remove: ['range'],
  toSourcemapString: ['mapOptions'],
  toSourcemapUrl: ['mapOptions'],
  toString: [],
  trim: ['pattern'],
  trimEnd: ['pattern'],
  trimLines: [],
  trimStart: ['pattern'],
};

const EDITS = new Set([
  'append',
  'appendLeft',
  'appendRight',
  'overwrite',
  'prepend',
  'prependLeft',
  'prependRight',
  'remove',
  'trim',
  'trimEnd',
  'trimLines',
  'trimStart',
]);

module.exports = { METHODS, EDITS };
