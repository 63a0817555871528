// SPDX-License-Identifier: BSD-2-Clause
#include "horsedice/horsedice.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/script.h"
#include "tests/support/transcript.h"

namespace {

using horsedice::Game;
using horsedice::HORSE;
using horsedice::NUMHORSES;
using horsedice::TRACKLENGTH;

// Dice of the first two draws after a reseed at these readings.
constexpr const char* kDice35 = "00:00:00.68";
constexpr const char* kDice22 = "00:00:00.37";
constexpr const char* kDice66 = "00:00:00.05";
constexpr const char* kDice11 = "00:00:00.04";
constexpr const char* kDice14 = "00:01:00.64";
constexpr const char* kDice41 = "00:01:00.01";

// The questions of a race, as sample_race.txt shows them.
const transcript::Case kSampleRace = transcript::Load(SOURCE_DIR, "horsedice", "sample_race");
const std::string kPlayers = transcript::QuestionFor(kSampleRace, "2");
const std::string kPlayer1 = transcript::QuestionFor(kSampleRace, "r");
const std::string kPlayer2 = transcript::QuestionFor(kSampleRace, "p");
const std::string kWhich = transcript::QuestionFor(kSampleRace, "4");

// How often `question` stands in `text`.
int Asked(const std::string& text, const std::string& question) {
  int times = 0;
  for (std::size_t at = text.find(question); at != std::string::npos; at = text.find(question, at + 1)) ++times;
  return times;
}

// A game on a scripted console, for playing single routines.
struct Table : script::Session<> {
  Table(std::string_view typed, const char* reading)
      : Session(typed, script::Readings({reading}), script::CaptureSink(/*terminal=*/true)) {}

  // One turn of player 1 in a race of one, on a fresh seed as the race gives it.
  bool Turn() {
    game.NUMPLAYERS = 1;
    game.SETUPBOARD();
    chance.ReseedFromClock();
    return game.TAKETURN(1);
  }
  HORSE& Horse(int h) { return game.BOARD[0][static_cast<std::size_t>(h - 1)]; }
  void Place(int h, int steps) {
    Horse(h).POSITION = static_cast<std::int8_t>(steps);
    Horse(h).REMAINING = static_cast<std::int8_t>(TRACKLENGTH[static_cast<std::size_t>(h - 1)] - steps);
  }
  // Steps run by each of player 1's horses that has left the start.
  std::map<int, int> Moved() {
    std::map<int, int> moved;
    for (int h = 1; h <= NUMHORSES; ++h) {
      EXPECT_EQ(Horse(h).POSITION + Horse(h).REMAINING, TRACKLENGTH[static_cast<std::size_t>(h - 1)]) << "horse " << h;
      if (Horse(h).POSITION != 0) moved[h] = int{Horse(h).POSITION};
    }
    return moved;
  }

