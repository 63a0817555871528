// SPDX-License-Identifier: BSD-2-Clause
// Plays every transcript, <program>/transcripts/<case>.txt, in-process at a
// terminal and compares the output and the exit code byte for byte, then
// where the typed lines stand, and that the first clock reading gives what
// the header wants. With --refresh it rewrites instead each transcript's
// exit code and screen from what the program now does, after taking for
// its first reading the first of the day that gives what it wants, where
// the one it has does not.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "tests/findclock/find_clock.h"
#include "tests/support/programs.h"
#include "tests/support/script.h"
#include "tests/support/transcript.h"

namespace {

namespace fs = std::filesystem;

std::vector<transcript::File> CaseFiles() { return transcript::Files(SOURCE_DIR, programs::Names()); }

transcript::Played Play(const transcript::File& file, const transcript::Case& c) {
  return transcript::PlayAtATerminal(programs::Named(file.program).play, c.input, transcript::Readings(c));
}

// What the case's header wants, as find-clock is asked for it.
std::vector<std::string_view> Asked(const transcript::File& file, const transcript::Case& c) {
  std::vector<std::string_view> asked = {file.program};
  asked.insert(asked.end(), c.wanted.begin(), c.wanted.end());
  return asked;
}

bool FirstReadingGivesWhatIsWanted(const transcript::File& file, const transcript::Case& c) {
  return c.wanted.empty() || findclock::Gives(Asked(file, c), transcript::Readings(c)[0]);
}

// The lines of a text with its blanks and line ends shown: "·" a blank,
// "→" a tab, "↵" a line end.
std::vector<std::string> VisibleLines(std::string_view text) {
  std::vector<std::string> lines(1);
  for (const char c : text) {
    if (c == ' ') {
      lines.back() += "·";
    } else if (c == '\t') {
      lines.back() += "→";
    } else if (c == '\n') {
      lines.back() += "↵";
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

// A unified diff of two screens.
std::string Diff(std::string_view expected, std::string_view actual) {
  return testing::internal::edit_distance::CreateUnifiedDiff(VisibleLines(expected), VisibleLines(actual));
}

class Golden : public testing::TestWithParam<transcript::File> {};

// The output must be the transcript's byte for byte; a failure shows the
// screens, the transcript's (-) and the one of this run (+).
TEST_P(Golden, MatchesTranscript) {
  const transcript::Case c = transcript::Load(GetParam().path);
  EXPECT_TRUE(FirstReadingGivesWhatIsWanted(GetParam(), c))
      << "the first clock reading does not give what the header wants (./run-tests --refresh finds one)";
  const transcript::Played run = Play(GetParam(), c);
  const std::string screen = transcript::MaskedStop(run.screen);
  EXPECT_EQ(run.exitCode, c.exitCode);
  if (transcript::MaskedLike(run.output, c.output) != c.output) {
    ADD_FAILURE() << "the output differs (· blank, ↵ line end):\n" << Diff(c.screen, screen);
  } else if (screen != c.screen) {
    ADD_FAILURE() << "the output is right, but the typed lines stand where the program does not read them"
                     " (./run-tests --refresh places them):\n"
                  << Diff(c.screen, screen);
  }
}

// Input that ends early, at any line end, ends the program in order: with 0,
// and before a program that asks on and on would have written 64 KiB.
TEST_P(Golden, EveryPrefixCutAtALineEndEndsInOrder) {
  const transcript::Case c = transcript::Load(GetParam().path);
  std::vector<std::size_t> cuts = {0};
  for (std::size_t at = c.input.find('\n'); at != std::string::npos && at + 1 < c.input.size();
       at = c.input.find('\n', at + 1)) {
    cuts.push_back(at + 1);
  }
  for (const std::size_t cut : cuts) {
    const script::Transcript run =
        script::Replay(programs::Named(GetParam().program).play, c.input.substr(0, cut), transcript::Readings(c));
    EXPECT_EQ(run.exitCode, 0) << "cut at " << cut;
    EXPECT_LT(run.output.size(), 65536u) << "cut at " << cut;
  }
}

INSTANTIATE_TEST_SUITE_P(Transcripts, Golden, testing::ValuesIn(CaseFiles()),
                         [](const testing::TestParamInfo<transcript::File>& param) {
                           std::string name = param.param.program + "_" + param.param.path.stem().string();
                           for (char& ch : name) {
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

// Gives the case the first reading of the day that gives what it wants,
// in place of a first reading that does not; throws when none does.
void Reclock(const transcript::File& file, transcript::Case& c) {
  if (FirstReadingGivesWhatIsWanted(file, c)) return;
  const std::vector<console::TimeOfDay> found = findclock::Find(Asked(file, c), 1);
  if (found.empty()) throw std::invalid_argument(file.path.string() + ": no reading of the day gives what it wants");
  if (c.clock.empty()) {
    c.clock = found;
  } else {
    c.clock[0] = found[0];
  }
}

// Rewrites each transcript's clock, exit code and screen from a run of its
// clock readings and typed lines; tells which files changed.
int Refresh() {
  int changed = 0;
  for (const transcript::File& file : CaseFiles()) {
    transcript::Case c = transcript::Load(file.path);
    Reclock(file, c);
    const transcript::Played run = Play(file, c);
    const std::string before = transcript::Format(c);
    c.exitCode = run.exitCode;
    c.screen = transcript::MaskedStop(run.screen);
    const std::string after = transcript::Format(c);
    if (after == before) continue;
    std::ofstream(file.path, std::ios::binary) << after;
    std::cout << "refreshed " << fs::relative(file.path, SOURCE_DIR).string() << "\n";
    ++changed;
  }
  std::cout << changed << " transcripts refreshed\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {  // NOLINT(bugprone-exception-escape): one that escapes fails the run, as it should
  if (argc == 2 && std::strcmp(argv[1], "--refresh") == 0) return Refresh();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
