# Windows 10 and later, cross-built with the pinned Zig for QUILLET_ZIG_TARGET (set by the file that
# includes this one, with CMAKE_SYSTEM_PROCESSOR and QUILLET_DLLTOOL_MACHINE, llvm-dlltool's name of
# the machine) against MinGW-w64's C runtime and LLVM's libc++, both linked in; linked by
# scripts/windows-link.js, which delay-loads the host.
set(CMAKE_SYSTEM_NAME Windows)
include("${CMAKE_CURRENT_LIST_DIR}/zig-toolchain.cmake")

find_program(QUILLET_LINK_NODE NAMES node nodejs)
if(NOT QUILLET_LINK_NODE)
  message(FATAL_ERROR "Quillet needs Node.js to link its Windows prebuilds (scripts/windows-link.js)")
endif()
set(quillet_windows_link "${QUILLET_LINK_NODE};${CMAKE_CURRENT_LIST_DIR}/../scripts/windows-link.js")
set(CMAKE_C_LINKER_LAUNCHER "${quillet_windows_link}")
set(CMAKE_CXX_LINKER_LAUNCHER "${quillet_windows_link}")
set(CMAKE_DLLTOOL "${quillet_windows_link};dlltool;${QUILLET_ZIG_DIR};${QUILLET_DLLTOOL_MACHINE}")
# The link names its own system libraries.
set(CMAKE_C_STANDARD_LIBRARIES "")
set(CMAKE_CXX_STANDARD_LIBRARIES "")
