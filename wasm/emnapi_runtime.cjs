'use strict';
// What the WebAssembly build takes from emnapi and @tybys/wasm-util: the instantiation with
// Node-API in JavaScript, the context of its handles, its externals and the pointers they hold, and the
// WASI of the few system calls its C library imports. scripts/build-wasm-runtime.js bundles this file with those packages into
// prebuilds/wasm32-wasi/emnapi-runtime.cjs for Node.js, and through browser_runtime.mjs into
// browser-runtime.mjs for browsers, which the package ships, so that an install fetches no
// runtime packages beside it. `emnapiVersions` are the versions of the emnapi packages bundled,
// which the patches of emnapi (emnapi_patches.cjs) are checked against at load.
const core = require('@emnapi/core');
const runtime = require('@emnapi/runtime');
const { WASI } = require('@tybys/wasm-util');

const { instantiateNapiModule, instantiateNapiModuleSync } = core;
const { createContext, getExternalValue, isExternal } = runtime;
const emnapiVersions = { '@emnapi/core': core.version, '@emnapi/runtime': runtime.version };

module.exports = {
  instantiateNapiModule,
  instantiateNapiModuleSync,
  createContext,
  emnapiVersions,
  getExternalValue,
  isExternal,
  WASI,
};
