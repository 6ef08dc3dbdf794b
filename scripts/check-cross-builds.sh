#!/usr/bin/env bash
# The prebuilds that no machine here can run (macOS arm64 and x64, Windows on Arm): each is built
# with the pinned Zig and checked by the binary rules (scripts/build-prebuilds.js does both), then
# built again from a copy of the checkout at another path, in fresh build folders, and compared byte for
# byte: the same sources give the same addon, whatever folder they were built in. Both builds share
# one Zig cache (build-deps/).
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
(cd "$copy" && node scripts/build-prebuilds.js "${targets[@]}")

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
