#!/usr/bin/env bash
# Loads the x64 musl prebuild of the package tarball in Bun's musl build (the npm package
# @oven/bun-linux-x64-musl), chrooted into a root whose C library is Debian's musl, and runs the
# smoke test through require and through import there. The loader must end at the musl folder by
# itself: Bun's report names no C library, so the glibc prebuild is tried first and refused.
# Bun's own C++ runtime is Debian's libstdc++, which no musl package here provides: it runs on
# musl with the few glibc functions it lacks from test/musl/glibc-shim.c, built with the pinned
# Zig. The addon needs only musl's libc.so, which the prebuild's checks prove.
# Usage: [QUILLET_TARBALL=quillet-x.y.z.tgz] check-musl.sh
set -euo pipefail
source "$(dirname "$0")/checks-common.sh"
need readelf binutils
[ -e /usr/lib/x86_64-linux-musl/libc.so ] || apt_install musl

bun_version=1.5.0
bun_dir="$work/bun-x64-musl-$bun_version"
fetch_package "@oven/bun-linux-x64-musl@$bun_version" "$bun_dir" bin/bun

musl_root="$work/musl-root"
rm -rf "$musl_root"
mkdir -p "$musl_root"/{bin,lib,usr/lib,tmp,dev}
cp /usr/lib/x86_64-linux-musl/libc.so "$musl_root/lib/ld-musl-x86_64.so.1"
ln -s ld-musl-x86_64.so.1 "$musl_root/lib/libc.musl-x86_64.so.1"
for library in libstdc++.so.6 libgcc_s.so.1; do
  cp -L "$(gcc -print-file-name="$library")" "$musl_root/usr/lib/"
done
zig="$(node "$root/scripts/fetch-zig.js" x86_64-linux-musl)"
"$zig/bin/zig-cc-x86_64-linux-musl" -shared -fPIC -O2 -Wl,-soname,ld-linux-x86-64.so.2 \
  -o "$musl_root/lib/ld-linux-x86-64.so.2" "$root/test/musl/glibc-shim.c"
cp "$bun_dir/bin/bun" "$musl_root/bin/bun"
cp -a /dev/null /dev/urandom "$musl_root/dev/"
unpack "$(package_tarball)" "$musl_root/quillet"
cp -r "$root/test/smoke" "$musl_root/smoke"

in_root() { chroot "$musl_root" /bin/bun "$@"; }

echo "Bun $(in_root --version) on $(chroot "$musl_root" /lib/ld-musl-x86_64.so.1 2>&1 | head -n 1)"
expect_loaded 'prebuild linux-x64-musl' /quillet in_root
for smoke in smoke.cjs smoke.mjs; do
  echo "bun $smoke:"
  NO_COLOR=1 in_root "/smoke/$smoke" /quillet
done
echo "check-musl: passed in $SECONDS s"
