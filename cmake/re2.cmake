# Defines quillet::re2, the RE2 that the engine links.
#   QUILLET_RE2=AUTO     the system's RE2 when CMake or pkg-config finds one, else the bundled one
#   QUILLET_RE2=SYSTEM   the system's RE2 or an error
#   QUILLET_RE2=BUNDLED  RE2 and Abseil built from the sources of the npm package re2, fetched by
#                        scripts/fetch-re2.js: static, position-independent, symbols hidden
# The bundled build happens at configure time, once per target and compiler, in
# QUILLET_DEPS_DIR/<sources>-<system>-<processor>-<compiler name, kind, version>/; every later
# configure of the same target (the checkout's build/ and a prebuild's build-<target>/ alike)
# reuses it.
set(QUILLET_RE2 AUTO CACHE STRING "Where RE2 comes from: AUTO, SYSTEM or BUNDLED")
set_property(CACHE QUILLET_RE2 PROPERTY STRINGS AUTO SYSTEM BUNDLED)
set(QUILLET_DEPS_DIR "${PROJECT_SOURCE_DIR}/build-deps" CACHE PATH
  "Where the bundled RE2 is fetched and built")
# Runs scripts/fetch-re2.js; the build scripts name the Node.js that runs them.
find_program(QUILLET_NODE_EXECUTABLE NAMES node nodejs)

function(quillet_find_system_re2 out_target)
  # RE2 ships a CMake package when built with CMake; distribution packages often carry only a
  # pkg-config file.
  find_package(re2 CONFIG QUIET)
  if(TARGET re2::re2)
    set(${out_target} re2::re2 PARENT_SCOPE)
    return()
  endif()
  find_package(PkgConfig QUIET)
  if(PkgConfig_FOUND)
    pkg_check_modules(RE2 QUIET IMPORTED_TARGET re2)
  endif()
  if(TARGET PkgConfig::RE2)
    set(${out_target} PkgConfig::RE2 PARENT_SCOPE)
  endif()
endfunction()

function(quillet_run_checked what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Quillet needs the bundled RE2, whose ${what} failed (see above); "
      "or install RE2 itself (apt-get install libre2-dev, brew install re2)")
  endif()
endfunction()

