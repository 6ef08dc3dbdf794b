'use strict';
// Reads a linked WebAssembly module with the engine's own compiler: the names it exports and the
// modules it imports from, and lists what breaks the rules on exports and on stripping.
const fs = require('node:fs');

// What emnapi needs of the module, the stack pointer, which the host puts back after a failed
// allocation's throw, and the direct calls of the hot members (wasm/direct_calls.cpp): nothing of
// the engine besides.
const wasmExports = [
  'memory',
  '__indirect_function_table',
  '_initialize',
  'malloc',
  'free',
  'napi_register_wasm_v1',
  'node_api_module_get_api_version_v1',
  '__stack_pointer',
  'quillet_scratch',
  'quillet_scratch_bytes',
  'quillet_text_space',
  'quillet_spill',
  'quillet_release_spill',
  ...['add_outside', 'insert', 'overwrite', 'remove', 'length', 'to_string'].flatMap((name) => [
    `quillet_${name}`,
    `quillet_utf16_${name}`,
  ]),
];

function checkWasm(file) {
  let module;
  try {
    module = new WebAssembly.Module(fs.readFileSync(file));
  } catch (error) {
    if (!(error instanceof WebAssembly.CompileError)) throw error;
    return { problems: [`is no valid WebAssembly module (${error.message})`], summary: 'unreadable' };
  }
  const names = WebAssembly.Module.exports(module).map(({ name }) => name);
  const extra = names.filter((name) => !wasmExports.includes(name));
  const missing = wasmExports.filter((name) => !names.includes(name));
  const problems =
    extra.length || missing.length
      ? [`exports ${extra.join(', ') || 'nothing'} more and lacks ${missing.join(', ') || 'nothing'}`]
      : [];
  // The function names are for profiling builds (scripts/build-wasm-profiling.js) only.
  if (WebAssembly.Module.customSections(module, 'name').length)
    problems.push('keeps its name section: it was linked without -s');
  const imports = new Set(WebAssembly.Module.imports(module).map(({ module: from }) => from));
  return { problems, summary: `imports from ${[...imports].join(', ') || 'nothing'}` };
}

module.exports = { checkWasm, wasmExports };
