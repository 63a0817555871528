#include "dicepair/dicepair.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/script.h"

namespace {

struct Settlement {
  const char* clock;  // the reading while the bet is awaited, which decides the dice
  const char* guess;
  const char* row;
  const char* verdict;  // the lines down to the new total
};

// Each round bets $10 of the $500 the player starts with.
const Settlement SETTLEMENTS[] = {
    {"12:00:13.00", "7", "   3        4       7       7      Even",
     "You matched!!!!\nyou get $40\nYou new total is $540\n"},
    {"12:01:03.01", "7", "   6        6      12       7      Over", "You lost $10\nYou new total is $490\n"},
    {"12:00:13.00", "6", "   3        4       7       6      Even", "You lost $10\nYou new total is $490\n"},
    {"12:00:13.00", "8", "   3        4       7       8      Even", "You lost $10\nYou new total is $490\n"},
    {"12:01:07.00", "2", "   1        5       6       2      Under",
     "You made even money.\nyou won $10\nYou new total is $510\n"},
    {"12:01:02.01", "12", "   2        6       8      12      Over",
     "You made even money.\nyou won $10\nYou new total is $510\n"},
    {"12:00:01.00", "5", "   3        6       9       5      Over", "You lost $10\nYou new total is $490\n"},
    // A match on either side of 7 is paid as a match, not as even money.
    {"12:01:03.01", "12", "   6        6      12      12      Over",
     "You matched!!!!\nyou get $40\nYou new total is $540\n"},
    {"12:00:00.00", "3", "   1        2       3       3      Under",
     "You matched!!!!\nyou get $40\nYou new total is $540\n"},
};

TEST(DicepairSettlement, PaysTheMatchThenTheSameSideOfSevenElseTakesTheBet) {
  for (const Settlement& s : SETTLEMENTS) {
    SCOPED_TRACE(s.row);
    const script::Transcript run =
        script::Run(dicepair::Play, std::string("n\n") + s.guess + "\n10\nn\n", script::Readings({s.clock}));
    EXPECT_EQ(run.output, std::string("Do you want instructions? \nWhat number do you want? Your bet? \n"
                                      "Die#1    Die#2    Sum    Your#     Roll\n") +
                              s.row + "\n" + s.verdict + "\nWant to try again? ");
  }
}

TEST(DicepairMoney, AWinStopsAtTheMostTheMoneyCanHold) {
  script::Session<> session("", script::Readings({"12:00:13.00"}));  // 3 and 4
  dicepair::Game game{session.con, session.chance};
  session.chance.ReseedFromClock();
  game.MONEY = 2147483647 - 100;
  game.GUESS = 7;
  game.BET = 32767;  // the largest bet that can be typed

  game.ROLLDICE();
  session.con.Finish();

  EXPECT_EQ(game.MONEY, 2147483647);
  EXPECT_TRUE(session.output.text.ends_with("you get $100\nYou new total is $2147483647\n")) << session.output.text;
}

}  // namespace
