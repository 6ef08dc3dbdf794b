#!/usr/bin/env bash
# Builds the prebuilt addons of every target (the native ones with the pinned Zig) and makes every package
# tarball into build-pack/ with scripts/pack.js, which reads each back and checks it. Runs as
# root on a fresh Debian 12 machine, installing what it lacks; exits non-zero on any failure.
# scripts/check-registry-installs.sh installs the tarballs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

missing=()
for package in cmake make lld-16 llvm-16 binutils tar ca-certificates; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
if [ "${#missing[@]}" -gt 0 ]; then
  apt-get update
  apt-get install -y -o DPkg::Lock::Timeout=900 "${missing[@]}"
fi
[ -d node_modules/node-api-headers ] || npm ci --ignore-scripts --no-audit --no-fund

node scripts/pack.js
