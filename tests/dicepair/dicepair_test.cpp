// SPDX-License-Identifier: BSD-2-Clause
#include "dicepair/dicepair.h"

#include <gtest/gtest.h>

#include <regex>

#include "tests/support/script.h"

namespace {

// The settlements, each at the clock reading that rolls its dice, are the
// transcripts settle_*.txt.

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
  // The last two lines tell the win and the new total.
  EXPECT_TRUE(std::regex_search(session.output.text, std::regex("\\$100\n[^\n]*\\$2147483647\n$")))
      << session.output.text;
}

}  // namespace
