'use strict';
// The native functions of lib/quillet.js's and lib/utf16.js's classes in the WebAssembly build,
// one set for each. The hot members (append, prepend, the positional inserts, overwrite, remove,
// length, toString) call the module's direct exports (direct_calls.cpp) with numbers and flags as
// WebAssembly parameters and texts written into its memory here, which spares them emnapi's
// reading of arguments and its handle scopes; the others call the native functions emnapi made,
// as in the native addon, with every handle among their arguments and results made the
// external emnapi knows and back. A failed direct call leaves its failure in the module, and
// takeFailure gives it as the same Error value the native function would have given.
const { utf8Memory } = require('./utf8_memory.cjs');

// The handle of an instance: the address of its native object in the module's memory, and the
// external that the native `create` made, whose finalizer frees the object once the instance,
// and with it the handle, is dropped.
class Handle {
  constructor(address, external) {
    this.address = address;
    this.external = external;
  }
}

// The ends of quillet_add_outside and the sides of quillet_insert.
const [APPEND, PREPEND] = [0, 1];
const [APPEND_LEFT, APPEND_RIGHT, PREPEND_LEFT, PREPEND_RIGHT] = [0, 1, 2, 3];

// The native functions of one class: `functions` are those emnapi made for it, `exports` the
// module's own exports, whose direct calls of this class are named `prefix` and the call's name;
// `takeFailure` gives the failure a direct call left, `externals` tells an external
// (`isExternal`) and the pointer it holds (`getExternalValue`), and `utf8Length` gives the UTF-8
// length of a string in bytes.
function directNative(functions, exports, { prefix, takeFailure, externals, utf8Length }) {
  const { memory } = exports;
  const text = utf8Memory(() => memory.buffer);
  // The view is made now, so that no call reads the host's slow memory.buffer getter until the
  // memory grows.
  text.memoryBytes();
  // Addresses come back as signed 32-bit numbers: past 2 GiB they read negative.
  const scratch = exports.quillet_scratch() >>> 0;
  const scratchBytes = exports.quillet_scratch_bytes();
  const [addOutside, insertAt, overwrite, remove, length, toString] = [
    'add_outside',
    'insert',
    'overwrite',
    'remove',
    'length',
    'to_string',
  ].map((name) => exports[prefix + name]);
  const failure = takeFailure;
  const done = (status) => (status === 0 ? undefined : failure());
  // Handles are arguments of their own, or elements of an array argument (a bundle's sources).
  const toNative = (value) =>
    value instanceof Handle ? value.external : Array.isArray(value) ? value.map(toNative) : value;
  const fromNative = (value) =>
    externals.isExternal(value) ? new Handle(externals.getExternalValue(value), value) : value;

  // Writes `content` for the next call on the object at `address` and returns its UTF-8 length,
  // with its address in `textAt`; -1 when the object is refused. Any text that may need more
  // room than the scratch (three bytes a UTF-16 code unit) gets room of its exact length.
  let textAt = 0;
  const put = (address, content) => {
    if (content.length * 3 <= scratchBytes) {
      textAt = scratch;
      return text.write(content, scratch, scratchBytes);
    }
    const bytes = utf8Length(content);
    const at = exports.quillet_text_space(address, bytes);
    if (at === 0) return -1;
    textAt = at >>> 0;
    return text.write(content, textAt, bytes);
  };

  const outside = (end) => (handle, content) => {
    const bytes = put(handle.address, content);
    return bytes < 0 ? failure() : done(addOutside(handle.address, end, textAt, bytes));
  };
  const insert = (side) => (handle, index, content) => {
    const bytes = put(handle.address, content);
    return bytes < 0 ? failure() : done(insertAt(handle.address, side, index, textAt, bytes));
  };

  const native = {
    // No overwrite is held back to be made in a batch (lib/held-overwrites.js): a direct call
    // costs less than a batch's way through emnapi's reading of its arguments.
    overwriteBatch: undefined,
    append: outside(APPEND),
    prepend: outside(PREPEND),
    appendLeft: insert(APPEND_LEFT),
    appendRight: insert(APPEND_RIGHT),
    prependLeft: insert(PREPEND_LEFT),
    prependRight: insert(PREPEND_RIGHT),
    // The byte-offset class has no storeName: its undefined reaches the module as false.
    overwrite(handle, start, end, content, contentOnly, storeName) {
      const bytes = put(handle.address, content);
      return bytes < 0 ? failure() : done(overwrite(handle.address, start, end, textAt, bytes, contentOnly, storeName));
    },
    remove: (handle, start, end) => done(remove(handle.address, start, end)),
    length(handle) {
      const units = length(handle.address);
      return units < 0 ? failure() : units;
    },
    toString(handle) {
      const bytes = toString(handle.address);
      if (bytes < 0) return failure();
      if (bytes <= scratchBytes) return text.read(scratch, bytes);
      try {
        return text.read(exports.quillet_spill() >>> 0, bytes);
      } finally {
        exports.quillet_release_spill();
      }
    },
  };
  // Every other native function, whatever the binding defines (its properties are not enumerable).
  for (const name of Object.getOwnPropertyNames(functions)) {
    const call = functions[name];
    if (typeof call === 'function' && !Object.hasOwn(native, name))
      native[name] = (...args) => fromNative(call(...args.map(toNative)));
  }
  return native;
}

// Both classes' native functions over the module's: `napiExports` those emnapi made (the UTF-16
// class's in its `utf16`), `exports` the module's own.
function directFunctions(napiExports, exports, externals, utf8Length) {
  const shared = { takeFailure: napiExports.takeFailure, externals, utf8Length };
  return {
    bytes: directNative(napiExports, exports, { ...shared, prefix: 'quillet_' }),
    utf16: directNative(napiExports.utf16, exports, { ...shared, prefix: 'quillet_utf16_' }),
  };
}

module.exports = { directFunctions };
