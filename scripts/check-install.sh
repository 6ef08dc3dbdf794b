#!/usr/bin/env bash
# Packs every package once (scripts/pack.js builds the prebuilds and checks each packed addon by
# its binary rules) and runs every check of what users install against those tarballs, timing
# each: the installs through a local registry in a clean root, the arm64 package's suite under
# qemu, the Node.js versions, Bun and Deno, the musl packages under Bun's musl builds (x64, and
# arm64 under qemu). Exits non-zero when any fails, after running them all.
# Usage: [QUILLET_TARBALL=quillet-x.y.z.tgz] check-install.sh [check ...]
set -uo pipefail
scripts="$(cd "$(dirname "$0")" && pwd)"
source "$scripts/checks-common.sh"

checks=("$@")
[ "${#checks[@]}" -gt 0 ] || checks=(registry-installs arm64 node-versions runtimes musl)
started=$SECONDS
QUILLET_TARBALL="$(package_tarball)" || exit 1
export QUILLET_TARBALL
echo "pack: $((SECONDS - started)) s, $QUILLET_TARBALL"

failed=()
for check in "${checks[@]}"; do
  started=$SECONDS
  echo "== $check"
  bash "$scripts/check-$check.sh" || failed+=("$check")
  echo "== $check: $((SECONDS - started)) s"
done
if [ "${#failed[@]}" -gt 0 ]; then
  echo "check-install: failed: ${failed[*]}" >&2
  exit 1
fi
echo "check-install: all passed"
