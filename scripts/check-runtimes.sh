#!/usr/bin/env bash
# Runs the smoke test, through require and through import, on Bun and Deno (their binaries come
# with the npm packages bun and deno) against the packages unpacked into a project.
# Usage: [QUILLET_TARBALL=quillet-x.y.z.tgz] [QUILLET_BUN=1] [QUILLET_DENO=2] check-runtimes.sh
set -euo pipefail
source "$(dirname "$0")/checks-common.sh"

runtimes="$work/runtimes"
project="$work/runtimes-project"
rm -rf "$runtimes" "$project"
mkdir -p "$runtimes" "$project"
# Both packages pick their binary from a platform package among their optional dependencies;
# bun's install script moves it into place.
(cd "$runtimes" && npm install --silent --no-package-lock --prefix . "bun@${QUILLET_BUN:-1}" "deno@${QUILLET_DENO:-2}")
echo '{ "name": "consumer", "version": "1.0.0", "private": true }' >"$project/package.json"
# Unpacked as npm places it: an install of the tarball would ask the registry for the platform
# packages it lists (scripts/check-registry-installs.sh installs through a registry).
tarball="$(package_tarball)"
unpack "$tarball" "$project/node_modules/quillet"
place_platform_packages "$tarball" "$project/node_modules/quillet"
suite_packages "$work/suite-packages" "$project/node_modules/quillet/node_modules"
cp -r "$root/test/smoke" "$project/smoke"

bun="$runtimes/node_modules/.bin/bun"
deno="$runtimes/node_modules/.bin/deno"
echo "Bun $("$bun" --version), $("$deno" --version | head -n 1)"

failed=0
# Deno loads a native addon with --allow-ffi and reads the package with --allow-read.
for run in "$bun smoke/smoke.cjs" "$bun smoke/smoke.mjs" \
  "$deno run --allow-read --allow-ffi smoke/smoke.cjs" "$deno run --allow-read --allow-ffi smoke/smoke.mjs"; do
  echo "${run#"$runtimes/node_modules/.bin/"}:"
  # shellcheck disable=SC2086
  (cd "$project" && NO_COLOR=1 $run node_modules/quillet) || failed=1
done
# Without those permissions no build loads, and the error names the flags rather than a build.
refused="$(cd "$project" && NO_COLOR=1 "$deno" run --allow-read smoke/smoke.cjs node_modules/quillet 2>&1 || true)"
if grep -q 'Quillet has no build that loads' <<<"$refused" && grep -q -- '--allow-ffi' <<<"$refused" && grep -q -- '--allow-env' <<<"$refused"; then
  echo "deno run --allow-read: refused, naming --allow-ffi and --allow-env"
else
  echo "deno run --allow-read: expected the error of no build that loads, naming both flags, got:" >&2
  echo "$refused" | head -n 20 >&2
  failed=1
fi
[ "$failed" -eq 0 ] || { echo "check-runtimes: failed" >&2; exit 1; }
echo "check-runtimes: passed in $SECONDS s"
