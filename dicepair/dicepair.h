// SPDX-License-Identifier: BSD-2-Clause
#pragma once

#include <cstdint>
#include <limits>

#include "console/chance.h"
#include "console/console.h"

namespace dicepair {

inline constexpr std::int16_t STARTMONEY = 500;
inline constexpr std::int16_t MINGUESS = 2;
inline constexpr std::int16_t MAXGUESS = 12;
inline constexpr std::uint16_t FACES = 6;
inline constexpr std::int8_t DIVIDE = 7;      // neither under nor over
inline constexpr std::int32_t MATCHPAYS = 4;  // times the bet, for the very sum named
inline constexpr std::int32_t SIDEPAYS = 1;   // times the bet, for the same side of DIVIDE
// No larger bet can be typed.
inline constexpr std::int16_t MAXBET = console::MAXINT;
// The most the player's money can hold; a win stops there rather than wrap.
inline constexpr std::int32_t MAXMONEY = std::numeric_limits<std::int32_t>::max();

// One evening at the over/under table.
struct Game {
  console::Console& con;
  console::Chance& chance;

  std::int32_t MONEY = STARTMONEY;  // wider than a bet, so that winnings never wrap
  std::int16_t BET = 0;
  std::int8_t GUESS = 0;
  std::int8_t DIE = 0;
  std::int8_t SUM = 0;
  char CH = 0;

  void INSTRUCTIONS();
  // Sets GUESS and BET; false when the input ended before both were given.
  bool PLACEBET();
  void ROLLDICE();
  void Settle();
  void Session();
};
static_assert(console::LeftByTheStop<Game>);

void Play(console::Console& con, console::Chance& chance);

}  // namespace dicepair
