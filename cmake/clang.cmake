# SPDX-License-Identifier: BSD-2-Clause
# Clang for the sanitized and fuzzing builds: clang 16, whose sanitizer and
# libFuzzer runtimes come in libclang-rt-16-dev.
set(CMAKE_C_COMPILER clang-16)
set(CMAKE_CXX_COMPILER clang++-16)
