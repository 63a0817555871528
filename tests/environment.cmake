# SPDX-License-Identifier: BSD-2-Clause
# Read by ctest before any test runs. A build run under faketime, as the
# reproducibility tools vary the time, preloads libfaketime into everything
# it starts. No test wants the build's clock, and one that needs a clock
# sets its own (tests/support/clock_readings.c), so none runs with
# libfaketime: it opens its files into whatever descriptors are free,
# closed standard ones included, and its clock overflows the Python test
# runner's timers.
string(REGEX REPLACE "[^ :]*libfaketime[^ :]*" "" preload "$ENV{LD_PRELOAD}")
string(REGEX REPLACE "[ :]+" " " preload "${preload}")
string(STRIP "${preload}" preload)
if(preload STREQUAL "")
  unset(ENV{LD_PRELOAD})
else()
  set(ENV{LD_PRELOAD} "${preload}")
endif()
unset(ENV{FAKETIME})
unset(ENV{FAKETIME_SHARED})
