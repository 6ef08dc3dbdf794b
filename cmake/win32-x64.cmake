# Windows 10 and later on x64, cross-built with the pinned Zig (cmake/win32.cmake).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QUILLET_ZIG_TARGET x86_64-windows-gnu)
set(QUILLET_DLLTOOL_MACHINE i386:x86-64)
include("${CMAKE_CURRENT_LIST_DIR}/win32.cmake")
