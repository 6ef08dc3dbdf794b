# macOS 10.15 and later on x86-64 (and under Rosetta), cross-built with the pinned Zig
# (cmake/darwin.cmake).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QUILLET_ZIG_TARGET x86_64-macos.10.15)
include("${CMAKE_CURRENT_LIST_DIR}/darwin.cmake")
