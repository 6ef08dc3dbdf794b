# WebAssembly without threads (wasm32-wasi), with Debian's clang 16, lld 16, wasi-libc and the
# wasm32 build of libc++ 16. Exceptions are off: nothing in the module throws, and the
# allocation failure that would is turned into a trap instead (wasm/operator_new.cpp).
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_C_COMPILER clang-16)
set(CMAKE_CXX_COMPILER clang++-16)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_SYSROOT /usr)
# The sysroot's include/lib folders are the host's; the wasi ones are named after the target.
set(CMAKE_C_FLAGS_INIT "-isystem /usr/include/wasm32-wasi")
set(CMAKE_CXX_FLAGS_INIT
    "-nostdinc++ -isystem /usr/include/wasm32-wasi/c++/v1 -isystem /usr/include/wasm32-wasi -fno-exceptions")
# No path of the build machine inside the module: __FILE__ (in RE2's logs) names the checkout and
# its build-deps/ relative to it.
get_filename_component(quillet_wasm_checkout "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
string(APPEND CMAKE_C_FLAGS_INIT " -ffile-prefix-map=${quillet_wasm_checkout}=quillet")
string(APPEND CMAKE_CXX_FLAGS_INIT " -ffile-prefix-map=${quillet_wasm_checkout}=quillet")
# -nostdinc++ reaches the link line too, where it means nothing.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-L/usr/lib/wasm32-wasi -Wno-unused-command-line-argument")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
