'use strict';
// The methods of the class in the order the prototype shows them, each with the kinds of its
// arguments in position order ('range' stands for a start and an end position), and the methods
// that change the object, and the outcome of a call. Shared by the tests that call every member
// with made-up arguments.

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
  'append', 'appendLeft', 'appendRight', 'overwrite', 'prepend', 'prependLeft', 'prependRight',
  'remove', 'trim', 'trimEnd', 'trimLines', 'trimStart',
]);

// What a call gave, comparable across classes: its result (an instance it returned as 'this'),
// or its error's type, message and code.
function outcome(run, self) {
  try {
    const result = run();
    return { result: result === self ? 'this' : result };
  } catch (error) {
    return { error: { type: error.constructor.name, message: error.message, code: error.code } };
  }
}

module.exports = { METHODS, EDITS, outcome };
