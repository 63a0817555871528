// SPDX-License-Identifier: BSD-2-Clause
#pragma once

#include <cstdint>
#include <limits>
#include <optional>

#include "console/chance.h"
#include "console/console.h"
#include "console/shortstring.h"

namespace triodice {

inline constexpr std::int16_t STARTMONEY = 1000;
inline constexpr std::uint8_t MINDIE = 1;
inline constexpr std::uint8_t MAXDIE = 6;
inline constexpr std::uint8_t NUMDIE = 3;
inline constexpr std::int32_t PAYOFF1 = 1;
inline constexpr std::int32_t PAYOFF2 = 2;
inline constexpr std::int32_t PAYOFF3 = 3;
// No larger bet can be typed.
inline constexpr std::int16_t MAXBET = console::MAXINT;
// The most the player's money can hold; a win stops there rather than wrap.
inline constexpr std::int32_t MAXMONEY = std::numeric_limits<std::int32_t>::max();

using STR80 = console::ShortString<80>;

// One game of chuck-a-luck.
struct Game {
  console::Console& con;
  console::Chance& chance;

  std::int32_t MONEY = STARTMONEY;  // wider than a bet, so that winnings never wrap
  std::int16_t BET = 0;
  std::uint8_t GUESS = 0;
  char CH = 0;
  std::uint8_t EACHDIE = 0;
  std::uint8_t MATCHED = 0;

  void INST();
  // The answer, from MIN to MAX; nothing once the input has ended.
  std::optional<std::int16_t> GETNUM(STR80 QUESTION, std::int16_t MIN, std::int16_t MAX);
  std::int16_t ROLLDIE();
  // Bet, pick, roll and settle; false when the input ended before the roll.
  bool Round();
  void Settle();
  void Session();
};
static_assert(console::LeftByTheStop<Game>);

void Play(console::Console& con, console::Chance& chance);

}  // namespace triodice
