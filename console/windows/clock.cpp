// SPDX-License-Identifier: BSD-2-Clause
#include "console/windows/clock.h"

#include <windows.h>

namespace console {

TimeOfDay SystemClock::Now() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  // Integer division cuts milliseconds to hundredths, so 999 gives 99 and the value fits the eight
  // bits it is cast to.
  return {static_cast<std::uint8_t>(local.wHour), static_cast<std::uint8_t>(local.wMinute),
          static_cast<std::uint8_t>(local.wSecond), static_cast<std::uint8_t>(local.wMilliseconds / 10)};
}

}  // namespace console
