#!/usr/bin/env bash
# Checks every prebuild in the package tarball by the binary rules it passed after linking
# (node scripts/binary-rules): its format and machine matching its folder, the libraries it needs,
# on Linux the glibc symbol versions within the floor that package.json states as
# "glibcFloor": { "GLIBC": "x.y" }, stripped, and the entry points as all it exports.
# Usage: [QUILLET_TARBALL=quillet-x.y.z.tgz] check-packed-prebuilds.sh
set -euo pipefail
source "$(dirname "$0")/checks-common.sh"
need readelf binutils

package="$work/prebuilds-package"
unpack "$(package_tarball)" "$package"

checked=0
failed=0
for file in "$package"/prebuilds/*/quillet.{node,wasm}; do
  [ -e "$file" ] || continue
  target="$(basename "$(dirname "$file")")"
  report="$(node "$root/scripts/binary-rules" "$file" --target "$target" 2>&1)" || failed=$((failed + 1))
  echo "${report//"$file: "/"$target: "}"
  checked=$((checked + 1))
done
[ "$checked" -gt 0 ] || { echo "check-packed-prebuilds: no prebuilds/*/ in the package" >&2; exit 1; }
if [ "$failed" -gt 0 ]; then
  echo "check-packed-prebuilds: $failed of $checked prebuilds fail" >&2
  exit 1
fi
echo "check-packed-prebuilds: $checked prebuilds pass"
