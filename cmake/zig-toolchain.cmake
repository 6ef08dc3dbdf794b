# Cross build with the pinned Zig of scripts/fetch-zig.js: clang with LLVM's libc++, linked in
# statically, and the C library of QUILLET_ZIG_TARGET (a Zig target triple, set by the file that
# includes this one, with CMAKE_SYSTEM_NAME and CMAKE_SYSTEM_PROCESSOR).
#
# CMake reads a toolchain file again for each of its checks, in a project of its own; the folder
# fetched the first time is handed to those through CMAKE_TRY_COMPILE_PLATFORM_VARIABLES.
if(NOT QUILLET_ZIG_DIR)
  find_program(QUILLET_ZIG_NODE NAMES node nodejs)
  if(NOT QUILLET_ZIG_NODE)
    message(FATAL_ERROR "Quillet needs Node.js to fetch the Zig toolchain of its prebuilds")
  endif()
  execute_process(
    COMMAND "${QUILLET_ZIG_NODE}" "${CMAKE_CURRENT_LIST_DIR}/../scripts/fetch-zig.js"
            "${QUILLET_ZIG_TARGET}"
    OUTPUT_VARIABLE QUILLET_ZIG_DIR RESULT_VARIABLE fetched)
  if(NOT fetched EQUAL 0)
    message(FATAL_ERROR "Quillet needs the Zig toolchain of its prebuilds, which "
      "scripts/fetch-zig.js could not fetch (see above)")
  endif()
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUILLET_ZIG_DIR QUILLET_ZIG_TARGET)

set(CMAKE_C_COMPILER "${QUILLET_ZIG_DIR}/bin/zig-cc-${QUILLET_ZIG_TARGET}")
set(CMAKE_CXX_COMPILER "${QUILLET_ZIG_DIR}/bin/zig-c++-${QUILLET_ZIG_TARGET}")
set(CMAKE_AR "${QUILLET_ZIG_DIR}/bin/zig-ar" CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB "${QUILLET_ZIG_DIR}/bin/zig-ranlib" CACHE FILEPATH "Archive indexer")

# No path of the build machine inside a binary: __FILE__ (in assertions, RE2's and Abseil's logs)
# names the checkout, its build-deps/ and Zig's own headers relative to themselves.
get_filename_component(quillet_zig_checkout "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(quillet_zig_prefix_maps
  "-ffile-prefix-map=${QUILLET_ZIG_DIR}=zig -ffile-prefix-map=${quillet_zig_checkout}=quillet")
set(CMAKE_C_FLAGS_INIT "${quillet_zig_prefix_maps}")
set(CMAKE_CXX_FLAGS_INIT "${quillet_zig_prefix_maps}")

# CMake's checks compile only. A link would make Zig build the C++ runtime once more for the
# check's own build type, unoptimised, which nothing ships: minutes on a fresh machine.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# Zig links with -z now, kept: a Node-API function the host lacks fails the load, which the loader
# reports and steps past, rather than ending the process at the first call.

# Nothing of the build machine's own libraries, headers or CMake packages: the target's come with
# Zig, and RE2 with the build.
set(CMAKE_FIND_ROOT_PATH "${QUILLET_ZIG_DIR}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
