#!/bin/sh
# Unpacks Debian 12's RE2 source into build-deps/re2-debian/ for every prebuild: that release
# needs no Abseil, whose synchronisation code assumes threads the WebAssembly build's WASI lacks. Debian strips
# the generated Unicode tables from the source, so they are made here from Debian's own Unicode
# data, as Debian's build makes them; the mutex header gains a branch for WASI without threads.
# Adds a deb-src entry for Debian 12 first when apt has none. Prints the unpacked folder.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
deps="$root/build-deps"
dest="$deps/re2-debian"
version=20220601+dfsg-1
if [ -f "$dest/re2/unicode_groups.cc" ]; then echo "$dest"; exit 0; fi
if ! grep -rqs '^Types: *deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  cat > /etc/apt/sources.list.d/debian-src.sources <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  apt-get update -o DPkg::Lock::Timeout=900 >&2
fi
for tool in dpkg-source:dpkg-dev patch:patch python3:python3 perl:perl; do
  command -v "${tool%%:*}" >/dev/null || apt-get install -y -o DPkg::Lock::Timeout=900 "${tool#*:}" >&2
done
for package in unicode-data python3-six; do
  dpkg -s "$package" >/dev/null 2>&1 || apt-get install -y -o DPkg::Lock::Timeout=900 "$package" >&2
done
mkdir -p "$deps/re2-apt"
(cd "$deps/re2-apt" && apt-get source --download-only "re2=$version" >&2)
rm -rf "$dest.tmp"
dpkg-source --no-check -x "$deps/re2-apt/re2_$version.dsc" "$dest.tmp" >&2
patch -d "$dest.tmp" -p1 < "$root/cmake/re2-wasi-single-thread.patch" >&2
(cd "$dest.tmp" &&
  perl re2/make_perl_groups.pl > re2/perl_groups.cc &&
  python3 re2/make_unicode_casefold.py > re2/unicode_casefold.cc &&
  python3 re2/make_unicode_groups.py > re2/unicode_groups.cc)
mv "$dest.tmp" "$dest"
echo "$dest"
