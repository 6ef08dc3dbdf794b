# macOS, cross-built with the pinned Zig for QUILLET_ZIG_TARGET (set by the file that includes this
# one, with CMAKE_SYSTEM_PROCESSOR): compiled by Zig's clang against its macOS headers and libc++,
# linked into a bundle by scripts/macos-link.js with LLVM's ld64.lld (Debian's lld-16).
set(CMAKE_SYSTEM_NAME Darwin)
include("${CMAKE_CURRENT_LIST_DIR}/zig-toolchain.cmake")
# Zig has the macOS headers of 11 and later only: an older minimum compiles against 11's, as
# Apple's SDKs do, with any use of what is newer than the minimum an error (scripts/macos-link.js
# builds the C++ runtime the same way).
if(QUILLET_ZIG_TARGET MATCHES "^([a-z0-9_]+)-macos\\.10\\.")
  set(quillet_macos_headers "${QUILLET_ZIG_DIR}/lib/libc/include")
  foreach(layer ${CMAKE_MATCH_1}-macos.11-none any-macos.11-any any-macos-any)
    string(APPEND CMAKE_C_FLAGS_INIT " -idirafter ${quillet_macos_headers}/${layer}")
  endforeach()
  string(APPEND CMAKE_C_FLAGS_INIT " -Werror=unguarded-availability")
  set(CMAKE_CXX_FLAGS_INIT "${CMAKE_C_FLAGS_INIT}")
endif()
# CMake asks for it on Darwin; nothing installed here has its names changed.
set(CMAKE_INSTALL_NAME_TOOL /usr/lib/llvm-16/bin/llvm-install-name-tool)

find_program(QUILLET_LINK_NODE NAMES node nodejs)
if(NOT QUILLET_LINK_NODE)
  message(FATAL_ERROR "Quillet needs Node.js to link its macOS prebuilds (scripts/macos-link.js)")
endif()
set(CMAKE_C_LINKER_LAUNCHER "${QUILLET_LINK_NODE};${CMAKE_CURRENT_LIST_DIR}/../scripts/macos-link.js")
set(CMAKE_CXX_LINKER_LAUNCHER "${CMAKE_C_LINKER_LAUNCHER}")
# A bundle exports every global symbol unless told which: only the two Node-API entry points.
set(CMAKE_MODULE_LINKER_FLAGS_INIT
    "-Wl,-exported_symbol,_napi_register_module_v1 -Wl,-exported_symbol,_node_api_module_get_api_version_v1")
