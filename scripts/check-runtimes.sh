#!/usr/bin/env bash
# Runs the smoke test, through require and through import, on Bun and Deno (their binaries come
# with the npm packages bun and deno) against the packages unpacked into a project, then checks
# what Deno says when a permission that a build needs is not granted.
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
# Deno without a permission: the message names every flag of each build at once, the WebAssembly
# build that runs for want of --allow-ffi warns, and quillet/wasm throws the coded error.
echo "const { loaded } = require('quillet'); console.log(loaded);" >"$project/loaded.cjs"
echo "import('quillet/wasm').then(() => console.log('loaded'), (error) => console.log(error.code, error.message));" >"$project/wasm.mjs"
# Runs $2 in the project under Deno with the flags $1; fails unless its output holds each of the
# texts after them.
deno_expect() {
  local flags="$1" script="$2" output expected
  shift 2
  # shellcheck disable=SC2086
  output="$(cd "$project" && { NO_COLOR=1 "$deno" run $flags "$script" 2>&1 || true; })"
  for expected in "$@"; do
    if ! grep -qF -- "$expected" <<<"$output"; then
      echo "deno run ${flags:-(no flag)} $script: expected '$expected', got:" >&2
      echo "$output" | head -n 20 >&2
      failed=1
      return
    fi
  done
  echo "deno run ${flags:-(no flag)} $script: as expected"
}
both='run again with --allow-read --allow-ffi for the native addon, or --allow-read --allow-env for the WebAssembly build'
deno_expect '' loaded.cjs 'Quillet has no build that loads' "$both"
deno_expect '--allow-read' loaded.cjs 'Quillet has no build that loads' "$both"
deno_expect '--allow-read --allow-env' loaded.cjs wasm '[QUILLET_WASM_FALLBACK]' 'run again with --allow-read --allow-ffi for the native addon'
deno_expect '' wasm.mjs 'QUILLET_NO_BINARY' 'run again with --allow-read --allow-env for the WebAssembly build'
deno_expect '--allow-read --allow-env' wasm.mjs loaded
[ "$failed" -eq 0 ] || { echo "check-runtimes: failed" >&2; exit 1; }
echo "check-runtimes: passed in $SECONDS s"
