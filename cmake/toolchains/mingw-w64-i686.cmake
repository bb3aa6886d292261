# Cross build for 32-bit Windows with MinGW-w64 (Debian: g++-mingw-w64-i686-posix).
# The runtime is linked statically, so every .exe stands alone with no MinGW
# DLLs beside it.
#
# Built programs run here under Wine (wine32), which CTest and GoogleTest's
# test discovery use as the emulator, through wine-run (which says why).

set(TALVANE_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)

find_program(TALVANE_WINE wine)
if(TALVANE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run ${TALVANE_WINE})
endif()
