#!/usr/bin/env bash
# Runs the GoogleTest suite under valgrind's memcheck: any invalid access, use of uninitialised
# memory or leak fails the run. Builds with debug information into build-valgrind/ (no
# sanitizers: valgrind and AddressSanitizer do not mix). Not part of CI: it takes minutes.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-valgrind"

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLET_BUILD_TESTS=ON
fi
cmake --build "$build" --target quillet_core_tests --parallel "$(( $(nproc) < 8 ? $(nproc) : 8 ))"

valgrind --tool=memcheck --error-exitcode=1 --leak-check=full \
  --show-leak-kinds=definite,indirect,possible --errors-for-leak-kinds=definite,indirect,possible \
  --track-origins=yes --suppressions="$root/scripts/valgrind.supp" \
  "$build/core/test/quillet_core_tests" "$@"
