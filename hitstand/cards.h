// SPDX-License-Identifier: BSD-2-Clause
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "console/chance.h"
#include "console/console.h"

namespace hitstand {

inline constexpr std::int16_t DECKSIZE = 52;
inline constexpr std::int16_t MAXHANDSIZE = 5;
inline constexpr std::int16_t MINCARDS = 5;  // fewer left than this, and the deck is rebuilt
inline constexpr std::int16_t BUSTED = 21;   // the highest count that is not a bust

// The order of the members numbers the name and count tables.
enum CARDSUIT : std::uint8_t { SPADES, HEARTS, CLUBS, DIAMONDS };
enum CARDVALUE : std::uint8_t { DUECE, THREE, FOUR, FIVE, SIX, SEVEN, EIGHT, NINE, TEN, JACK, QUEEN, KING, ACE };
// In a hand slot PICKED holds a card of this round and INDECK is empty; in
// the deck INDECK is not yet dealt.
enum CARDSTATE : std::uint8_t { PICKED, INDECK };

inline constexpr std::size_t SUITCOUNT = DIAMONDS + 1;
inline constexpr std::size_t VALUECOUNT = ACE + 1;

struct CARD {
  CARDSUIT SUIT = SPADES;
  CARDVALUE VALUE = DUECE;
  CARDSTATE STATE = PICKED;
};

// An array indexed from 1 to N, as the deck and the hands are counted.
template <typename T, std::size_t N>
struct OneBased {
  std::array<T, N> items{};

  T& operator[](std::int16_t i) { return items[static_cast<std::size_t>(i - 1)]; }
  const T& operator[](std::int16_t i) const { return items[static_cast<std::size_t>(i - 1)]; }
  auto begin() { return items.begin(); }
  auto end() { return items.end(); }
  auto begin() const { return items.begin(); }
  auto end() const { return items.end(); }
};

// Slots 1 to 5 in the order the cards were dealt; a slot holds a whole copy
// of the card's record.
using HAND = OneBased<CARD, MAXHANDSIZE>;

// The card model of one run: the deck and both hands.
struct Cards {
  console::Console& con;
  console::Chance& chance;

  // Undealt cards are DECK[CURCARD + 1] to DECK[CURCARD + CARDSLEFT]; the
  // positions after them keep what an earlier deck left there.
  OneBased<CARD, DECKSIZE> DECK{};
  std::int16_t CARDSLEFT = 0;
  std::int16_t CURCARD = 0;
  HAND PLAYER{};
  HAND DEALER{};  // slot 1 is the hole card, slot 2 the up card

  static void CLEARHAND(HAND& AHAND);
  static bool INHAND(const CARD& C, const HAND& WHOSE);
  std::int16_t RANDCARD(std::int16_t L);
  void SHUFFLE();
  std::int16_t PICKCARD();
  std::int16_t COUNTCARDS(const HAND& SOMEONE) const;
  bool BLACKJACK(const HAND& SOMEONE) const;
  void PRINTCARD(const CARD& ACARD);
};

}  // namespace hitstand
