# macOS 11 and later on Apple Silicon, cross-built with the pinned Zig (cmake/darwin.cmake).
set(CMAKE_SYSTEM_PROCESSOR arm64)
set(QUILLET_ZIG_TARGET aarch64-macos.11.0)
include("${CMAKE_CURRENT_LIST_DIR}/darwin.cmake")
