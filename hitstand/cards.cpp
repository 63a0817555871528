// SPDX-License-Identifier: BSD-2-Clause
#include "hitstand/cards.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "console/shortstring.h"

namespace hitstand {

using console::Int;
using console::Line;
using std::string_view_literals::operator""sv;

namespace {

// The tables that name and count the cards, indexed by CARDSUIT and CARDVALUE.
constexpr std::array<console::ShortString<8>, SUITCOUNT> SUITNAME = {"spades"sv, "hearts"sv, "clubs"sv, "diamonds"sv};
constexpr std::array<console::ShortString<5>, VALUECOUNT> VALUENAME = {
    "two"sv,  "three"sv, "four"sv, "five"sv,  "six"sv,  "seven"sv, "eight"sv,
    "nine"sv, "ten"sv,   "jack"sv, "queen"sv, "king"sv, "ace"sv};
// Two to ten count their number, the faces 10 and the ace 11.
constexpr std::array<std::int16_t, VALUECOUNT> COUNTVALUE = {2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 10, 10, 11};

}  // namespace

void Cards::CLEARHAND(HAND& AHAND) {
  for (CARD& slot : AHAND) slot.STATE = INDECK;
}

// An empty slot never matches, whatever an earlier round left in it.
bool Cards::INHAND(const CARD& C, const HAND& WHOSE) {
  return std::any_of(WHOSE.begin(), WHOSE.end(), [&C](const CARD& slot) {
    return slot.STATE == PICKED && slot.SUIT == C.SUIT && slot.VALUE == C.VALUE;
  });
}

std::int16_t Cards::RANDCARD(std::int16_t L) {
  return static_cast<std::int16_t>(chance.RandomBelow(static_cast<std::uint16_t>(L)) + 1);
}

// Builds the deck from every card neither hand holds, then swaps each
// position with one drawn from the whole deck: one draw per position, in
// the order that decides every card dealt after it.
void Cards::SHUFFLE() {
  const auto SWAPCARD = [this](std::int16_t FIRST, std::int16_t SECOND) {
    const CARD TEMPCARD = DECK[FIRST];
    DECK[FIRST] = DECK[SECOND];
    DECK[SECOND] = TEMPCARD;
  };
  std::int16_t I = 1;
  for (std::uint8_t suit = SPADES; suit <= DIAMONDS; ++suit) {
    for (std::uint8_t value = DUECE; value <= ACE; ++value) {
      DECK[I].SUIT = static_cast<CARDSUIT>(suit);
      DECK[I].VALUE = static_cast<CARDVALUE>(value);
      // A held card stays out: the next one is written over its position.
      if (!INHAND(DECK[I], PLAYER) && !INHAND(DECK[I], DEALER)) {
        DECK[I].STATE = INDECK;
        ++I;
      }
    }
  }
  CURCARD = 0;
  CARDSLEFT = static_cast<std::int16_t>(I - 1);
  con.Write("*** ", Int(CARDSLEFT, 1), " cards left.", Line);
  for (I = 1; I <= CARDSLEFT; ++I) SWAPCARD(I, RANDCARD(CARDSLEFT));
}

// The last cards of a deck are never dealt: the deck is rebuilt first.
std::int16_t Cards::PICKCARD() {
  if (CARDSLEFT < MINCARDS) {
    con.Write("Reshuffling ...", Line);
    SHUFFLE();
  }
  ++CURCARD;
  DECK[CURCARD].STATE = PICKED;
  --CARDSLEFT;
  return CURCARD;
}

// Aces count 11, and one at a time 1 while the count is above 21.
std::int16_t Cards::COUNTCARDS(const HAND& SOMEONE) const {
  std::int16_t SUM = 0;
  std::int16_t NUMACES = 0;
  for (const CARD& slot : SOMEONE) {
    if (slot.STATE != PICKED) continue;
    SUM = static_cast<std::int16_t>(SUM + COUNTVALUE[slot.VALUE]);
    if (slot.VALUE == ACE) ++NUMACES;
  }
  while (NUMACES > 0 && SUM > BUSTED) {
    SUM = static_cast<std::int16_t>(SUM - 10);
    --NUMACES;
  }
  return SUM;
}

// A ten-card and an ace as the first two cards, in either order.
bool Cards::BLACKJACK(const HAND& SOMEONE) const {
  const std::int16_t first = COUNTVALUE[SOMEONE[1].VALUE];
  const std::int16_t second = COUNTVALUE[SOMEONE[2].VALUE];
  return (first == 10 && second == 11) || (first == 11 && second == 10);
}

void Cards::PRINTCARD(const CARD& ACARD) {
  con.Write("the ", VALUENAME[ACARD.VALUE], " of ", SUITNAME[ACARD.SUIT], Line);
}

}  // namespace hitstand
