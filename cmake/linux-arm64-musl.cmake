# 64-bit Arm Linux with musl, cross-built with the pinned Zig: the addon
# needs musl's libc.so and nothing else of the system.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(QUILLET_ZIG_TARGET aarch64-linux-musl)
include("${CMAKE_CURRENT_LIST_DIR}/zig-toolchain.cmake")
