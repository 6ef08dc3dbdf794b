# Windows 10 and later on Arm64, cross-built with the pinned Zig (cmake/win32.cmake).
set(CMAKE_SYSTEM_PROCESSOR ARM64)
set(QUILLET_ZIG_TARGET aarch64-windows-gnu)
set(QUILLET_DLLTOOL_MACHINE arm64)
include("${CMAKE_CURRENT_LIST_DIR}/win32.cmake")
