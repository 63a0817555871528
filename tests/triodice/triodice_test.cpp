#include "triodice/triodice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/script.h"

namespace {

// Clock readings that give each face: 1 to 6.
const char* const FACE[] = {nullptr, "12:00:57.96", "12:01:57.01", "12:00:57.00",
                            "12:00:57.01", "12:00:57.32", "12:00:57.63"};

struct Roll {
  std::vector<console::TimeOfDay> readings;  // one per die
  const char* pick;
  const char* dice;
  const char* result;
  const char* leave;
};

// Each round bets $50 of the $1000 the player starts with.
const Roll ROLLS[] = {
    {script::Readings({FACE[4], FACE[3], FACE[5]}), "4", "   4     3     5  ", "You won $50", "1050"},
    {script::Readings({FACE[5], FACE[2], FACE[5]}), "5", "   5     2     5  ", "you won $100", "1100"},
    {script::Readings({FACE[6]}), "6", "   6     6     6  ", "You won $150", "1150"},
    {script::Readings({FACE[1], FACE[2], FACE[3]}), "6", "   1     2     3  ", "You lost $50", "950"},
};

TEST(TriodiceSettlement, PaysOnceTwiceOrThreeTimesByTheDiceMatched) {
  for (const Roll& r : ROLLS) {
    SCOPED_TRACE(r.dice);
    const script::Transcript run =
        script::Run(triodice::Play, std::string("n\n50\n") + r.pick + "\nn\n", r.readings);
    EXPECT_EQ(run.output, std::string("Want instructions? \nYou have $1000\n"
                                      "How large a bet? Pick a number Die1  Die2  Die3\n") +
                              r.dice + "\n" + r.result + "\nCare to try your luck again? You leave with $" +
                              r.leave + "\n");
  }
}

TEST(TriodiceMoney, AWinStopsAtTheMostTheMoneyCanHold) {
  script::Session<> session("");
  triodice::Game game{session.con, session.chance};
  game.MONEY = 2147483647 - 7;
  game.BET = 32767;  // the largest bet that can be typed
  game.MATCHED = 3;

  game.Settle();
  session.con.Finish();

  EXPECT_EQ(game.MONEY, 2147483647);
  EXPECT_EQ(session.output.text, "You won $7\n");
}

}  // namespace
