# SPDX-License-Identifier: BSD-2-Clause
# A build for i386 with Debian's cross compiler (g++-i686-linux-gnu), whose
# programs run on amd64 too where libc6-i386 and lib32stdc++6 are
# installed; GoogleTest from libgtest-dev:i386, or else built from the
# sources of libgtest-dev.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
