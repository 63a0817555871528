// SPDX-License-Identifier: BSD-2-Clause
// The clock a test sets, linked into a test executable of each program in
// place of the Windows layer's clock, as the preloaded clock library sets
// a native program's: CLOCK_READINGS holds readings "HH:MM:SS.hh"
// separated by blanks, and each reading takes the next of them, the last
// one kept. Without CLOCK_READINGS the clock reads 00:00:00.00. No program
// that is shipped is linked with it.
#include <cstdlib>

#include "console/windows/clock.h"
#include "tests/support/clock_list.h"

namespace console {

namespace {

// The reading at `at`, which starts a word of the list.
TimeOfDay Reading(const char* at) {
  CheckReading(at);
  const auto number = [at](int offset) { return static_cast<std::uint8_t>(ReadingNumber(at + offset)); };
  return {number(0), number(3), number(6), number(9)};
}

unsigned long taken = 0;  // readings given so far

}  // namespace

TimeOfDay SystemClock::Now() {
  const char* readings = std::getenv("CLOCK_READINGS");
  return readings == nullptr ? TimeOfDay{} : Reading(NthReading(readings, taken++));
}

}  // namespace console
