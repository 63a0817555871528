// SPDX-License-Identifier: BSD-2-Clause
// The readings find_clock gives, tried on the games' dialogue.
#include "tests/findclock/find_clock.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/programs.h"
#include "tests/support/script.h"
#include "tests/support/transcript.h"

namespace {

using Asked = std::vector<std::string_view>;

// A round at the reading asked for a five: all three dice, rolled at that
// one reading, show a five.
TEST(FindClock, TriodiceFaceShowsOnTheDice) {
  const std::vector<console::TimeOfDay> found = findclock::Find(Asked{"triodice", "5"}, 1);
  ASSERT_EQ(found.size(), 1u);
  const transcript::Played run = transcript::PlayAtATerminal(programs::Named("triodice").play, "n\n1\n5\nn\n", found);
  EXPECT_NE(run.output.find("   5     5     5  \n"), std::string::npos) << run.screen;
}

// The first hand of whole_run, the ace and ten to the player, the two and
// eight to the dealer, is what its reading is given for: the first reading
// from that minute on (a search from midnight takes seconds).
TEST(FindClock, HitstandCardsGiveTheTranscriptsReading) {
  const transcript::Case c =
      transcript::Load(std::filesystem::path(SOURCE_DIR) / "hitstand" / "transcripts" / "whole_run.txt");
  ASSERT_FALSE(c.clock.empty());
  console::TimeOfDay minute = c.clock[0];
  minute.seconds = minute.hundredths = 0;
  const std::vector<console::TimeOfDay> found = findclock::Find(Asked{"hitstand", "AH", "2C", "TC", "8D"}, 1, minute);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(script::Reading(found[0]), script::Reading(c.clock[0]));
}

TEST(FindClock, RefusesWhatNoGameDraws) {
  const Asked refused[] = {
      {},
      {"chess", "1"},
      {"triodice", "7"},
      {"triodice", "0"},
      {"dicepair", "3"},
      {"horsedice", "1", "2", "3"},
      {"lobshot", "1000"},
      {"lobshot", "x"},
      {"hitstand", "1H"},
      {"hitstand", "AZ"},
      {"hitstand", "ASH"},
      {"radixquiz", "octal", "8"},
      {"radixquiz", "decimal", "1"},
  };
  for (const Asked& asked : refused) {
    EXPECT_THROW(findclock::Find(asked, 1), findclock::BadAsk) << (asked.empty() ? "" : asked[0]);
  }
}

}  // namespace
