# The core and the command line as 32-bit Linux programs (i386), built with
# the system's compiler in its 32-bit mode (Debian: g++-multilib).
#
# The built programs run under user-mode emulation (qemu-i386-static from
# qemu-user-static), which CTest uses as the emulator, and which the tests
# that start a built program as a child process use too; so the tests run on
# machines that run no 32-bit programs natively.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT -m32)
set(CMAKE_CXX_FLAGS_INIT -m32)
set(CMAKE_EXE_LINKER_FLAGS_INIT -m32)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -m32)
set(CMAKE_MODULE_LINKER_FLAGS_INIT -m32)

# Libraries are looked for in the 32-bit folders of the multilib layout.
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)

find_program(TALVANE_QEMU_I386 qemu-i386-static)
if(TALVANE_QEMU_I386)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TALVANE_QEMU_I386})
endif()
