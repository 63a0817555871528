#include "lobshot/lobshot.h"

#include <cmath>
#include <cstdlib>

namespace lobshot {

namespace {

bool IsYesOrNo(char c) { return c == 'y' || c == 'Y' || c == 'n' || c == 'N'; }

}  // namespace

// Where the shell lands, in whole feet from the gun; negative behind it.
std::int16_t Game::DIST() const {
  const auto TIMEINAIR = [this] { return std::sin(ANGLE) * (2 * VELOCITY) / GRAVITY; };
  const double time = TIMEINAIR();
  return static_cast<std::int16_t>(std::round(std::cos(ANGLE) * VELOCITY * time));
}

void Game::FIRE() {
  chance.ReseedFromClock();
  ENEMY = static_cast<std::int16_t>(chance.RandomBelow(MAXDIST - MINDIST) + MINDIST);
  con.WriteText("The enemy is ");
  con.WriteInt(ENEMY, 3);
  con.WriteText(" feet away!!!");
  con.WriteLine();
  SHOTS = NUMSHELLS;
  do {
    con.WriteText("What angle? ");
    ANGLE = con.ReadReal();
    ANGLE = con.Real(con.Real(ANGLE * PI) / 180);
    const std::int16_t landed = DIST();
    const int miss = std::abs(ENEMY - landed);
    HIT = miss <= 1;
    if (HIT) {
      ++KILLED;
      con.WriteText("You hit him!!!");
      con.WriteLine();
      con.WriteText("It took you ");
      con.WriteInt(NUMSHELLS - SHOTS + 1, 0);
      con.WriteText(" shots.");
      con.WriteLine();
      if (KILLED == 1) {
        con.WriteText("You have killed one enemy.");
        con.WriteLine();
      } else {
        con.WriteText("You have now destroyed ");
        con.WriteInt(KILLED, 0);
        con.WriteText(" enemies of democracy.");
        con.WriteLine();
      }
    } else {
      --SHOTS;
      con.WriteText(landed > ENEMY ? "You overshot by " : "You under shot by ");
      con.WriteInt(miss, 0);
      con.WriteLine();
    }
  } while (SHOTS != 0 && !HIT);
  if (SHOTS == 0) {
    con.WriteText("You have run out of ammo.");
    con.WriteLine();
  }
}

void Game::Campaign() {
  con.WriteText("Welcome to artillery");
  con.WriteLine();
  con.WriteLine();
  con.WriteLine("You are in the middle of a war (depressing, no?) and are being");
  con.WriteLine("charged by thousands of enemies.");
  con.WriteLine("Your job is to destroy their ouytposts. You have at your disposal");
  con.WriteLine("a cannon, which you can shoot at any angle.  As this is war,");
  con.WriteText("supplies are short, so you only have ");
  con.WriteInt(NUMSHELLS, 0);
  con.WriteText(" per target.");
  con.WriteLine();
  con.WriteLine();
  KILLED = 0;
  do {
    con.WriteText("*******************************************");
    con.WriteLine();
    FIRE();
    con.WriteText("I see another one, care to shoot again? ");
    CH = con.ReadChar();
    while (!IsYesOrNo(CH) && !con.InputExhausted()) {
      con.WriteText("Please answer yes or no");
      con.WriteLine();
      con.WriteText("Want to try again? ");
      CH = con.ReadChar();
    }
  } while (console::IsYes(CH));
  con.WriteLine();
  con.WriteText("You killed ");
  con.WriteInt(KILLED, 0);
  con.WriteText(" of the enemy.");
  con.WriteLine();
}

void Play(console::Console& con, console::Chance& chance) {
  Game game{con, chance};
  game.Campaign();
}

}  // namespace lobshot
