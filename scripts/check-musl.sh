#!/usr/bin/env bash
# Loads the musl platform packages of the package tarballs in Bun's musl builds (the npm packages
# @oven/bun-linux-x64-musl and -aarch64-musl), each chrooted into a root whose C library is
# Debian's musl, x64 natively and arm64 under qemu, and runs the smoke test through require and
# through import there. The loader must end at the musl folder by itself: Bun's report names no C
# library, so the glibc prebuild is tried first and refused. Bun's own C++ runtime is Debian's
# libstdc++, which no musl package here provides: it runs on musl with the few glibc functions it
# lacks from test/musl/glibc-shim.c, built with the pinned Zig. The addon needs only musl's
# libc.so, which the prebuild's checks prove. Debian's musl for arm64 comes through apt with lists
# of that architecture kept in build-checks/, so the machine's own apt stays as it is.
# Usage: [QUILLET_TARBALL=quillet-x.y.z.tgz] check-musl.sh
set -euo pipefail
source "$(dirname "$0")/checks-common.sh"
need readelf binutils qemu-aarch64-static qemu-user-static
[ -e /usr/lib/x86_64-linux-musl/libc.so ] || apt_install musl
[ -e /usr/aarch64-linux-gnu/lib/libstdc++.so.6 ] || apt_install libstdc++6-arm64-cross

bun_version=1.5.0
musl_arm64_version=1.2.3-1
tarball="$(package_tarball)"

# Debian's musl for arm64, unpacked into $work/musl-arm64.
fetch_musl_arm64() {
  local apt_dir="$work/apt-arm64" unpacked="$work/musl-arm64"
  [ -e "$unpacked/lib/aarch64-linux-musl/libc.so" ] && return
  local options=(-o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
    -o APT::Architecture=arm64 -o APT::Architectures::=arm64)
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  apt-get "${options[@]}" update -qq
  (cd "$apt_dir" && apt-get "${options[@]}" download -qq "musl:arm64=$musl_arm64_version")
  rm -rf "$unpacked"
  dpkg-deb -x "$apt_dir/musl_${musl_arm64_version}_arm64.deb" "$unpacked"
}

# Makes the root $3 for Bun's musl build of the processor $1 (Zig's name; $2 Bun's and musl's),
# with the package unpacked at /quillet and the smoke test at /smoke.
make_root() {
  local cpu="$1" bun_cpu="$2" musl_root="$3" musl_libc glibc_loader gnu_lib
  case "$cpu" in
    x86_64) musl_libc=/usr/lib/x86_64-linux-musl/libc.so glibc_loader=ld-linux-x86-64.so.2
      gnu_lib="$(dirname "$(gcc -print-file-name=libstdc++.so.6)")" ;;
    aarch64) fetch_musl_arm64
      musl_libc="$work/musl-arm64/lib/aarch64-linux-musl/libc.so" glibc_loader=glibc-shim.so
      gnu_lib=/usr/aarch64-linux-gnu/lib ;;
  esac
  local bun_dir="$work/bun-$bun_cpu-musl-$bun_version"
  fetch_package "@oven/bun-linux-$bun_cpu-musl@$bun_version" "$bun_dir" bin/bun
  rm -rf "$musl_root"
  mkdir -p "$musl_root"/{bin,lib,usr/lib,tmp,dev}
  cp "$musl_libc" "$musl_root/lib/ld-musl-$cpu.so.1"
  ln -s "ld-musl-$cpu.so.1" "$musl_root/lib/libc.musl-$cpu.so.1"
  cp -L "$gnu_lib/libstdc++.so.6" "$gnu_lib/libgcc_s.so.1" "$musl_root/usr/lib/"
  local zig
  zig="$(node "$root/scripts/fetch-zig.js" "$cpu-linux-musl")"
  "$zig/bin/zig-cc-$cpu-linux-musl" -shared -fPIC -O2 "-Wl,-soname,$glibc_loader" \
    -o "$musl_root/lib/$glibc_loader" "$root/test/musl/glibc-shim.c"
  cp "$bun_dir/bin/bun" "$musl_root/bin/bun"
  cp -a /dev/null /dev/urandom "$musl_root/dev/"
  unpack "$tarball" "$musl_root/quillet"
  place_platform_packages "$tarball" "$musl_root/quillet"
  cp -r "$root/test/smoke" "$musl_root/smoke"
}

# The smoke test in Bun in the root $2 for the Node.js processor name $1, which runs it natively
# or, given the emulator $3, under it. The emulator looks up some paths inside the root (a
# program's libraries, require) but not Bun's own stat of the folder to test, so the package and
# tests are named by their paths outside the root there.
smoke() {
  local arch="$1" musl_root="$2" emulator="${3:-}" in_root inside=""
  if [ -n "$emulator" ]; then
    inside="$musl_root"
    in_root() { "$emulator" -L "$musl_root" -E LD_PRELOAD=/lib/glibc-shim.so "$musl_root/bin/bun" "$@"; }
    echo "Bun $(in_root --version) for $arch under $emulator"
  else
    in_root() { chroot "$musl_root" /bin/bun "$@"; }
    echo "Bun $(in_root --version) for $arch on $(chroot "$musl_root" "/lib/ld-musl-x86_64.so.1" 2>&1 | head -n 1)"
  fi
  expect_loaded "@quillet/linux-$arch-musl" "$inside/quillet" in_root
  for test in smoke.cjs smoke.mjs; do
    echo "bun $test:"
    NO_COLOR=1 in_root "$inside/smoke/$test" "$inside/quillet"
  done
}

make_root x86_64 x64 "$work/musl-root"
smoke x64 "$work/musl-root"
make_root aarch64 aarch64 "$work/musl-root-arm64"
smoke arm64 "$work/musl-root-arm64" qemu-aarch64-static
echo "check-musl: passed in $SECONDS s"
