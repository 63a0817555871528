// SPDX-License-Identifier: BSD-2-Clause
#include "triodice/triodice.h"

#include <gtest/gtest.h>

#include <regex>

#include "tests/support/script.h"

namespace {

// The settlements by the dice matched, each die on the clock reading that
// rolls it, are the transcripts settle_*.txt.

TEST(TriodiceMoney, AWinStopsAtTheMostTheMoneyCanHold) {
  script::Session<> session("");
  triodice::Game game{session.con, session.chance};
  game.MONEY = 2147483647 - 7;
  game.BET = 32767;  // the largest bet that can be typed
  game.MATCHED = 3;

  game.Settle();
  session.con.Finish();

  EXPECT_EQ(game.MONEY, 2147483647);
  // One line, which tells the win.
  EXPECT_TRUE(std::regex_match(session.output.text, std::regex("[^\n]*\\$7\n"))) << session.output.text;
}

}  // namespace
