'use strict';
// The WebAssembly build, loaded beside the native one in the same process (`node
// scripts/build-prebuilds.js wasm32-wasi` builds it). Where it is not built, the workloads leave
// its rows out.
const fs = require('node:fs');
const { WASM_PATH, instantiate } = require('../wasm/node.cjs');

const Wasm = fs.existsSync(WASM_PATH) ? instantiate().exports.Quillet : null;

// The task list entry of the WebAssembly build: none when it is not built.
const wasmTasks = (name, run, baseline) => (Wasm ? [{ name, run: run(Wasm), baseline }] : []);

module.exports = { Wasm, wasmTasks };
