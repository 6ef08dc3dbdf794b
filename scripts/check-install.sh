#!/usr/bin/env bash
# Packs the package once (prepack builds the prebuilds) and runs every check of what users
# install against that tarball, timing each: every prebuild by its binary rules, the clean
# install, the arm64 prebuild under qemu, the Node.js versions, Bun and Deno, the musl prebuild
# under Bun's musl build. Exits non-zero when any fails, after running them all.
# Usage: [QUILLET_TARBALL=quillet-x.y.z.tgz] check-install.sh [check ...]
set -uo pipefail
scripts="$(cd "$(dirname "$0")" && pwd)"
source "$scripts/checks-common.sh"

checks=("$@")
[ "${#checks[@]}" -gt 0 ] || checks=(packed-prebuilds clean-install arm64 node-versions runtimes musl)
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
