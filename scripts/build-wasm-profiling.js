'use strict';
// Builds the WebAssembly module as its prebuild is built, but with its function names kept (the
// name section), into build-wasm-profiling/quillet.wasm: a CPU profile of it (node --cpu-prof,
// Chromium's profiler) then names the engine's functions rather than wasm-function[N]. Never
// shipped: the prebuild's binary rules refuse a module with names. The benchmarks time it in
// place of the prebuild when QUILLET_BENCH_WASM names it.
// Usage: node scripts/build-wasm-profiling.js
const fs = require('node:fs');
const path = require('node:path');
const { build, configure, fail } = require('./cmake.js');
const { prebuildArgs } = require('./build-prebuilds.js');

const root = path.resolve(__dirname, '..');
const buildDir = path.join(root, 'build-wasm-profiling');
configure(root, buildDir, [...prebuildArgs('wasm32-wasi'), '-DQUILLET_WASM_FUNCTION_NAMES=ON']);
build(buildDir, ['quillet_wasm']);
const file = path.join(buildDir, 'quillet.wasm');
const compiled = new WebAssembly.Module(fs.readFileSync(file));
if (WebAssembly.Module.customSections(compiled, 'name').length === 0)
  fail(`${file} was linked without its name section`);
console.log(`${path.relative(root, file)}: ${fs.statSync(file).size} bytes, with function names`);
