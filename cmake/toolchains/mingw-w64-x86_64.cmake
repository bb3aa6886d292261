# Cross build for 64-bit Windows with MinGW-w64 (Debian: g++-mingw-w64-x86-64-posix).
#
# The same build as the 32-bit one (mingw-w64-i686.cmake), for machines that
# run no 32-bit programs: there the Windows tests run as 64-bit programs under
# 64-bit Wine. The -posix compiler, and the runtime linked statically.

set(TALVANE_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)

# Debian's "wine" starts the 32-bit loader whenever wine32 is installed, even
# for a 64-bit program; the 64-bit loader is called by its own name.
find_program(TALVANE_WINE64 NAMES wine64 PATHS /usr/lib/wine /usr/lib64/wine NO_DEFAULT_PATH)
if(NOT TALVANE_WINE64)
  find_program(TALVANE_WINE64 NAMES wine64 wine)
endif()
if(TALVANE_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run ${TALVANE_WINE64})
endif()
