#!/usr/bin/env bash
# Builds the prebuilt addons of every target (the Linux ones with the pinned Zig), packs the
# package, and installs the tarball into an empty project with install scripts disabled, where
# require() must load the prebuild for this machine. Runs as root on a fresh Debian 12 machine,
# installing what it lacks; exits non-zero on any failure.
set -euo pipefail
source "$(dirname "$0")/checks-common.sh"
cd "$root"

need_packages cmake make g++-mingw-w64-x86-64-posix lld-16 llvm-16 binutils tar ca-certificates
[ -d node_modules/node-api-headers ] || npm ci --ignore-scripts --no-audit --no-fund

node scripts/build-prebuilds.js

# The tarball as users get it: prepack would build the prebuilds again, so scripts stay off.
out="$root/build-pack"
rm -rf "$out"
mkdir -p "$out/consumer"
tarball="$out/$(npm pack --ignore-scripts --pack-destination "$out" --json | node -p 'JSON.parse(require("fs").readFileSync(0, "utf8"))[0].filename')"
tar -tzf "$tarball" | sort > "$out/contents.txt"
for shipped in package/prebuilds/linux-{x64,arm64}-{gnu,musl}/quillet.node package/prebuilds/{win32-x64,win32-arm64,darwin-x64,darwin-arm64}/quillet.node \
    package/prebuilds/wasm32-wasi/quillet.wasm package/prebuilds/manifest.json \
    package/prebuilds/licenses/RE2-LICENSE.txt package/prebuilds/licenses/LLVM-LICENSE.txt \
    package/index.js package/index.mjs package/scripts/build.js package/scripts/fetch-re2.js; do
  grep -qx "$shipped" "$out/contents.txt" || { echo "build-package: $shipped is not in the tarball" >&2; exit 1; }
done
if grep -q '^package/build/\|^package/core/test/\|^package/build-' "$out/contents.txt"; then
  echo "build-package: the tarball carries build output or tests" >&2
  exit 1
fi

cd "$out/consumer"
echo '{ "private": true }' > package.json
npm install --ignore-scripts --no-audit --no-fund "$tarball"
expect_loaded "prebuild linux-$(node -p process.arch)-gnu" quillet node
echo "build-package: $(basename "$tarball") ($(stat -c %s "$tarball") bytes) installs without scripts"
