# SPDX-License-Identifier: BSD-2-Clause
# Read by ctest in a sanitized build, before any test runs; options given in
# the environment already come last and so win.
#
# The end-to-end tests preload the library that sets the programs' clock
# (tests/support/clock_readings.c), which looks up the system's clock
# through the dynamic loader, which allocates: the address sanitizer's
# allocator, reading the monotonic clock, would come back into it and
# crash. With no timed release of memory, the allocator never reads a clock.
set(ENV{ASAN_OPTIONS} "allocator_release_to_os_interval_ms=-1:$ENV{ASAN_OPTIONS}")
set(ENV{UBSAN_OPTIONS} "print_stacktrace=1:$ENV{UBSAN_OPTIONS}")
