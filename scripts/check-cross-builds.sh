#!/usr/bin/env bash
# The prebuilds that no machine here can run (macOS arm64 and x64, Windows on Arm): each is built
# with the pinned Zig and checked by the binary rules (scripts/build-prebuilds.js does both), then
# built again from a copy of the checkout at another path, in fresh build folders, and compared byte for
# byte: the same sources give the same addon, whatever folder they were built in. Both builds share
# one Zig cache (build-deps/), but for darwin-arm64's second build, which has one of its own: what
# Zig builds into its cache (the C++ runtime) must not make the bundle, its LC_UUID and the
# signature's page hashes over it, depend on where that cache is.
# Usage: check-cross-builds.sh [target ...]   (darwin-arm64 darwin-x64 win32-arm64 when none)
set -euo pipefail
source "$(dirname "$0")/checks-common.sh"
cd "$root"

targets=("$@")
[ "${#targets[@]}" -gt 0 ] || targets=(darwin-arm64 darwin-x64 win32-arm64)
need cmake cmake make make ld64.lld-16 lld-16 llvm-objcopy-16 llvm-16
[ -d node_modules/node-api-headers ] || npm ci --ignore-scripts --no-audit --no-fund

first="$work/cross-first"
copy="$work/cross-copy"
rm -rf "$first" "$copy"
mkdir -p "$first" "$copy"

# The first build is the one prebuilds/ holds when the pack made it (CI packs before this check);
# otherwise it is made here, in fresh build folders.
unbuilt=()
for target in "${targets[@]}"; do
  [ -f "prebuilds/$target/quillet.node" ] || unbuilt+=("$target")
done
for target in "${unbuilt[@]}"; do rm -rf "build-$target"; done
[ "${#unbuilt[@]}" -eq 0 ] || node scripts/build-prebuilds.js "${unbuilt[@]}"
for target in "${targets[@]}"; do
  mkdir -p "$first/$target"
  cp "prebuilds/$target/quillet.node" "$first/$target/"
done

# The tracked and new files of the checkout; the fetched toolchain, RE2 source and packages are
# shared, reached through the copy's own path.
git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$copy"
ln -s "$root/node_modules" "$copy/node_modules"
ln -s "$root/build-deps" "$copy/build-deps"
shared_cache=()
for target in "${targets[@]}"; do
  [ "$target" = darwin-arm64 ] || { shared_cache+=("$target"); continue; }
  own_cache="$work/cross-zig-cache"
  rm -rf "$own_cache"
  (cd "$copy" && ZIG_GLOBAL_CACHE_DIR="$own_cache" ZIG_LOCAL_CACHE_DIR="$own_cache" node scripts/build-prebuilds.js "$target")
  rm -rf "$own_cache"
done
[ "${#shared_cache[@]}" -eq 0 ] || (cd "$copy" && node scripts/build-prebuilds.js "${shared_cache[@]}")

failed=0
for target in "${targets[@]}"; do
  if cmp "$first/$target/quillet.node" "$copy/prebuilds/$target/quillet.node"; then
    echo "$target: the same $(wc -c <"$first/$target/quillet.node") bytes from both folders"
  else
    echo "$target: the second build differs from the first" >&2
    failed=1
  fi
done
rm -rf "$copy"
exit "$failed"
