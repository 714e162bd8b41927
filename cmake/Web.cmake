# Settings of the browser build (Emscripten, driven by scripts/web.sh). The libraries come from
# FW_WEB_SYSROOT, where the script installed the ones it built from Debian's sources and the
# header-only ones from the machine's packages.
set(FW_WEB_SYSROOT "" CACHE PATH "Libraries built for the browser build")
set(FW_WEB_OUTPUT "${CMAKE_BINARY_DIR}/page" CACHE PATH "Folder the page is written to")
if(NOT FW_WEB_SYSROOT)
  message(FATAL_ERROR "FW_WEB_SYSROOT is not set; build the web version with: bash scripts/web.sh")
endif()
list(APPEND CMAKE_PREFIX_PATH "${FW_WEB_SYSROOT}")
include_directories(SYSTEM "${FW_WEB_SYSROOT}/include")

# Every object of a module with threads needs atomics; exceptions are off by default in Emscripten.
add_compile_options(-pthread -fexceptions)
add_link_options(-pthread -fexceptions)
set(THREADS_PREFER_PTHREAD_FLAG ON)

set(FW_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(FW_BUILD_BENCH OFF CACHE BOOL "" FORCE)
set(FW_BUILD_WINDOWED ON CACHE BOOL "" FORCE)
