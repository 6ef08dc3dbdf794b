'use strict';
// The WebAssembly build, loaded beside the native one in the same process (`node
// scripts/build-prebuilds.js wasm32-wasi` builds it). Where it is not built, the workloads leave
// its rows out. QUILLET_BENCH_WASM names another module to time in its place: the build with
// function names of scripts/build-wasm-profiling.js, for a profile.
const fs = require('node:fs');
const path = require('node:path');
const { WASM_PATH, instantiate } = require('../wasm/node.cjs');

const file = process.env.QUILLET_BENCH_WASM ? path.resolve(process.env.QUILLET_BENCH_WASM) : WASM_PATH;
const built = fs.existsSync(file) ? instantiate(file).exports : null;
const Wasm = built?.Quillet ?? null;
// The UTF-16 class of the same instance.
const Utf16Wasm = built?.Utf16Quillet ?? null;

// The task list entry of the WebAssembly build: none when it is not built.
const wasmTasks = (name, run, baseline) => (Wasm ? [{ name, run: run(Wasm), baseline }] : []);

module.exports = { Utf16Wasm, Wasm, wasmTasks };
