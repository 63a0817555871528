// SPDX-License-Identifier: BSD-2-Clause
#include "console/posix/clock.h"

#include <ctime>

namespace console {

// localtime_r need not load the time zone itself, so it is loaded here, before any call of Now.
SystemClock::SystemClock() { tzset(); }

TimeOfDay SystemClock::Now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  // Nanoseconds are cut to hundredths, not rounded: 999,999,999 gives 99, not 100.
  return {static_cast<std::uint8_t>(local.tm_hour), static_cast<std::uint8_t>(local.tm_min),
          static_cast<std::uint8_t>(local.tm_sec > 59 ? 59 : local.tm_sec),  // a leap second
          static_cast<std::uint8_t>(now.tv_nsec / 10'000'000)};
}

}  // namespace console
