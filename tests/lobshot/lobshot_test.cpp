#include "lobshot/lobshot.h"

#include <gtest/gtest.h>

#include "tests/support/script.h"

namespace {

// Where a shell fired at `degrees` lands.
std::int16_t LandingOf(double degrees) {
  script::ScriptSource source("");
  script::CaptureSink sink;
  script::SequenceClock clock({console::TimeOfDay{}});
  console::Console con(source, sink);
  console::Chance chance(clock);
  lobshot::Game game{con, chance};
  game.ANGLE = degrees * lobshot::PI / 180;
  return game.DIST();
}

TEST(Ballistics, LandsWhereTheFiringTableSays) {
  const std::pair<double, int> table[] = {
      {0, 0},      {1, 43},     {4, 173},  {5, 216},   {10, 425},   {30, 1076}, {60, 1076},
      {44, 1241},  {46, 1241},  {45, 1242}, {89, 43},  {90, 0},     {100, -425}, {135, -1242},
      {-10, -425}, {405, 1242}, {-315, 1242},
  };
  for (const auto& [degrees, feet] : table) EXPECT_EQ(LandingOf(degrees), feet) << degrees << " degrees";
}

TEST(Ballistics, AnAngleTooLargeForTheRealTypeStopsWith205) {
  const auto exitOf = [](const char* angle) {
    const std::string tenShots = std::string(angle) + "\n" + "0\n0\n0\n0\n0\n0\n0\n0\n0\n";
    return script::Run(lobshot::Play, tenShots + "n\n", script::Readings({"12:34:56.78"})).exitCode;
  };
  EXPECT_EQ(exitOf("5.4e37"), 0);
  EXPECT_EQ(exitOf("5.5e37"), 205);
  EXPECT_EQ(exitOf("-5.5e37"), 205);
  EXPECT_EQ(exitOf("1.7e38"), 205);
}

TEST(Targets, EveryEnemyStandsAtThreeDigitsAndEachTargetReseeds) {
  std::string input;
  for (int i = 0; i < 50; ++i) input += "45\n45\n45\n45\n45\n45\n45\n45\n45\n45\ny\n";
  script::ScriptSource source(input);
  script::CaptureSink sink;
  std::vector<console::TimeOfDay> readings;
  for (std::uint8_t m = 0; m < 50; ++m) readings.push_back({7, m, 59, m});
  script::SequenceClock clock(readings);
  console::Console con(source, sink);
  console::Chance chance(clock);
  EXPECT_EQ(console::Run(con, chance, lobshot::Play), 0);
  EXPECT_EQ(clock.readingsTaken, 51) << "once per target, the one at the end of the input included";
  for (std::size_t at = sink.text.find("The enemy is "); at != std::string::npos;
       at = sink.text.find("The enemy is ", at + 1)) {
    const int feet = std::stoi(sink.text.substr(at + 13, 3));
    EXPECT_GE(feet, 100);
    EXPECT_LE(feet, 999);
    EXPECT_EQ(sink.text.substr(at + 16, 13), " feet away!!!");
  }
}

}  // namespace
