// SPDX-License-Identifier: BSD-2-Clause
#include "lobshot/lobshot.h"

#include <gtest/gtest.h>

#include "tests/support/script.h"
#include "tests/support/transcript.h"

namespace {

// At 12:34:56.78 the enemy stands 215 feet away.
constexpr int ENEMY = 215;

// What the game answers to the first shell, fired at `angle`: the line
// under the typed angle on the terminal.
std::string AnswerTo(const std::string& angle) {
  const std::string screen =
      transcript::PlayAtATerminal(lobshot::Play, angle + "\n", script::Readings({"12:34:56.78"})).screen;
  const std::string typed = "«" + angle + "»\n";
  const std::size_t answer = screen.find(typed) + typed.size();
  return screen.substr(answer, screen.find('\n', answer) - answer);
}

// The firing table: at 200 feet per second and a gravity of 32.2 feet per
// second squared a shell carries 200^2 / 32.2 sin 2a = 1242.24 sin 2a feet,
// to the nearest foot; behind the gun when negative.
TEST(Ballistics, LandsWhereTheFiringTableSays) {
  const std::pair<const char*, int> table[] = {
      {"0", 0},      {"1", 43},     {"4", 173},   {"5", 216},   {"10", 425},    {"30", 1076}, {"60", 1076},
      {"44", 1241},  {"46", 1241},  {"45", 1242}, {"89", 43},   {"90", 0},      {"100", -425}, {"135", -1242},
      {"-10", -425}, {"405", 1242}, {"-315", 1242},
  };
  for (const auto& [angle, feet] : table) {
    const int miss = std::abs(feet - ENEMY);
    const std::string expected = miss <= 1       ? "You hit him!!!"
                                 : feet > ENEMY ? "You overshot by " + std::to_string(miss)
                                                : "You under shot by " + std::to_string(miss);
    EXPECT_EQ(AnswerTo(angle), expected) << angle << " degrees";
  }
}

TEST(Ballistics, AnAngleTooLargeForTheRealTypeStopsWith205) {
  const auto exitOf = [](const char* angle) {
    const std::string tenShots = std::string(angle) + "\n" + "0\n0\n0\n0\n0\n0\n0\n0\n0\n";
    return script::Run(lobshot::Play, tenShots + "n\n", script::Readings({"12:34:56.78"})).exitCode;
  };
  // The product with 3.14159 passes the largest real from 5.415766648745206e37 on.
  const std::pair<const char*, int> cases[] = {
      {"5.4e37", 0},           {"5.4157666487452e37", 0},    {"-5.4157666487452e37", 0},
      {"5.5e37", 205},         {"5.4157666487453e37", 205},  {"-5.4157666487453e37", 205},
      {"-5.5e37", 205},        {"1.7e38", 205},              {"170141183460314489226776631181521715200", 205},
  };
  for (const auto& [angle, code] : cases) EXPECT_EQ(exitOf(angle), code) << angle;
}

TEST(Targets, EveryEnemyStandsAtThreeDigitsAndEachTargetReseeds) {
  std::string input;
  for (int i = 0; i < 50; ++i) input += "45\n45\n45\n45\n45\n45\n45\n45\n45\n45\ny\n";
  std::vector<console::TimeOfDay> readings;
  for (std::uint8_t m = 0; m < 50; ++m) readings.push_back({7, m, 59, m});
  script::Session<> session(input, readings);
  EXPECT_EQ(session.Play(lobshot::Play), 0);
  EXPECT_EQ(session.clock.readingsTaken, 51) << "once per target, the one at the end of the input included";
  const std::string& text = session.output.text;
  for (std::size_t at = text.find("The enemy is "); at != std::string::npos; at = text.find("The enemy is ", at + 1)) {
    const int feet = std::stoi(text.substr(at + 13, 3));
    EXPECT_GE(feet, 100);
    EXPECT_LE(feet, 999);
    EXPECT_EQ(text.substr(at + 16, 13), " feet away!!!");
  }
}

}  // namespace
