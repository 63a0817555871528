// SPDX-License-Identifier: BSD-2-Clause
#include "horsedice/horsedice.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/script.h"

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

constexpr const char* REFUSAL = " is allowed.";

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
      if (Horse(h).POSITION != 0) moved[h] = Horse(h).POSITION;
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
    EXPECT_EQ(table.output.text.find("Sorry") != std::string::npos, row.taken == 5) << row.answer;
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
      {kDice35, "3\n", false, {{3, 1}, {5, 1}}},
      {kDice35, "5\n", false, {{3, 1}, {5, 1}}},
      {kDice35, "8\n", false, {{8, 1}}},
      {kDice35, "4\n8\n", true, {{8, 1}}},
      {kDice35, "0\n8\n", true, {{8, 1}}},
      {kDice35, "13\n8\n", true, {{8, 1}}},
      {kDice35, "-5\n8\n", true, {{8, 1}}},
      {kDice35, "259\n8\n", true, {{8, 1}}},   // 3 in its low byte
      {kDice35, "-248\n8\n", true, {{8, 1}}},  // 8 in its low byte
      {kDice35, "32767\n8\n", true, {{8, 1}}},
      {kDice22, "2\n", false, {{2, 2}}},
      {kDice22, "4\n", false, {{4, 1}}},
      {kDice22, "3\n4\n", true, {{4, 1}}},
      {kDice66, "6\n", false, {{6, 2}}},
      {kDice66, "12\n", false, {{12, 1}}},
      {kDice14, "4\n", false, {{1, 1}, {4, 1}}},
  };
  for (const Row& row : rows) {
    Table table(std::string("r\n") + row.answers, row.reading);
    EXPECT_TRUE(table.Turn());
    EXPECT_EQ(table.Moved(), row.moved) << row.reading << " " << row.answers;
    EXPECT_EQ(table.output.text.find(REFUSAL) != std::string::npos, row.refused) << row.answers;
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
    EXPECT_TRUE(table.output.text.ends_with("\nCongratulations player 1\nYour horse 1 has won the race!\n"));
  }
}

TEST(Race, EveryTurnReseedsBeforeItsPrompt) {
  Table table("2\nr\n8\np\n\n8\nr\n3\n", kDice35);
  std::vector<std::string> seen;  // what had been written at each reading of the clock
  table.clock.watch = [&] { seen.push_back(table.output.text); };
  EXPECT_EQ(table.Play(horsedice::Play), 0);
  ASSERT_EQ(seen.size(), 4u);  // three turns, and the fourth that finds no input
  EXPECT_EQ(seen[0], "How many players? ");
  const std::size_t prompts[] = {2, 1, 2};
  for (std::size_t turn = 1; turn < 4; ++turn) {
    EXPECT_TRUE(seen[turn].ends_with("Which do you want? ")) << turn;
    EXPECT_TRUE(table.output.text.substr(seen[turn].size())
                    .starts_with("Player number " + std::to_string(prompts[turn - 1]) + " "));
  }
}

TEST(Race, EndOfInputEndsTheRaceInOrder) {
  const std::string ask = "How many players? ";
  const std::string refusePlayers = "Sorry, only numbers between 1 and 10 are allowed.\n";
  const std::string roll = "Player number 1 You rolled a 3 and a 5 with a total of 8\nWhich do you want? ";
  const std::string refuseChoice = "Sorry, but only 3, 5, or 8\n is allowed.\nWhich do you want? ";
  const std::string end = "\n\n";
  struct Row {
    std::string input;
    std::string output;
  };
  const std::vector<Row> rows = {
      {"", ask + end},
      {"\n  \n", ask + end},
      {"0\n", ask + refusePlayers + ask + end},
      {"1\n", ask + roll + end},
      {"1\nr\n", ask + roll + end},
      {"1\nr\n4\n", ask + roll + refuseChoice + end},
      {"1\nr\n4", ask + roll + refuseChoice + end},
      {"1\nr\n\x1a\n7\n", ask + roll + end},
      {"2\nr\n8\n", ask + roll + "Player number 2 You rolled a 3 and a 5 with a total of 8\nWhich do you want? " + end},
  };
  for (const Row& row : rows) {
    const script::Transcript run = script::Run(horsedice::Play, row.input, script::Readings({kDice35}));
    EXPECT_EQ(run.output, row.output) << testing::PrintToString(row.input);
    EXPECT_EQ(run.exitCode, 0);
  }
}

TEST(Race, AMalformedNumberStopsTheProgram) {
  for (const char* input : {"two\n", "1\nr\n3.5\n"}) {
    const script::Transcript run = script::Run(horsedice::Play, input, script::Readings({kDice35}));
    EXPECT_EQ(run.exitCode, 106);
    const std::size_t stop = run.output.find("Runtime error 106 at ");
    ASSERT_NE(stop, std::string::npos) << run.output;
    EXPECT_TRUE(run.output.substr(0, stop).ends_with("? ")) << run.output;
    EXPECT_TRUE(run.output.ends_with(".\n"));
  }
}

}  // namespace
