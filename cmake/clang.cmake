# SPDX-License-Identifier: BSD-2-Clause
# Clang for the sanitized and fuzzing builds. Debian's default clang 14 lacks
# the builtin behind std::source_location, which the console takes its stop
# locations with; clang 16 has it, and its runtimes are libclang-rt-16-dev.
set(CMAKE_C_COMPILER clang-16)
set(CMAKE_CXX_COMPILER clang++-16)
