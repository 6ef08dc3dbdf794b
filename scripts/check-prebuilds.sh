#!/usr/bin/env bash
# Checks the ELF of every Linux prebuild in the package tarball: machine type matching its folder,
# shared libraries needed only from the C and C++ runtimes, symbol versions within the floor that
# package.json states as "glibcFloor": { "GLIBC": "x.y", "GLIBCXX": "x.y.z" }, stripped, and the
# Node-API entry points as the only exported symbols.
# Usage: [QUILLET_TARBALL=quillet-x.y.z.tgz] check-prebuilds.sh
set -euo pipefail
source "$(dirname "$0")/checks-common.sh"
need readelf binutils

package="$work/prebuilds-package"
unpack "$(package_tarball)" "$package"

read -r glibc_floor glibcxx_floor < <(node -e "
  const floor = require('$package/package.json').glibcFloor ?? {};
  if (!floor.GLIBC || !floor.GLIBCXX) throw new Error('package.json states no glibcFloor.GLIBC and glibcFloor.GLIBCXX');
  console.log(floor.GLIBC, floor.GLIBCXX)")

declare -A machine=([linux-x64-gnu]='Advanced Micro Devices X86-64' [linux-arm64-gnu]='AArch64')
allowed_needed='^(libc\.so\.6|libm\.so\.6|libstdc\+\+\.so\.6|libgcc_s\.so\.1|ld-linux-x86-64\.so\.2|ld-linux-aarch64\.so\.1)$'
allowed_exports='^(napi_register_module_v1|node_api_module_get_api_version_v1)$'

failures=0
fail() {
  echo "  FAIL $*"
  failures=$((failures + 1))
}

# The highest of the versions named $2_x.y[.z] that the file $1 requires, or nothing.
highest_version() {
  readelf -V -W "$1" | grep -o "Name: $2_[0-9.]*" | sed "s/^Name: $2_//" | sort -V | tail -n 1 || true
}

# True when version $1 is not above version $2.
within() {
  [ "$(printf '%s\n%s\n' "$1" "$2" | sort -V | tail -n 1)" = "$2" ]
}

shopt -s nullglob
files=("$package"/prebuilds/linux-*/quillet.node)
[ "${#files[@]}" -gt 0 ] || { echo "no prebuilds/linux-*/quillet.node in the package" >&2; exit 1; }
for file in "${files[@]}"; do
  target="$(basename "$(dirname "$file")")"
  echo "$target: floor GLIBC_$glibc_floor GLIBCXX_$glibcxx_floor"

  expected="${machine[$target]:-}"
  actual="$(readelf -h "$file" | sed -n 's/^ *Machine: *//p')"
  if [ -z "$expected" ]; then fail "no machine type is known for the folder $target"
  elif [ "$actual" != "$expected" ]; then fail "machine $actual, expected $expected"; fi

  while read -r library; do
    [[ "$library" =~ $allowed_needed ]] || fail "needs $library"
  done < <(readelf -d -W "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')

  for kind in GLIBC GLIBCXX; do
    floor_var="${kind,,}_floor"
    highest="$(highest_version "$file" "$kind")"
    echo "  highest ${kind}_${highest:-none}"
    [ -z "$highest" ] || within "$highest" "${!floor_var}" || fail "needs ${kind}_$highest, above the floor ${kind}_${!floor_var}"
  done

  if readelf -S -W "$file" | grep -q -E '\.symtab|\.debug_'; then fail "not stripped"; fi

  # Defined global and weak dynamic symbols: what another module could bind to.
  extra="$(readelf --dyn-syms -W "$file" | awk '$7 != "UND" && ($5 == "GLOBAL" || $5 == "WEAK") && $8 != "" { print $8 }' \
    | sed 's/@.*//' | grep -v -E "$allowed_exports" || true)"
  [ -z "$extra" ] || fail "exports $(wc -l <<<"$extra") symbols besides the Node-API entry points, e.g. $(head -n 3 <<<"$extra" | tr '\n' ' ')"
done

if [ "$failures" -gt 0 ]; then
  echo "check-prebuilds: $failures failures" >&2
  exit 1
fi
echo "check-prebuilds: ${#files[@]} prebuilds pass"
