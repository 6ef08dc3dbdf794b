'use strict';
// What the Node.js and the browser loader of the WebAssembly build share: the options of emnapi's
// instantiation, with the module's own "quillet" imports, and the mirror of the memory that
// instances report. CommonJS, so that the synchronous Node.js loader can require it; bundlers turn
// it into an ES module for the browser entry.
const { externalData, handleValue, patchedInstantiation } = require('./emnapi_patches.cjs');
const { utf8Memory } = require('./utf8_memory.cjs');

// The host's collector knows nothing of what instances hold in the module's memory, so a loop that
// drops instances that make little garbage might never collect them. What they report through
// napi_adjust_external_memory (the running total, a BigInt) is mirrored by one ArrayBuffer of
// about that size, which the host counts as memory held outside its heap. It grows and shrinks in
// steps of 64 MiB, sizes that the C allocator maps afresh rather than clearing memory it holds,
// so its pages are never touched and it takes address space only. It is a hint and nothing more:
// where the host cannot make it (a process whose address space is capped), there is none until
// the total moves by a step, and the call that reported goes on: a throw from here would leave
// through the module's frames as an uncoded RangeError, or out of a finalizer.
const MIRROR_STEP = 64 * 2 ** 20;

function mirrorExternalMemory() {
  let mirror = null; // held for the host to count, never read
  let mirrored = 0; // bytes: the size last tried, made or not
  return (total) => {
    const size = Math.floor(Number(total) / MIRROR_STEP) * MIRROR_STEP;
    if (size === mirrored) return;
    mirrored = size;
    mirror = null;
    try {
      if (size > 0) mirror = new ArrayBuffer(size);
    } catch {}
  };
}

// The options of emnapi's instantiation, with the "quillet" imports of the module, given a
// function that tells the longest string the host makes (UTF-16 code units; asked once, when a
// long result is made) and one that gives the UTF-8 length of a string; with the patches of
// emnapi (see emnapi_patches.cjs) but those `without` names.
function instantiateOptions(context, maxStringLength, utf8Length, without = []) {
  const patched = patchedInstantiation(context, without);
  const string = (value) => handleValue(context, value);
  let memory = null;
  // The module's stack pointer (a byte address), and its value where every call starts: no call
  // into the module nests in another, since the binding calls no JavaScript function and the
  // class reads every argument before its one native call.
  let stackPointer = null;
  let stackTop = 0;
  const text = utf8Memory(() => memory.buffer);
  const quillet = {
    max_string_length: maxStringLength,
    // Addresses and sizes arrive as signed 32-bit numbers: past 2 GiB they read negative.
    write_utf8: (value, at, capacity) => text.write(string(value), at >>> 0, capacity >>> 0),
    utf8_length: (value) => utf8Length(string(value)),
    string_units(value) {
      const text = string(value);
      return typeof text === 'string' ? text.length : -1;
    },
    // The zero of the kind for a value of another kind (which the class never passes), so that no
    // conversion runs the caller's code inside a call.
    number(value) {
      const number = handleValue(context, value);
      return typeof number === 'number' ? number : 0;
    },
    flag: (value) => handleValue(context, value) === true,
    external: (value) => externalData(context, value),
    // The throw leaves the frames of the failed call behind, and with them the stack they took,
    // which would run out after some thousands of failures: the stack pointer goes back first.
    out_of_memory(bytes, instanceLost) {
      stackPointer.value = stackTop;
      const lost = instanceLost ? ', so this instance can no longer be used' : '';
      const error = new Error(
        `Out of memory: could not allocate ${bytes} bytes (WebAssembly memory holds at most 4 GiB)${lost}`,
      );
      error.code = 'QUILLET_OUT_OF_MEMORY';
      throw error;
    },
  };
  return {
    context,
    asyncWorkPoolSize: 0,
    getMemory: (exports) => {
      stackPointer = exports.__stack_pointer;
      stackTop = stackPointer.value;
      return (memory = patched.memoryOf(exports));
    },
    overwriteImports: (imports) => ({
      ...imports,
      napi: { ...imports.napi, ...patched.napiImports() },
      quillet,
    }),
  };
}

module.exports = { instantiateOptions, mirrorExternalMemory };
