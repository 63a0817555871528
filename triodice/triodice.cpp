// SPDX-License-Identifier: BSD-2-Clause
#include "triodice/triodice.h"

#include <algorithm>
#include <string_view>

namespace triodice {

using console::Int;
using console::Line;

namespace {

// Settle indexes the table by MATCHED; the blank entry at zero only keeps the index equal to the
// count, since a loss returns before the lookup.
struct Payout {
  std::string_view message;
  std::int32_t times;
};

// By the number of matching dice, one to three.
constexpr Payout PAYOUTS[NUMDIE + 1] = {{}, {"You won $", PAYOFF1}, {"you won $", PAYOFF2}, {"You won $", PAYOFF3}};

}  // namespace

void Game::INST() {
  con.Write("Chuck-a-luck", Line);
  con.WriteLine();
  con.Write("You choose a number between 1 and 6.", Line);
  con.Write("I roll three dice, if you match 1, you", Line);
  con.Write("get even money. If you match 2 dice,", Line);
  con.Write("you get double your bet, if you match all", Line);
  con.Write("three, you get triple.", Line);
  con.WriteLine();
}

// The range is tested before the end of input, so a valid last answer still counts; any other
// answer repeats the question while input remains.
std::optional<std::int16_t> Game::GETNUM(STR80 QUESTION, std::int16_t MIN, std::int16_t MAX) {
  for (;;) {
    con.WriteText(QUESTION);
    const std::int16_t INTER = con.ReadInt();
    if (INTER >= MIN && INTER <= MAX) return INTER;
    if (con.InputExhausted()) return std::nullopt;
    con.Write("only numbers between ", Int(MIN), " and ", Int(MAX), " are allowed.", Line);
  }
}

// Each die is seeded afresh from the clock: dice rolled within one clock
// step show the same face.
std::int16_t Game::ROLLDIE() {
  chance.ReseedFromClock();
  const auto DIEVALUE = static_cast<std::uint8_t>(chance.RandomBelow(MAXDIE) + MINDIE);
  con.Write(Int(DIEVALUE, 4), "  ");
  return DIEVALUE;
}

bool Game::Round() {
  con.WriteLine();
  con.Write("You have $", Int(MONEY), Line);
  // The smaller value is picked in 32 bits, so the cast loses nothing: $1000 allows bets up to
  // 1000, $40000 up to MAXBET. MONEY must be at least 1, or no answer would fit.
  const auto bet =
      GETNUM(STR80("How large a bet? "), 1, static_cast<std::int16_t>(std::min<std::int32_t>(MONEY, MAXBET)));
  if (!bet) return false;
  BET = *bet;
  const auto pick = GETNUM(STR80("Pick a number "), MINDIE, MAXDIE);
  if (!pick) return false;
  GUESS = static_cast<std::uint8_t>(*pick);
  // The game's fields outlive a round, so the count starts afresh here.
  MATCHED = 0;
  con.Write("Die1  Die2  Die3", Line);
  for (EACHDIE = 1; EACHDIE <= NUMDIE; ++EACHDIE) {
    if (ROLLDIE() == GUESS) ++MATCHED;
  }
  con.WriteLine();
  Settle();
  return true;
}

void Game::Settle() {
  if (MATCHED == 0) {
    con.Write("You lost $", Int(BET), Line);
    // Round caps the bet at MONEY, so this stops at zero.
    MONEY -= BET;
    return;
  }
  const Payout& payout = PAYOUTS[MATCHED];
  // With MONEY 7 below MAXMONEY, a triple on 32767 comes to 98301 but pays 7, and the message
  // shows the 7 too.
  const std::int32_t won = std::min(payout.times * BET, MAXMONEY - MONEY);
  con.Write(payout.message, Int(won), Line);
  MONEY += won;
}

void Game::Session() {
  MONEY = STARTMONEY;
  con.WriteText("Want instructions? ");
  CH = con.ReadChar();
  if (console::IsYes(CH)) INST();
  do {
    if (!Round()) break;
    // A broke player is not asked, and CH keeps its old answer, so the loop condition tests MONEY
    // again.
    if (MONEY > 0) {
      con.WriteText("Care to try your luck again? ");
      CH = con.ReadChar();
    }
  } while (MONEY > 0 && console::IsYes(CH));
  con.Write("You leave with $", Int(MONEY), Line);
}

void Play(console::Console& con, console::Chance& chance) {
  Game game{con, chance};
  game.Session();
}

}  // namespace triodice
