// SPDX-License-Identifier: BSD-2-Clause
// The clock a test sets, linked into a test executable of each program in
// place of the Windows layer's clock, as the preloaded clock library sets
// a native program's: CLOCK_READINGS holds readings "HH:MM:SS.hh"
// separated by blanks, and each reading takes the next of them, the last
// one kept. Without CLOCK_READINGS the clock reads 00:00:00.00. A
// malformed reading aborts the program, so that no test passes on a clock
// it did not ask for. No program that is shipped is linked with it.
#include <cstdlib>

#include "console/windows/clock.h"

namespace console {

namespace {

constexpr std::size_t READINGLENGTH = 11;  // "HH:MM:SS.hh"

std::uint8_t Number(const char* at) {
  if (at[0] < '0' || at[0] > '9' || at[1] < '0' || at[1] > '9') std::abort();
  return static_cast<std::uint8_t>((at[0] - '0') * 10 + (at[1] - '0'));
}

TimeOfDay Reading(const char* at) {
  for (std::size_t i = 0; i < READINGLENGTH; ++i) {
    if (at[i] == '\0') std::abort();
  }
  if (at[2] != ':' || at[5] != ':' || at[8] != '.' || (at[11] != '\0' && at[11] != ' ')) std::abort();
  return {Number(at), Number(at + 3), Number(at + 6), Number(at + 9)};
}

// The reading number `index` of the list, or its last one.
const char* Nth(const char* readings, unsigned long index) {
  const char* at = readings;
  while (*at == ' ') ++at;
  if (*at == '\0') std::abort();
  for (; index > 0; --index) {
    const char* next = at;
    while (*next != ' ' && *next != '\0') ++next;
    while (*next == ' ') ++next;
    if (*next == '\0') break;
    at = next;
  }
  return at;
}

unsigned long taken = 0;  // readings given so far

}  // namespace

TimeOfDay SystemClock::Now() {
  const char* readings = std::getenv("CLOCK_READINGS");
  return readings == nullptr ? TimeOfDay{} : Reading(Nth(readings, taken++));
}

}  // namespace console
