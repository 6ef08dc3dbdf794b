#!/usr/bin/env bash
# Builds the engine, its tests and the addon with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-sanitize/, then runs the GoogleTest suite (leaks detected) and the JavaScript suite
# against that addon. Any sanitizer report fails the run.
set -euo pipefail
source "$(dirname "$0")/checks-common.sh"
build="$root/build-sanitize"
cd "$root"

QUILLET_BUILD_DIR=build-sanitize QUILLET_CMAKE_ARGS="-DQUILLET_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo" \
  node scripts/build.js

ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$build" --output-on-failure

# The JavaScript tests load the addon the way users do, through index.js and ./build/. Rather
# than teach the package entry to look elsewhere, the suite runs from a staging copy of the
# package whose build/ is the sanitized build directory; the tests themselves stay as they are.
stage="$build/package"
rm -rf "$stage"
mkdir -p "$stage"
cp -R index.js index.mjs utf16.js utf16.mjs package.json lib node wasm "$stage/"
[ -d test ] && cp -R test "$stage/"
ln -s "$build" "$stage/build"
ln -s "$root/node_modules" "$stage/node_modules"

# Node itself is not instrumented: the runtime must be loaded before it, and its own allocations
# (never freed at exit by design) must not count as leaks. A small quarantine of freed memory
# still catches a use soon after a free, and keeps the resident size honest for the memory tests,
# which the default 256 MB would swamp.
runtime="$(g++ -print-file-name=libasan.so)"
cd "$stage"
LD_PRELOAD="$runtime" \
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:quarantine_size_mb=16 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  node --test --test-concurrency="$(suite_concurrency)" node/test/*.test.js
