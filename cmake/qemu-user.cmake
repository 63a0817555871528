# SPDX-License-Identifier: BSD-2-Clause
# The part that every build for another architecture run under qemu-user
# shares, included by its toolchain file once that has set CROSS_PROCESSOR
# (as qemu names it) and CROSS_TRIPLE (as Debian's cross compilers do):
# Debian's cross compiler g++-<triple>, its libraries in /usr/<triple>, and
# the programs and test executables run here by qemu-user-static with
# those libraries, which needs no binfmt registration. GoogleTest is then
# built from the sources of libgtest-dev (tests/CMakeLists.txt).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${CROSS_PROCESSOR})
set(CMAKE_C_COMPILER ${CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${CROSS_TRIPLE}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${CROSS_PROCESSOR}-static -L /usr/${CROSS_TRIPLE})
