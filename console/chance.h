// SPDX-License-Identifier: BSD-2-Clause
#pragma once

#include <cstdint>

namespace console {

// A reading of the local time of day.
struct TimeOfDay {
  std::uint8_t hours = 0;       // 0 to 23
  std::uint8_t minutes = 0;     // 0 to 59
  std::uint8_t seconds = 0;     // 0 to 59
  std::uint8_t hundredths = 0;  // 0 to 99
};

class Clock {
 public:
  virtual TimeOfDay Now() = 0;

 protected:
  ~Clock() = default;
};

// The pseudo-random generator every program draws its chance events from: a
// 32-bit linear congruential seed, seeded from the clock.
class Chance {
 public:
  explicit Chance(Clock& clock) : clock_(clock) {}

  void ReseedFromClock();
  // A number from 0 to n - 1 (0 for n = 0); the seed advances either way.
  std::uint16_t RandomBelow(std::uint16_t n);

  std::uint32_t RANDSEED = 0;

 private:
  Clock& clock_;
};

}  // namespace console
