'use strict';
// The floor of a member of the class: a JavaScript method that finds the instance's handle in a
// private field, checks nothing, and calls a native function that does nothing with the same
// arguments as the member's native function (bench/floor/floor.cpp). Each method is named after
// the arguments it passes on.
const { functions } = require('../../build/bench/floor.node');

const { nothing, string, handle } = functions;

class JsFloor {
  #handle;

  constructor(text) {
    this.#handle = handle(text);
  }

  handle() {
    nothing(this.#handle);
    return this;
  }

  string() {
    return string(this.#handle);
  }

  text(text) {
    nothing(this.#handle, text);
    return this;
  }

  numberText(index, text) {
    nothing(this.#handle, index, text);
    return this;
  }

  twoNumbers(start, end) {
    nothing(this.#handle, start, end);
    return this;
  }

  twoNumbersTextOption(start, end, text, options) {
    nothing(this.#handle, start, end, text, options.contentOnly);
    return this;
  }

  // The source-map members' call without options: three absent texts and two flags.
  mapString() {
    return string(this.#handle, undefined, undefined, undefined, false, false);
  }
}

module.exports = { JsFloor };
