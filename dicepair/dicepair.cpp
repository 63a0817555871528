// SPDX-License-Identifier: BSD-2-Clause
#include "dicepair/dicepair.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "console/shortstring.h"

namespace dicepair {

using namespace std::string_view_literals;
using console::Int;
using console::Line;

namespace {

// The side of DIVIDE the sum fell on, by the sum alone.
std::string_view Label(std::int8_t sum) {
  if (sum < DIVIDE) return "Under";
  if (sum > DIVIDE) return "Over";
  return "Even";
}

}  // namespace

// The payouts, the range of guesses and the dividing 7 stand here as plain text, so a change to
// MATCHPAYS, SIDEPAYS, MINGUESS, MAXGUESS or DIVIDE needs one here too.
void Game::INSTRUCTIONS() {
  con.WriteLine();
  con.Write("Overunder:", Line);
  con.Write("A simple dice game.", Line);
  con.Write("You choose a number between 2 and 12.", Line);
  con.Write("If the sum of two dice rolled is the same", Line);
  con.Write("as the number you picked, you win four", Line);
  con.Write("times your bet. If your number, and the", Line);
  con.Write("dice sum are either both under, or both", Line);
  con.Write("over 7, then you win the amount you bet.", Line);
  con.WriteLine();
  con.WriteLine();
}

bool Game::PLACEBET() {
  // Asks until the answer lies from MIN to MAX; nothing once the input has ended.
  const auto GETNUM = [this](console::ShortString<80> QUESTION, std::int16_t MIN,
                             std::int16_t MAX) -> std::optional<std::int16_t> {
    for (;;) {
      con.WriteText(QUESTION);
      chance.ReseedFromClock();  // the round's dice hang on when the bet was asked for
      const std::int16_t INTER = con.ReadInt();
      // A number in range is taken without asking whether the input has ended. Only a refused one
      // can end the loop that way; without that test an ended input would be asked forever.
      if (INTER >= MIN && INTER <= MAX) return INTER;
      if (con.InputExhausted()) return std::nullopt;
      con.Write("Sorry, only numbers between ", Int(MIN), " and ", Int(MAX), Line);
    }
  };
  const auto number = GETNUM("What number do you want? "sv, MINGUESS, MAXGUESS);
  if (!number) return false;
  GUESS = static_cast<std::int8_t>(*number);
  // The smaller limit is found in 32 bits and then narrowed: with 40000 in MONEY the top bet is
  // 32767, with 500 it is 500. Session comes here only while MONEY is above 0, so the range from 1
  // is not empty.
  const auto bet = GETNUM("Your bet? "sv, 1, static_cast<std::int16_t>(std::min<std::int32_t>(MONEY, MAXBET)));
  if (!bet) return false;
  BET = *bet;
  return true;
}

void Game::ROLLDICE() {
  const auto ROLLDIE = [this] { return static_cast<std::int8_t>(chance.RandomBelow(FACES) + 1); };
  con.Write("Die#1    Die#2    Sum    Your#     Roll", Line);
  DIE = ROLLDIE();
  con.Write(Int(DIE, 4), "     ");
  // SUM keeps the first die, since DIE is overwritten by the second.
  SUM = DIE;
  DIE = ROLLDIE();
  SUM = static_cast<std::int8_t>(SUM + DIE);
  con.Write(Int(DIE, 4), "    ", Int(SUM, 4), "    ", Int(GUESS, 4), "      ", Label(SUM), Line);
  Settle();
  con.Write("You new total is $", Int(MONEY), Line);
}

// The bet stays with the player until the dice have spoken: a win adds to
// MONEY, a loss takes the bet from it.
void Game::Settle() {
  const auto pay = [this](std::string_view message, std::int32_t times) {
    // Cut to the room left below MAXMONEY: with MONEY at 2147483600 a matched bet of 100 pays 47,
    // not 400, and the message names the 47.
    const std::int32_t won = std::min(times * BET, MAXMONEY - MONEY);
    con.Write(message, Int(won), Line);
    MONEY += won;
  };
  // A 7 lies on neither side: a sum of 7 beats every guess but 7, and a guess of 7 wins only by
  // the match.
  const bool sameSide = (SUM < DIVIDE && GUESS < DIVIDE) || (SUM > DIVIDE && GUESS > DIVIDE);
  // The match is tested first because 9 against 9 is also on the same side and would pay the bet
  // just once.
  if (SUM == GUESS) {
    con.Write("You matched!!!!", Line);
    pay("you get $", MATCHPAYS);
  } else if (sameSide) {
    con.Write("You made even money.", Line);
    pay("you won $", SIDEPAYS);
  } else {
    con.Write("You lost $", Int(BET), Line);
    // PLACEBET holds BET to MONEY at most, so a loss stops at 0.
    MONEY -= BET;
  }
}

void Game::Session() {
  MONEY = STARTMONEY;
  con.WriteText("Do you want instructions? ");
  CH = con.ReadChar();
  if (console::IsYes(CH)) INSTRUCTIONS();
  do {
    con.WriteLine();
    if (!PLACEBET()) break;
    con.WriteLine();
    ROLLDICE();
    con.WriteLine();
    con.WriteText("Want to try again? ");
    CH = con.ReadChar();
  } while (console::IsYes(CH) && MONEY > 0);
  if (MONEY <= 0) {
    con.Write("Sorry, you're out of money.", Line);
  }
}

void Play(console::Console& con, console::Chance& chance) {
  Game game{con, chance};
  game.Session();
}

}  // namespace dicepair
