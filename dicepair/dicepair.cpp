#include "dicepair/dicepair.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "console/shortstring.h"

namespace dicepair {

using namespace std::string_view_literals;

namespace {

// The side of DIVIDE the sum fell on, by the sum alone.
std::string_view Label(std::int8_t sum) {
  if (sum < DIVIDE) return "Under";
  if (sum > DIVIDE) return "Over";
  return "Even";
}

}  // namespace

void Game::INSTRUCTIONS() {
  con.WriteLine();
  con.WriteLine("Overunder:");
  con.WriteLine("A simple dice game.");
  con.WriteLine("You choose a number between 2 and 12.");
  con.WriteLine("If the sum of two dice rolled is the same");
  con.WriteLine("as the number you picked, you win four");
  con.WriteLine("times your bet. If your number, and the");
  con.WriteLine("dice sum are either both under, or both");
  con.WriteLine("over 7, then you win the amount you bet.");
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
      if (INTER >= MIN && INTER <= MAX) return INTER;
      if (con.InputExhausted()) return std::nullopt;
      con.WriteText("Sorry, only numbers between ");
      con.WriteInt(MIN, 0);
      con.WriteText(" and ");
      con.WriteInt(MAX, 0);
      con.WriteLine();
    }
  };
  const auto number = GETNUM("What number do you want? "sv, MINGUESS, MAXGUESS);
  if (!number) return false;
  GUESS = static_cast<std::int8_t>(*number);
  const auto bet = GETNUM("Your bet? "sv, 1,
                          static_cast<std::int16_t>(std::min<std::int32_t>(MONEY, MAXBET)));
  if (!bet) return false;
  BET = *bet;
  return true;
}

void Game::ROLLDICE() {
  const auto ROLLDIE = [this] { return static_cast<std::int8_t>(chance.RandomBelow(FACES) + 1); };
  con.WriteText("Die#1    Die#2    Sum    Your#     Roll");
  con.WriteLine();
  DIE = ROLLDIE();
  con.WriteInt(DIE, 4);
  con.WriteText("     ");
  SUM = DIE;
  DIE = ROLLDIE();
  SUM = static_cast<std::int8_t>(SUM + DIE);
  con.WriteInt(DIE, 4);
  con.WriteText("    ");
  con.WriteInt(SUM, 4);
  con.WriteText("    ");
  con.WriteInt(GUESS, 4);
  con.WriteText("      ");
  con.WriteText(Label(SUM));
  con.WriteLine();
  Settle();
  con.WriteText("You new total is $");
  con.WriteInt(MONEY, 0);
  con.WriteLine();
}

// The bet stays with the player until the dice have spoken: a win adds to
// MONEY, a loss takes the bet from it.
void Game::Settle() {
  const auto pay = [this](std::string_view message, std::int32_t times) {
    const std::int32_t won = std::min(times * BET, MAXMONEY - MONEY);
    con.WriteText(message);
    con.WriteInt(won, 0);
    con.WriteLine();
    MONEY += won;
  };
  const bool sameSide = (SUM < DIVIDE && GUESS < DIVIDE) || (SUM > DIVIDE && GUESS > DIVIDE);
  if (SUM == GUESS) {
    con.WriteText("You matched!!!!");
    con.WriteLine();
    pay("you get $", MATCHPAYS);
  } else if (sameSide) {
    con.WriteText("You made even money.");
    con.WriteLine();
    pay("you won $", SIDEPAYS);
  } else {
    con.WriteText("You lost $");
    con.WriteInt(BET, 0);
    con.WriteLine();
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
    con.WriteText("Sorry, you're out of money.");
    con.WriteLine();
  }
}

void Play(console::Console& con, console::Chance& chance) {
  Game game{con, chance};
  game.Session();
}

}  // namespace dicepair
