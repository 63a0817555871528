#include "triodice/triodice.h"

#include <algorithm>
#include <string_view>

namespace triodice {

namespace {

struct Payout {
  std::string_view message;
  std::int32_t times;
};

// By the number of matching dice, one to three.
constexpr Payout PAYOUTS[NUMDIE + 1] = {
    {}, {"You won $", PAYOFF1}, {"you won $", PAYOFF2}, {"You won $", PAYOFF3}};

}  // namespace

void Game::INST() {
  con.WriteLine("Chuck-a-luck");
  con.WriteLine();
  con.WriteLine("You choose a number between 1 and 6.");
  con.WriteLine("I roll three dice, if you match 1, you");
  con.WriteLine("get even money. If you match 2 dice,");
  con.WriteLine("you get double your bet, if you match all");
  con.WriteLine("three, you get triple.");
  con.WriteLine();
}

std::optional<std::int16_t> Game::GETNUM(STR80 QUESTION, std::int16_t MIN, std::int16_t MAX) {
  for (;;) {
    con.WriteText(QUESTION);
    const std::int16_t INTER = con.ReadInt();
    if (INTER >= MIN && INTER <= MAX) return INTER;
    if (con.InputExhausted()) return std::nullopt;
    con.WriteText("only numbers between ");
    con.WriteInt(MIN, 0);
    con.WriteText(" and ");
    con.WriteInt(MAX, 0);
    con.WriteText(" are allowed.");
    con.WriteLine();
  }
}

// Each die is seeded afresh from the clock: dice rolled within one clock
// step show the same face.
std::int16_t Game::ROLLDIE() {
  chance.ReseedFromClock();
  const auto DIEVALUE = static_cast<std::uint8_t>(chance.RandomBelow(MAXDIE) + MINDIE);
  con.WriteInt(DIEVALUE, 4);
  con.WriteText("  ");
  return DIEVALUE;
}

bool Game::Round() {
  con.WriteLine();
  con.WriteText("You have $");
  con.WriteInt(MONEY, 0);
  con.WriteLine();
  const auto bet = GETNUM(STR80("How large a bet? "), 1,
                          static_cast<std::int16_t>(std::min<std::int32_t>(MONEY, MAXBET)));
  if (!bet) return false;
  BET = *bet;
  const auto pick = GETNUM(STR80("Pick a number "), MINDIE, MAXDIE);
  if (!pick) return false;
  GUESS = static_cast<std::uint8_t>(*pick);
  MATCHED = 0;
  con.WriteText("Die1  Die2  Die3");
  con.WriteLine();
  for (EACHDIE = 1; EACHDIE <= NUMDIE; ++EACHDIE) {
    if (ROLLDIE() == GUESS) ++MATCHED;
  }
  con.WriteLine();
  Settle();
  return true;
}

void Game::Settle() {
  if (MATCHED == 0) {
    con.WriteText("You lost $");
    con.WriteInt(BET, 0);
    con.WriteLine();
    MONEY -= BET;
    return;
  }
  const Payout& payout = PAYOUTS[MATCHED];
  const std::int32_t won = std::min(payout.times * BET, MAXMONEY - MONEY);
  con.WriteText(payout.message);
  con.WriteInt(won, 0);
  con.WriteLine();
  MONEY += won;
}

void Game::Session() {
  MONEY = STARTMONEY;
  con.WriteText("Want instructions? ");
  CH = con.ReadChar();
  if (console::IsYes(CH)) INST();
  do {
    if (!Round()) break;
    if (MONEY > 0) {
      con.WriteText("Care to try your luck again? ");
      CH = con.ReadChar();
    }
  } while (MONEY > 0 && console::IsYes(CH));
  con.WriteText("You leave with $");
  con.WriteInt(MONEY, 0);
  con.WriteLine();
}

void Play(console::Console& con, console::Chance& chance) {
  Game game{con, chance};
  game.Session();
}

}  // namespace triodice
