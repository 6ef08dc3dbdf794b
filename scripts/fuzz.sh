#!/usr/bin/env bash
# Builds the libFuzzer harness with clang into build-fuzz/ and runs it for the given number of
# seconds (default 60). New inputs go to build-fuzz/corpus, seeded from fuzz/corpus; a failing
# input is written to build-fuzz/ and fails the run. The seeds are the inputs that reach every
# edge; to remake them from a longer run, empty fuzz/corpus and run
#   build-fuzz/fuzz/quillet_fuzzer -set_cover_merge=1 -use_counters=0 fuzz/corpus build-fuzz/corpus
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
seconds="${1:-60}"

# The first clang that can build the engine: 16 or newer (libstdc++'s <expected>).
compiler=""
for candidate in clang++-19 clang++-18 clang++-17 clang++-16 clang++; do
  if command -v "$candidate" >/dev/null; then compiler="$candidate"; break; fi
done
if [ -z "$compiler" ]; then
  echo "fuzz: no clang++ found (apt-get install clang-16 libclang-rt-16-dev)" >&2
  exit 1
fi

# Configured every time: cheap over a finished configure, and a configure that failed is redone.
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUILLET_FUZZ=ON -DQUILLET_BUILD_TESTS=OFF
cmake --build "$build" --target quillet_fuzzer --parallel "$(( $(nproc) < 8 ? $(nproc) : 8 ))"

mkdir -p "$build/corpus"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$build/fuzz/quillet_fuzzer" "$build/corpus" "$root/fuzz/corpus" \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
  -artifact_prefix="$build/" -print_final_stats=1
