# What the MinGW-w64 cross builds share; included by mingw-w64-i686.cmake and
# mingw-w64-x86_64.cmake once they have set TALVANE_MINGW_TRIPLE.
#
# The -posix variant of the compiler is used: the default win32-threads one
# has no std::mutex or std::thread, and GoogleTest needs them.

set(CMAKE_SYSTEM_NAME Windows)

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
