// SPDX-License-Identifier: BSD-2-Clause
#pragma once

#include <cstdint>

#include "console/chance.h"
#include "console/console.h"

namespace lobshot {

inline constexpr double VELOCITY = 200.0;  // muzzle velocity, feet per second
inline constexpr double GRAVITY = 32.2;    // feet per second squared
inline constexpr double PI = 3.14159;      // as the gunners' tables have it
inline constexpr std::int16_t MINDIST = 100;
inline constexpr std::int16_t MAXDIST = 1000;  // one past the farthest enemy
inline constexpr std::uint8_t NUMSHELLS = 10;

// One campaign of artillery practice.
struct Game {
  console::Console& con;
  console::Chance& chance;

  double ANGLE = 0.0;  // degrees as typed, then radians
  std::int16_t ENEMY = 0;
  std::int32_t KILLED = 0;  // wider than a 16-bit count, so that it never wraps
  std::uint8_t SHOTS = 0;
  char CH = 0;
  bool HIT = false;

  std::int16_t DIST() const;
  void FIRE();
  void Campaign();
};
static_assert(console::LeftByTheStop<Game>);

void Play(console::Console& con, console::Chance& chance);

}  // namespace lobshot
