# SPDX-License-Identifier: BSD-2-Clause
# The Windows edition, cross-built with Debian's mingw-w64 for x86-64 with
# POSIX threads (g++-mingw-w64-x86-64-posix), its tests run under Wine
# (wine64):
#   cmake -S . -B build-windows --toolchain cmake/mingw.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Each program is one .exe that needs no DLL beside the system's: the C++
# runtime and the threads' library are linked in, and so is libssp, which
# the stack protector and the fortified calls take their checks from here
# (the driver links it when the link is given the flag). The link dates
# no .exe, so that two builds give the same bytes.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -fstack-protector-strong -Wl,--no-insert-timestamp")

# The compiler takes -fstack-clash-protection in the configuration's
# trivial check, but gcc 12 then fails on console.cpp with an internal
# compiler error (in seh_emit_stackalloc): the check's answer is given
# here, and the configuration names the flag as left out.
set(HAVE_fstack_clash_protection OFF CACHE BOOL "Whether the compiler takes -fstack-clash-protection")

# The tests run each .exe under Wine.
find_program(WINE64 wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE64})
endif()
