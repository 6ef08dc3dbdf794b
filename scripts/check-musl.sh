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
# Then the JavaScript suite runs in each root through `bun test` against a copy of the package
# made as for the other checks of an installed package, with what an Alpine machine has that the
# suite uses: /proc (mounted into the x64 root, the host's under qemu) and BusyBox's sh, tar,
# gzip and cp (Debian's static build, in the x64 root). Tests of V8 alone skip themselves under
# Bun with the reason (test/support/environment.js).
# Usage: [QUILLET_TARBALL=quillet-x.y.z.tgz] check-musl.sh
set -euo pipefail
source "$(dirname "$0")/checks-common.sh"
need readelf binutils qemu-aarch64-static qemu-user-static
need_packages busybox-static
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
  # A /proc left mounted in the old root must stop the run, not be emptied with it.
  rm -rf --one-file-system "$musl_root"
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
  mkdir -p "$musl_root/proc"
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

# Runs each JavaScript suite file given after $1 and $2 in its own `bun test` with the Bun command
# $1 (in_root), as Node.js's runner gives each file its own process: in one process the
# resident sizes some tests measure would carry the gigabytes of the limits tests. The files run
# side by side, as many at once as Node.js's runner would (suite_concurrency). The output goes
# into the log file $2, file by file; prints the counts, or the failures, and fails when any file
# fails. Bun's default limit of 5 s a test is far below what the heavier tests take under qemu;
# Node.js's runner sets none.
run_bun_suite() {
  local bun="$1" log="$2" file failed=() counts index=0 running=0 parallel
  shift 2
  parallel="$(suite_concurrency)"
  rm -f "$log".*
  for file in "$@"; do
    index=$((index + 1))
    (NO_COLOR=1 "$bun" test --timeout 600000 "$file" >"$log.$index" 2>&1 || echo "$file" >"$log.$index.failed") &
    running=$((running + 1))
    if [ "$running" -ge "$parallel" ]; then
      wait -n || true
      running=$((running - 1))
    fi
  done
  wait
  : >"$log"
  for index in $(seq "$#"); do
    cat "$log.$index" >>"$log"
    [ ! -e "$log.$index.failed" ] || failed+=("$(cat "$log.$index.failed")")
  done
  rm -f "$log".*
  counts="$(awk '/^ *[0-9]+ (pass|skip|fail)$/ { n[$2] += $1 } END { printf "%d pass, %d skip, %d fail", n["pass"], n["skip"], n["fail"] }' "$log")"
  if [ "${#failed[@]}" -eq 0 ]; then
    echo "bun test: $# files, $counts"
  else
    echo "bun test: $counts; failed: ${failed[*]}; from $log:"
    grep -E -B 14 '^\(fail\)|^error:' "$log" | head -n 80
    return 1
  fi
}

# The suite in Bun in the root $2 made by make_root, for the Node.js processor name $1, natively
# or under the emulator $3, as smoke runs the smoke test. The files given after $3, relative to
# the copy of the package, are the ones run; all of them when none are given.
suite() {
  local arch="$1" musl_root="$2" emulator="$3" in_root inside="" files=() file
  shift 3
  [ -z "$emulator" ] || inside="$musl_root"
  rm -rf "$musl_root/suite-packages"
  suite_copy "$tarball" "$musl_root/suite" "$inside/suite-packages"
  cp -a "$work/suite-packages" "$musl_root/suite-packages"
  if [ "$#" -eq 0 ]; then
    while read -r file; do files+=("$inside${file#"$musl_root"}"); done < <(suite_tests "$musl_root/suite")
  else
    for file in "$@"; do files+=("$inside/suite/$file"); done
  fi
  # Bun installs from the registry a package it does not find for a file with no node_modules
  # folder above it, as the package copies some tests make in /tmp are: with no name server in
  # the root each such find would wait on one, and with one the tests would depend on the
  # registry. An empty /tmp/node_modules turns that off, as a project's own folder does.
  # (--no-install in BUN_OPTIONS would, but then Bun 1.5.0 fails to require a folder.)
  mkdir -p "$musl_root/tmp/node_modules" "$musl_root/root"
  # The environment of a login on the root, none of this machine's variables.
  if [ -n "$emulator" ]; then
    in_root() {
      env -i PATH=/bin HOME="$musl_root/root" "$(command -v "$emulator")" -L "$musl_root" -E LD_PRELOAD=/lib/glibc-shim.so "$musl_root/bin/bun" "$@"
    }
  else
    in_root() { chroot "$musl_root" /bin/env -i PATH=/bin HOME=/root /bin/bun "$@"; }
  fi
  echo "the suite in Bun for $arch, ${#files[@]} files:"
  run_bun_suite in_root "$work/musl-suite-$arch.log" "${files[@]}"
}

release_proc() {
  if mountpoint -q "$work/musl-root/proc" 2>/dev/null; then umount "$work/musl-root/proc"; fi
}
trap release_proc EXIT

make_root x86_64 x64 "$work/musl-root"
smoke x64 "$work/musl-root"
cp /bin/busybox "$work/musl-root/bin/busybox"
chroot "$work/musl-root" /bin/busybox --install -s /bin
mount -t proc proc "$work/musl-root/proc"
suite x64 "$work/musl-root" ""
release_proc
make_root aarch64 aarch64 "$work/musl-root-arm64"
smoke arm64 "$work/musl-root-arm64" qemu-aarch64-static
# Under qemu the full suite takes far past four minutes on two cores (the differential test's
# sequences alone two), so the arm64 root runs the files that call every member of the arm64
# addon at the boundary, with the loader's: the differential, limits and memory tests run on the
# engine built for arm64 from the same sources in check-arm64.sh (glibc) and on musl in the x64
# root, and the WebAssembly test the same .wasm in the x64 root.
suite arm64 "$work/musl-root-arm64" qemu-aarch64-static node/test/{bad-input,binding,edits,maps,pending_exception,trim,utf16,workers}.test.js test/{loader,byte-offsets}.test.js
echo "check-musl: passed in $SECONDS s"
