// SPDX-License-Identifier: BSD-2-Clause
#include <gtest/gtest.h>

#include "console/chance.h"
#include "tests/support/script.h"

namespace {

TEST(Chance, FromSeedZeroFollowsTheGenerator) {
  script::SequenceClock clock(script::Readings({"00:00:00.00"}));
  console::Chance chance(clock);
  // The seeds follow seed * 134775813 + 1, modulo 2^32. A draw is the new seed's upper 16 bits
  // modulo the limit: 134775814 has 2056 there, so 2056 % 6 gives 4 and, further down, 2056 % 900
  // gives 256.
  const std::uint32_t seeds[] = {1, 134775814, 3698175007, 870078620, 1172187917, 2884733762};
  const int dice[] = {0, 4, 5, 4, 0, 1};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(chance.RandomBelow(6), dice[i]) << i;
    EXPECT_EQ(chance.RANDSEED, seeds[i]) << i;
  }
  chance.RANDSEED = 0;
  for (const int distance : {0, 256, 629, 676, 786}) EXPECT_EQ(chance.RandomBelow(900), distance);
}

TEST(Chance, ReseedTakesSecondsHundredthsHoursMinutes) {
  script::SequenceClock clock(script::Readings({"12:34:56.78"}));
  console::Chance chance(clock);
  chance.ReseedFromClock();
  // From the top byte down the seed holds seconds, hundredths, hours and minutes: 56, 78, 12 and
  // 34 make 0x384E0C22, which is 944639010.
  EXPECT_EQ(chance.RANDSEED, 944639010u);
  EXPECT_EQ(chance.RandomBelow(6), 1);
  EXPECT_EQ(chance.RandomBelow(6), 3);
  EXPECT_EQ(chance.RandomBelow(6), 0);
  // The clock's single reading sets the same seed again, so this is the first draw once more: 115
  // % 6 is the 1 above.
  chance.ReseedFromClock();
  EXPECT_EQ(chance.RandomBelow(900), 115);
}

TEST(Chance, ReseedsWithinOneClockStepRepeatTheDraw) {
  script::SequenceClock clock(script::Readings({"23:59:59.99"}));
  console::Chance chance(clock);
  chance.ReseedFromClock();
  const std::uint16_t first = chance.RandomBelow(6);
  for (int i = 0; i < 2; ++i) {
    chance.ReseedFromClock();
    EXPECT_EQ(chance.RandomBelow(6), first);
  }
}

TEST(Chance, BelowOneAndZeroIsZeroAndTheSeedStillAdvances) {
  script::SequenceClock clock(script::Readings({"00:00:00.00"}));
  console::Chance chance(clock);
  // A limit of 0 gives 0 instead of a division by zero, and the seed still steps from 0 to 1.
  EXPECT_EQ(chance.RandomBelow(0), 0);
  EXPECT_EQ(chance.RANDSEED, 1u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(chance.RandomBelow(1), 0);
}

}  // namespace