  Game game{con, chance};
};

TEST(Players, OnlyOneToTenAreTaken) {
  struct Row {
    const char* answer;
    std::int16_t taken;  // the follow-up answer 5 when refused
  };
  for (const Row& row : std::vector<Row>{{"1", 1}, {"10", 10}, {"0", 5}, {"-1", 5}, {"11", 5}, {"266", 5}}) {
    Table table(std::string(row.answer) + "\n5\n", kDice35);
    EXPECT_TRUE(table.game.GETPLAYERS());
    EXPECT_EQ(table.game.NUMPLAYERS, row.taken) << row.answer;
    EXPECT_EQ(Asked(table.output.text, kPlayers), row.taken == 5 ? 2 : 1) << row.answer;
  }
}

TEST(Turn, TheAnswerMovesTheHorsesOfTheDiceOrOfTheTotal) {
  struct Row {
    const char* reading;
    const char* answers;
    bool refused;
    std::map<int, int> moved;
  };
  const std::vector<Row> rows = {
      {kDice35, "3\n", false, {{3, 1}, {5, 1}}}, {kDice35, "5\n", false, {{3, 1}, {5, 1}}},
      {kDice35, "8\n", false, {{8, 1}}},         {kDice35, "4\n8\n", true, {{8, 1}}},
      {kDice35, "0\n8\n", true, {{8, 1}}},       {kDice35, "13\n8\n", true, {{8, 1}}},
      {kDice35, "-5\n8\n", true, {{8, 1}}},      {kDice35, "259\n8\n", true, {{8, 1}}},  // 3 in its low byte
      {kDice35, "-248\n8\n", true, {{8, 1}}},                                            // 8 in its low byte
      {kDice35, "32767\n8\n", true, {{8, 1}}},   {kDice22, "2\n", false, {{2, 2}}},
      {kDice22, "4\n", false, {{4, 1}}},         {kDice22, "3\n4\n", true, {{4, 1}}},
      {kDice66, "6\n", false, {{6, 2}}},         {kDice66, "12\n", false, {{12, 1}}},
      {kDice14, "4\n", false, {{1, 1}, {4, 1}}},
  };
  for (const Row& row : rows) {
    Table table(std::string("r\n") + row.answers, row.reading);
    EXPECT_TRUE(table.Turn());
    EXPECT_EQ(table.Moved(), row.moved) << row.reading << " " << row.answers;
    EXPECT_EQ(Asked(table.output.text, kWhich), row.refused ? 2 : 1) << row.answers;
    EXPECT_FALSE(table.game.WON);
  }
}

TEST(Turn, TheFirstFinishingStepEndsTheMove) {
  struct Row {
    const char* reading;
    const char* answer;
    int horse1Before;  // steps run by horse 1 before the turn
    std::map<int, int> moved;
  };
  const std::vector<Row> rows = {
      {kDice14, "4", 3, {{1, 4}}},          // the first die's horse wins, horse 4 stays
      {kDice14, "1", 3, {{1, 4}}},          // whichever die is named
      {kDice11, "1", 3, {{1, 4}}},          // equal dice: no second step past the finish
      {kDice11, "1", 2, {{1, 4}}},          // equal dice: the second step finishes
      {kDice41, "4", 3, {{1, 4}, {4, 1}}},  // the second die's horse wins after the first moved
  };
  for (const Row& row : rows) {
    Table table(std::string("r\n") + row.answer + "\n", row.reading);
    table.game.NUMPLAYERS = 1;
    table.game.SETUPBOARD();
    table.Place(1, row.horse1Before);
    table.chance.ReseedFromClock();
    EXPECT_TRUE(table.game.TAKETURN(1));
    EXPECT_TRUE(table.game.WON);
    EXPECT_EQ(table.Moved(), row.moved) << row.reading << " " << row.answer;
  }
}

TEST(Race, EveryTurnReseedsBeforeItsPrompt) {
  Table table("2\nr\n8\np\n\n8\nr\n3\n", kDice35);
  std::vector<std::string> seen;  // what had been written at each reading of the clock
  table.clock.watch = [&] { seen.push_back(table.output.text); };
  EXPECT_EQ(table.Play(horsedice::Play), 0);
  ASSERT_EQ(seen.size(), 4u);  // three turns, and the fourth that finds no input
  EXPECT_EQ(seen[0], kPlayers);
  const std::string turns[] = {kPlayer2, kPlayer1, kPlayer2};
  for (std::size_t turn = 1; turn < 4; ++turn) {
    EXPECT_TRUE(seen[turn].ends_with(kWhich)) << turn;
    EXPECT_TRUE(table.output.text.substr(seen[turn].size()).starts_with(turns[turn - 1])) << turn;
  }
}

// The input ends at each of the reads of a race, here that of
// choice_refusals.txt: a three and a five for every player.
TEST(Race, EndOfInputEndsTheRaceInOrder) {
  const transcript::Case refusals = transcript::Load(SOURCE_DIR, "horsedice", "choice_refusals");
  const transcript::Case onePlayer = transcript::Load(SOURCE_DIR, "horsedice", "one_player");
  const std::string refusePlayers = transcript::ReplyTo(onePlayer, "0");
  const std::string roll = transcript::ReplyTo(refusals, "r") + kWhich;
  const std::string refuseChoice = transcript::ReplyTo(refusals, "4") + kWhich;
  const std::string end = "\n\n";
  struct Row {
    std::string input;
    std::string output;
  };
  const std::vector<Row> rows = {
      {"", kPlayers + end},
      {"\n  \n", kPlayers + end},
      {"0\n", kPlayers + refusePlayers + kPlayers + end},
      {"1\n", kPlayers + kPlayer1 + roll + end},
      {"1\nr\n", kPlayers + kPlayer1 + roll + end},
      {"1\nr\n4\n", kPlayers + kPlayer1 + roll + refuseChoice + end},
      {"1\nr\n4", kPlayers + kPlayer1 + roll + refuseChoice + end},
      {"1\nr\n\x1a\n7\n", kPlayers + kPlayer1 + roll + end},
      {"2\nr\n8\n", kPlayers + kPlayer1 + roll + kPlayer2 + roll + end},
  };
  for (const Row& row : rows) {
    const script::Transcript run = script::Replay(horsedice::Play, row.input, transcript::Readings(refusals));
    EXPECT_EQ(run.output, row.output) << testing::PrintToString(row.input);
    EXPECT_EQ(run.exitCode, 0);
  }
}

TEST(Race, AMalformedNumberStopsTheProgram) {
  for (const char* input : {"two\n", "1\nr\n3.5\n"}) {
    const script::Transcript run = script::Replay(horsedice::Play, input, script::Readings({kDice35}));
    EXPECT_EQ(run.exitCode, 106);
    const std::size_t stop = run.output.find("Runtime error 106 at ");
    ASSERT_NE(stop, std::string::npos) << run.output;
    EXPECT_TRUE(run.output.substr(0, stop).ends_with("? ")) << run.output;
    EXPECT_TRUE(run.output.ends_with(".\n"));
  }
}

}  // namespace
