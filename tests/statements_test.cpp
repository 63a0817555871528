// SPDX-License-Identifier: BSD-2-Clause
// How the output of the transcripts, <program>/transcripts/<case>.txt, goes
// out: at a terminal once at the end of every write statement, into a pipe
// or a file in whole buffers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "tests/support/programs.h"
#include "tests/support/script.h"
#include "tests/support/transcript.h"

namespace {

namespace fs = std::filesystem;
using console::Console;
using Writes = std::vector<std::string>;

transcript::Case Load(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return transcript::Parse(text.str());
}

// Every transcript of every program.
std::vector<std::pair<std::string, fs::path>> Transcripts() {
  std::vector<std::pair<std::string, fs::path>> found;
  for (const programs::Entry& program : programs::All()) {
    for (const auto& entry : fs::directory_iterator(fs::path(SOURCE_DIR) / program.name / "transcripts")) {
      found.emplace_back(program.name, entry.path());
    }
  }
  return found;
}

// The system writes of the transcript's run, at a terminal, which delivers
// a line per read, or into a pipe.
Writes WriteOuts(const std::string& program, const fs::path& path, bool terminal) {
  const transcript::Case c = Load(path);
  script::Session<> session(c.input, transcript::Readings(c), script::CaptureSink(terminal), {.byLine = terminal});
  session.Play(programs::Named(program).play);
  return session.output.writes;
}

// Only the last write-out, at the end or at a stop, may hold less than a
// buffer, wherever the buffers happen to end; a stop's message is a write
// of its own after it.
TEST(WriteOuts, IntoAPipeAreWholeBuffersTheLastExcepted) {
  for (const auto& [program, path] : Transcripts()) {
    Writes writes = WriteOuts(program, path, /*terminal=*/false);
    if (!writes.empty() && writes.back().starts_with("Runtime error ")) writes.pop_back();
    for (std::size_t i = 0; i + 1 < writes.size(); ++i) {
      EXPECT_EQ(writes[i].size(), Console::BUFFERSIZE) << path << ", write " << i;
    }
  }
}

// A statement holds at most one line end, at its end; a line is one
// statement or, where a program builds it piece by piece, several.
TEST(WriteOuts, AtATerminalEachEndsAStatement) {
  for (const auto& [program, path] : Transcripts()) {
    for (const std::string& write : WriteOuts(program, path, /*terminal=*/true)) {
      ASSERT_FALSE(write.empty()) << path;
      EXPECT_EQ(write.find('\n'), write.ends_with('\n') ? write.size() - 1 : std::string::npos)
          << path << ": \"" << write << "\"";
    }
  }
}

// The opening of one session of every program, as a terminal gets it: one
// write for every prompt, every message line and every piece a program
// writes in a loop.
TEST(WriteOuts, AtATerminalOnePerStatement) {
  struct Case {
    const char* program;
    const char* transcript;
    Writes first;  // the first system writes
  };
  const Case cases[] = {
      {"lobshot", "sample_target",
       {"Welcome to artillery\n", "\n", "You are in the middle of a war (depressing, no?) and are being\n",
        "charged by thousands of enemies.\n", "Your job is to destroy their ouytposts. You have at your disposal\n",
        "a cannon, which you can shoot at any angle.  As this is war,\n",
        "supplies are short, so you only have 10 per target.\n", "\n", "*******************************************\n",
        "The enemy is 215 feet away!!!\n", "What angle? ", "You overshot by 210\n", "What angle? "}},
      {"hitstand", "whole_run",
       {"               Blackjack for one\n", "Do you want instructions? \n",
        "This program plays a simple version of blackjack. Neither\n",
        "splitting, nor modification of the bet after the hand has\n", "been dealt is allowed.\n", "\n",
        "*** 52 cards left.\n", "Size of bet (0 to end)? ", "A bet must be between 2 and 200\n",
        "and must be no larger than the amount of money you have.\n", "Enter 0 to leave.\n",
        "Size of bet (0 to end)? ", "You drew ", "the ace of hearts\n", "and ", "the ten of clubs\n"}},
      {"dicepair", "sample_run",
       {"Do you want instructions? ", "\n", "What number do you want? ", "Sorry, only numbers between 2 and 12\n",
        "What number do you want? ", "Your bet? ", "Sorry, only numbers between 1 and 500\n", "Your bet? ", "\n",
        "Die#1    Die#2    Sum    Your#     Roll\n", "   3     ", "   6       9       8      Over\n",
        "You made even money.\n", "you won $100\n", "You new total is $600\n"}},
      {"horsedice", "board_after_moves",
       {"How many players? ", "Player number 1 ", "You rolled a 4 and a 1 with a total of 5\n", "Which do you want? ",
        "Player number 2 ", "You rolled a 4 and a 3 with a total of 7\n", "Which do you want? ", "Player number 3 ",
        "You rolled a 3 and a 3 with a total of 6\n", "Which do you want? ", "Player number 1 ",
        "You rolled a 6 and a 1 with a total of 7\n", "Which do you want? ", "Player number 2 ",
        "Player number 1\n", "\n", " 1 - ", " ( )", " (*)", " ( )", " ( )", "\n"}},
      {"triodice", "big_money",
       {"Want instructions? ", "\n", "You have $1000\n", "How large a bet? ", "Pick a number ", "Die1  Die2  Die3\n",
        "   4  ", "   4  ", "   4  ", "\n", "You won $3000\n", "Care to try your luck again? "}},
      {"radixquiz", "again",
       {"Which would you like?\n", "1) Binary to decimal\n", "2) Binary to octal\n", "3) Octal to decimal\n",
        "Which number? ", "Octal: ", "0", "4", " ->  decimal: ", "Octal: ", "7", "6", " ->  decimal: ",
        "Wrong!!!\n"}},
  };
  for (const Case& c : cases) {
    const fs::path path = fs::path(SOURCE_DIR) / c.program / "transcripts" / (std::string(c.transcript) + ".txt");
    const Writes writes = WriteOuts(c.program, path, /*terminal=*/true);
    ASSERT_GE(writes.size(), c.first.size()) << c.transcript;
    EXPECT_EQ(Writes(writes.begin(), writes.begin() + static_cast<std::ptrdiff_t>(c.first.size())), c.first)
        << c.program;
  }
}

}  // namespace
