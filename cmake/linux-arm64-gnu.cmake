# 64-bit Arm Linux with glibc 2.17 or newer, cross-built with the pinned Zig: the addon
# needs glibc's libc, libm, libpthread, libdl and loader and nothing else of the system.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(QUILLET_ZIG_TARGET aarch64-linux-gnu.2.17)
include("${CMAKE_CURRENT_LIST_DIR}/zig-toolchain.cmake")
