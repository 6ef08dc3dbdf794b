#!/bin/sh
# Runs the Zig beside this folder as the tool and for the target that the name it is called by
# says, so that a build system can take it for a plain compiler:
#   zig-c++-<triple> → zig c++ -target <triple>    zig-ar     → zig ar
#   zig-cc-<triple>  → zig cc -target <triple>     zig-ranlib → zig ranlib
# scripts/fetch-zig.js makes the links. Zig's cache stays inside the toolchain folder unless
# ZIG_GLOBAL_CACHE_DIR names another.
name=${0##*/}
toolchain=$(cd "$(dirname "$0")/.." && pwd)
zig=$toolchain/zig
: "${ZIG_GLOBAL_CACHE_DIR:=$toolchain/cache}"
: "${ZIG_LOCAL_CACHE_DIR:=$ZIG_GLOBAL_CACHE_DIR}"
export ZIG_GLOBAL_CACHE_DIR ZIG_LOCAL_CACHE_DIR
# CMake tells which compiler this is by building a program of its identification source and
# reading the strings inside. A program of Zig's means building the whole C++ runtime first,
# unoptimised, which nothing ships; an object carries the same strings.
case " $* " in
  *" -c "*) ;;
  *" CMakeCXXCompilerId.cpp "* | *" CMakeCCompilerId.c "*) set -- -c "$@" ;;
esac
case $name in
  zig-c++-?*) exec "$zig" c++ -target "${name#zig-c++-}" "$@" ;;
  zig-cc-?*) exec "$zig" cc -target "${name#zig-cc-}" "$@" ;;
  zig-ar) exec "$zig" ar "$@" ;;
  zig-ranlib) exec "$zig" ranlib "$@" ;;
  *)
    echo "$name: call this as zig-c++-<triple>, zig-cc-<triple>, zig-ar or zig-ranlib" >&2
    exit 2
    ;;
esac
