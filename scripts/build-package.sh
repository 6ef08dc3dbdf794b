#!/usr/bin/env bash
# Builds the prebuilt addons of every target (the native ones with the pinned Zig) and makes every package
# tarball into build-pack/ with scripts/pack.js, which reads each back and checks it. Runs as
# root on a fresh Debian 12 machine, installing what it lacks; exits non-zero on any failure.
# scripts/check-registry-installs.sh installs the tarballs.
set -euo pipefail
source "$(dirname "$0")/checks-common.sh"
cd "$root"

need_packages cmake make lld-16 llvm-16 binutils tar ca-certificates
[ -d node_modules/node-api-headers ] || npm ci --ignore-scripts --no-audit --no-fund

node scripts/pack.js
