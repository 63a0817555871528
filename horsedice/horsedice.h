// SPDX-License-Identifier: BSD-2-Clause
#pragma once

#include <array>
#include <cstdint>

#include "console/chance.h"
#include "console/console.h"

namespace horsedice {

inline constexpr std::int16_t MAXPLAYERS = 10;
inline constexpr std::int16_t NUMHORSES = 12;
inline constexpr std::uint16_t DIEFACES = 6;

// Steps from start to finish of horses 1 to 12, the same for every player.
inline constexpr std::array<std::int8_t, NUMHORSES> TRACKLENGTH = {4, 6, 6, 8, 8, 10, 6, 6, 4, 4, 2, 2};

// POSITION + REMAINING is always the horse's track length.
struct HORSE {
  std::int8_t POSITION = 0;
  std::int8_t REMAINING = 0;
};

using STABLE = std::array<HORSE, NUMHORSES>;  // horses 1 to 12 at [0] to [11]

// One race, from the number of players to the winning horse.
struct Game {
  console::Console& con;
  console::Chance& chance;

  std::array<STABLE, MAXPLAYERS> BOARD{};  // players 1 to 10 at [0] to [9]
  std::int16_t NUMPLAYERS = 0;
  std::uint8_t CURPLAYER = 0;
  bool WON = false;

  // Each tells whether it got its answer: false when the input ended first.
  bool GETPLAYERS();
  bool TAKETURN(std::int16_t PLAYERNUM);

  void SETUPBOARD();
  void Race();
};
static_assert(console::LeftByTheStop<Game>);

void Play(console::Console& con, console::Chance& chance);

}  // namespace horsedice
