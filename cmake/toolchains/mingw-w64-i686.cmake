# Cross build for 32-bit Windows with MinGW-w64 (Debian: g++-mingw-w64-i686).
#
# The -posix variant of the compiler is used: the default win32-threads one
# has no std::mutex or std::thread, and GoogleTest needs them. The runtime is
# linked statically, so every .exe stands alone with no MinGW DLLs beside it.
#
# Built programs run here under Wine (wine32), which CTest and GoogleTest's
# test discovery use as the emulator.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(TALVANE_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${TALVANE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TALVANE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TALVANE_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TALVANE_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained executable: libgcc, libstdc++ and winpthread linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(TALVANE_WINE wine)
if(TALVANE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TALVANE_WINE})
endif()
