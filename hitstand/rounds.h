// SPDX-License-Identifier: BSD-2-Clause
#pragma once

#include <cstdint>

#include "console/chance.h"
#include "console/console.h"
#include "hitstand/cards.h"

namespace hitstand {

inline constexpr std::int16_t STARTAMOUNT = 100;
inline constexpr std::int16_t MINBET = 2;
inline constexpr std::int16_t MAXBET = 200;
inline constexpr std::int16_t DEALERSTAYS = 17;  // the dealer draws below this count

// One run of blackjack: the dialogue, the chance source, the card model
// and the player's money. The whole state of the run stands in it, none
// on the heap.
struct Game {
  console::Console& con;
  console::Chance& chance;
  Cards cards{con, chance};
  std::int32_t MONEY = 0;  // wider than a 16-bit amount, so that winnings never wrap
  std::int16_t BET = 0;

  void INITIALIZE();
  void INSTRUCTIONS();
  bool GETBET();
  void DEALHANDS();
  void PLAYERTAKES();
  void DEALERTAKES();
  void WHOWON();

  void Deal(HAND& AHAND, std::int16_t SLOT);
  void PlayRounds();
};
static_assert(console::LeftByTheStop<Game>);

void Play(console::Console& con, console::Chance& chance);

}  // namespace hitstand
