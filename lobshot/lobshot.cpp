// SPDX-License-Identifier: BSD-2-Clause
#include "lobshot/lobshot.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

namespace lobshot {

using console::Int;
using console::Line;
using namespace std::string_view_literals;

namespace {

bool IsYesOrNo(char c) { return c == 'y' || c == 'Y' || c == 'n' || c == 'N'; }

}  // namespace

// Where the shell lands, in whole feet from the gun; negative behind it.
std::int16_t Game::DIST() const {
  // Time up and down again, 2 v sin(a) / g. At 45 degrees that is 282.8 / 32.2, or 8.78 seconds,
  // and the shell lands at 141.4 * 8.78, about 1242 feet. No angle reaches farther, so the result
  // fits 16 bits.
  const auto TIMEINAIR = [this] { return std::sin(ANGLE) * (2 * VELOCITY) / GRAVITY; };
  const double time = TIMEINAIR();
  return static_cast<std::int16_t>(std::round(std::cos(ANGLE) * VELOCITY * time));
}

void Game::FIRE() {
  chance.ReseedFromClock();
  // A draw of 0 to 899 plus 100 puts the enemy 100 to 999 feet away.
  ENEMY = static_cast<std::int16_t>(chance.RandomBelow(MAXDIST - MINDIST) + MINDIST);
  con.Write("The enemy is ", Int(ENEMY, 3), " feet away!!!", Line);
  SHOTS = NUMSHELLS;
  do {
    con.WriteText("What angle? ");
    ANGLE = con.ReadReal();
    // DIST needs radians. Real checks the product before the division, so a huge angle stops the
    // program here instead of reaching the sine.
    ANGLE = con.Real(con.Real(ANGLE * PI) / 180);
    const std::int16_t landed = DIST();
    const int miss = std::abs(ENEMY - landed);
    HIT = miss <= 1;
    if (HIT) {
      ++KILLED;
      con.Write("You hit him!!!", Line);
      // SHOTS has not yet been lowered for this shell, hence the 1: a hit with the first gives 10
      // - 10 + 1 = 1.
      con.Write("It took you ", Int(NUMSHELLS - SHOTS + 1), " shots.", Line);
      if (KILLED == 1) {
        con.Write("You have killed one enemy.", Line);
      } else {
        con.Write("You have now destroyed ", Int(KILLED), " enemies of democracy.", Line);
      }
    } else {
      --SHOTS;
      con.Write(landed > ENEMY ? "You overshot by "sv : "You under shot by "sv, Int(miss), Line);
    }
  } while (SHOTS != 0 && !HIT);
  // A hit leaves SHOTS as it was, so hitting with the last shell ends at 1 and not here.
  if (SHOTS == 0) {
    con.Write("You have run out of ammo.", Line);
  }
}

void Game::Campaign() {
  con.Write("Welcome to artillery", Line);
  con.WriteLine();
  con.Write("You are in the middle of a war (depressing, no?) and are being", Line);
  con.Write("charged by thousands of enemies.", Line);
  con.Write("Your job is to destroy their ouytposts. You have at your disposal", Line);
  con.Write("a cannon, which you can shoot at any angle.  As this is war,", Line);
  con.Write("supplies are short, so you only have ", Int(NUMSHELLS), " per target.", Line);
  con.WriteLine();
  KILLED = 0;
  do {
    con.Write("*******************************************", Line);
    FIRE();
    con.WriteText("I see another one, care to shoot again? ");
    CH = con.ReadChar();
    // Once the input has ended no answer can come, so the question is not repeated.
    while (!IsYesOrNo(CH) && !con.InputExhausted()) {
      con.Write("Please answer yes or no", Line);
      con.WriteText("Want to try again? ");
      CH = con.ReadChar();
    }
  } while (console::IsYes(CH));
  con.WriteLine();
  con.Write("You killed ", Int(KILLED), " of the enemy.", Line);
}

void Play(console::Console& con, console::Chance& chance) {
  Game game{con, chance};
  game.Campaign();
}

}  // namespace lobshot
