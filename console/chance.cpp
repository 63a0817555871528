// SPDX-License-Identifier: BSD-2-Clause
#include "console/chance.h"

namespace console {

void Chance::ReseedFromClock() {
  const TimeOfDay t = clock_.Now();
  // Each field fills one byte: 13:05:09.50 gives 0x09320D05.
  RANDSEED =
      std::uint32_t{t.seconds} << 24 | std::uint32_t{t.hundredths} << 16 | std::uint32_t{t.hours} << 8 | t.minutes;
}

std::uint16_t Chance::RandomBelow(std::uint16_t n) {
  RANDSEED = RANDSEED * 134775813u + 1u;
  if (n == 0) return 0;
  // The low bits of such a seed repeat in short cycles, so the draw uses the upper half.
  return static_cast<std::uint16_t>((RANDSEED >> 16) % n);
}

}  // namespace console