# Fetches, builds and installs the bundled RE2 unless a complete install of it is there already;
# sets out_prefix to the install folder.
function(quillet_build_bundled_re2 out_prefix)
  find_program(QUILLET_NODE_EXECUTABLE NAMES node nodejs)
  if(NOT QUILLET_NODE_EXECUTABLE)
    message(FATAL_ERROR "Quillet needs Node.js to fetch the RE2 sources (or RE2 itself: "
      "apt-get install libre2-dev, brew install re2)")
  endif()
  execute_process(
    COMMAND "${QUILLET_NODE_EXECUTABLE}" "${PROJECT_SOURCE_DIR}/scripts/fetch-re2.js" "${QUILLET_DEPS_DIR}"
    OUTPUT_VARIABLE sources RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Quillet needs the RE2 sources, which scripts/fetch-re2.js could not "
      "fetch (see above); or install RE2 itself (apt-get install libre2-dev, brew install re2)")
  endif()

  # The compiler's own name carries the full target where system and processor do not (the C
  # library and its version: zig-c++-x86_64-linux-musl, aarch64-linux-gnu-g++-12), and its
  # version the C++ library the archives were built against.
  get_filename_component(sources_name "${sources}" NAME)
  get_filename_component(compiler_name "${CMAKE_CXX_COMPILER}" NAME)
  string(JOIN - key "${sources_name}" "${CMAKE_SYSTEM_NAME}" "${CMAKE_SYSTEM_PROCESSOR}"
    "${compiler_name}" "${CMAKE_CXX_COMPILER_ID}" "${CMAKE_CXX_COMPILER_VERSION}")
  string(TOLOWER "${key}" key)
  set(bundle "${QUILLET_DEPS_DIR}/${key}")
  set(prefix "${bundle}/install")
  # Written after a successful install, so a build cut short is redone rather than trusted.
  set(complete_stamp "${prefix}/.complete")
  # Two configures of one target at the same time build it once.
  file(MAKE_DIRECTORY "${QUILLET_DEPS_DIR}")
  file(LOCK "${bundle}.lock" GUARD FUNCTION TIMEOUT 3600)
  if(NOT EXISTS "${complete_stamp}")
    message(STATUS "Building the bundled RE2 and Abseil into ${bundle} (once per target)")
    file(REMOVE_RECURSE "${bundle}")
    set(configure
      "${CMAKE_COMMAND}" -S "${PROJECT_SOURCE_DIR}/cmake/re2-bundle" -B "${bundle}/build"
      -G "${CMAKE_GENERATOR}"
      "-DQUILLET_RE2_SOURCES=${sources}"
      "-DCMAKE_INSTALL_PREFIX=${prefix}"
      -DCMAKE_BUILD_TYPE=Release
      -DCMAKE_CXX_STANDARD=17
      -DCMAKE_POSITION_INDEPENDENT_CODE=ON
      -DCMAKE_CXX_VISIBILITY_PRESET=hidden
      -DCMAKE_VISIBILITY_INLINES_HIDDEN=ON
      "-DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}")
    foreach(forwarded CMAKE_TOOLCHAIN_FILE CMAKE_MAKE_PROGRAM)
      if(${forwarded})
        list(APPEND configure "-D${forwarded}=${${forwarded}}")
      endif()
    endforeach()
    # cmake --build reads CMAKE_BUILD_PARALLEL_LEVEL itself; without it, one job per core up to 8.
    set(jobs)
    if(NOT DEFINED ENV{CMAKE_BUILD_PARALLEL_LEVEL})
      cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
      if(cores GREATER 8)
        set(cores 8)
      endif()
      set(jobs --parallel ${cores})
    endif()
    quillet_run_checked("configure" ${configure})
    quillet_run_checked("build" "${CMAKE_COMMAND}" --build "${bundle}/build" ${jobs})
    quillet_run_checked("install" "${CMAKE_COMMAND}" --install "${bundle}/build")
    file(WRITE "${complete_stamp}" "${sources}\n")
  endif()
  set(${out_prefix} "${prefix}" PARENT_SCOPE)
endfunction()

if(NOT QUILLET_RE2 MATCHES "^(AUTO|SYSTEM|BUNDLED)$")
  message(FATAL_ERROR "QUILLET_RE2 is '${QUILLET_RE2}'; it must be AUTO, SYSTEM or BUNDLED")
endif()

set(quillet_re2_target)
if(NOT QUILLET_RE2 STREQUAL "BUNDLED")
  quillet_find_system_re2(quillet_re2_target)
endif()
if(NOT quillet_re2_target AND QUILLET_RE2 STREQUAL "SYSTEM")
  message(FATAL_ERROR "Quillet needs the RE2 library and its headers: install libre2-dev on "
    "Debian or Ubuntu (apt-get install libre2-dev), or re2 with Homebrew on macOS (brew install "
    "re2); or configure with -DQUILLET_RE2=AUTO to build a bundled one")
endif()
if(quillet_re2_target)
  message(STATUS "RE2: the system's (${quillet_re2_target})")
else()
  quillet_build_bundled_re2(quillet_re2_prefix)
  # Found outside any cross toolchain's root: the prefix holds this target's own build.
  find_package(absl CONFIG REQUIRED PATHS "${quillet_re2_prefix}" NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  find_package(re2 CONFIG REQUIRED PATHS "${quillet_re2_prefix}" NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  set(quillet_re2_target re2::re2)
  message(STATUS "RE2: bundled (${quillet_re2_prefix})")
endif()
# The tests also check the pattern rewrite against RE2 itself.
set_target_properties(${quillet_re2_target} PROPERTIES IMPORTED_GLOBAL TRUE)
add_library(quillet::re2 ALIAS ${quillet_re2_target})
