// SPDX-License-Identifier: BSD-2-Clause
#include "lobshot/lobshot.h"

#include <gtest/gtest.h>

#include "tests/support/script.h"
#include "tests/support/transcript.h"

namespace {

// The clock of sample_target.txt places the enemy 215 feet away, and the
// game answers its shells at 10, 4 and 5 degrees with an overshoot by 210,
// a shortfall by 42 and a hit.
const transcript::Case kSampleTarget = transcript::Load(SOURCE_DIR, "lobshot", "sample_target");
constexpr int ENEMY = 215;

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// The words of a reply in front of its number.
std::string Words(const std::string& line) { return line.substr(0, line.rfind(' ') + 1); }
const std::string kOvershot = Words(FirstLine(transcript::ReplyTo(kSampleTarget, "10")));
const std::string kShort = Words(FirstLine(transcript::ReplyTo(kSampleTarget, "4")));
const std::string kHit = FirstLine(transcript::ReplyTo(kSampleTarget, "5"));

// The line that tells where the enemy stands: the one above the question
// of the first angle.
std::string TargetLine() {
  const std::string before = transcript::OutputBefore(kSampleTarget, "10");
  const std::string above = before.substr(0, before.size() - transcript::QuestionFor(kSampleTarget, "10").size() - 1);
  return above.substr(above.rfind('\n') + 1);
}
// Its words in front of the distance and behind it.
const std::string kEnemyIs = TargetLine().substr(0, TargetLine().find(std::to_string(ENEMY)));
const std::string kFeetAway = TargetLine().substr(kEnemyIs.size() + 3);

// What the game answers to the first shell, fired at `angle`: the line
// under the typed angle on the terminal.
std::string AnswerTo(const std::string& angle) {
  const std::string screen =
      transcript::PlayAtATerminal(lobshot::Play, angle + "\n", transcript::Readings(kSampleTarget)).screen;
  const std::string typed = "«" + angle + "»\n";
  const std::size_t answer = screen.find(typed) + typed.size();
  return screen.substr(answer, screen.find('\n', answer) - answer);
}

// The firing table: at 200 feet per second and a gravity of 32.2 feet per
// second squared a shell carries 200^2 / 32.2 sin 2a = 1242.24 sin 2a feet,
// to the nearest foot; behind the gun when negative.
TEST(Ballistics, LandsWhereTheFiringTableSays) {
  const std::pair<const char*, int> table[] = {
      {"0", 0},      {"1", 43},      {"4", 173},    {"5", 216},    {"10", 425},    {"30", 1076},
      {"60", 1076},  {"44", 1241},   {"46", 1241},  {"45", 1242},  {"89", 43},     {"90", 0},
      {"100", -425}, {"135", -1242}, {"-10", -425}, {"405", 1242}, {"-315", 1242},
  };
  for (const auto& [angle, feet] : table) {
    const int miss = std::abs(feet - ENEMY);
    const std::string expected = miss <= 1      ? kHit
                                 : feet > ENEMY ? kOvershot + std::to_string(miss)
                                                : kShort + std::to_string(miss);
    EXPECT_EQ(AnswerTo(angle), expected) << angle << " degrees";
  }
}

TEST(Ballistics, AnAngleTooLargeForTheRealTypeStopsWith205) {
  const auto exitOf = [](const char* angle) {
    const std::string tenShots = std::string(angle) + "\n" + "0\n0\n0\n0\n0\n0\n0\n0\n0\n";
    return script::Replay(lobshot::Play, tenShots + "n\n", script::Readings({"12:34:56.78"})).exitCode;
  };
  // The product with 3.14159 passes the largest real from 5.415766648745206e37 on.
  const std::pair<const char*, int> cases[] = {
      {"5.4e37", 0},
      {"5.4157666487452e37", 0},
      {"-5.4157666487452e37", 0},
      {"5.5e37", 205},
      {"5.4157666487453e37", 205},
      {"-5.4157666487453e37", 205},
      {"-5.5e37", 205},
      {"1.7e38", 205},
      {"170141183460314489226776631181521715200", 205},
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
  int targets = 0;
  for (std::size_t at = text.find(kEnemyIs); at != std::string::npos; at = text.find(kEnemyIs, at + 1), ++targets) {
    const std::size_t distance = at + kEnemyIs.size();
    const int feet = std::stoi(text.substr(distance, 3));
    EXPECT_GE(feet, 100);
    EXPECT_LE(feet, 999);
    EXPECT_EQ(text.substr(distance + 3, kFeetAway.size()), kFeetAway);
  }
  EXPECT_EQ(targets, 51);
}

}  // namespace
