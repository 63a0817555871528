// SPDX-License-Identifier: BSD-2-Clause
#include "console/chance.h"

#include <ctime>

namespace console {

SystemClock::SystemClock() { tzset(); }

TimeOfDay SystemClock::Now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  return {static_cast<std::uint8_t>(local.tm_hour), static_cast<std::uint8_t>(local.tm_min),
          static_cast<std::uint8_t>(local.tm_sec > 59 ? 59 : local.tm_sec),  // a leap second
          static_cast<std::uint8_t>(now.tv_nsec / 10'000'000)};
}

void Chance::ReseedFromClock() {
  const TimeOfDay t = clock_.Now();
  // Each reading fits a byte of its own, so none overlaps another: 13:05:09.50 gives 0x09320D05.
  RANDSEED = std::uint32_t{t.seconds} << 24 | std::uint32_t{t.hundredths} << 16 |
             std::uint32_t{t.hours} << 8 | t.minutes;
}

std::uint16_t Chance::RandomBelow(std::uint16_t n) {
  // The product wraps modulo 2^32 and the draw uses the upper 16 bits: seed 1 becomes 0x08088406,
  // whose upper half, 2056, gives 4 for n = 6.
  RANDSEED = RANDSEED * 134775813u + 1u;
  if (n == 0) return 0;
  return static_cast<std::uint16_t>((RANDSEED >> 16) % n);
}

}  // namespace console
