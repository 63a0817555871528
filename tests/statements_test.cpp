// SPDX-License-Identifier: BSD-2-Clause
// How the output of the transcripts, <program>/transcripts/<case>.txt, goes
// out: at a terminal once at the end of every write statement, into a pipe
// or a file in whole buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "tests/support/programs.h"
#include "tests/support/script.h"
#include "tests/support/transcript.h"

namespace {

namespace fs = std::filesystem;
using console::Console;
using Writes = std::vector<std::string>;

// Every transcript of every program; none found fails the test that asks.
std::vector<transcript::File> Transcripts() {
  std::vector<transcript::File> files = transcript::Files(SOURCE_DIR, programs::Names());
  if (files.empty()) ADD_FAILURE() << "no transcript found under " << SOURCE_DIR;
  return files;
}

// The system writes of the transcript's run, at a terminal, which delivers
// a line per read, or into a pipe.
Writes WriteOuts(const std::string& program, const fs::path& path, bool terminal) {
  const transcript::Case c = transcript::Load(path);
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

// The screen's lines and prompts: the output of a case cut after every line
// end and wherever the program reads a typed line.
Writes LinesAndPrompts(const transcript::Case& c) {
  Writes lines(1);
  std::size_t read = 0;
  for (std::size_t at = 0; at < c.output.size(); ++at) {
    for (; read < c.typedAt.size() && c.typedAt[read] == at; ++read) {
      if (!lines.back().empty()) lines.emplace_back();
    }
    lines.back() += c.output[at];
    if (c.output[at] == '\n') lines.emplace_back();
  }
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

// The writes that make each of the first lines and prompts of the screen;
// none may reach beyond its line or prompt.
std::vector<Writes> ByLine(const Writes& writes, const Writes& lines, std::size_t first) {
  std::vector<Writes> made;
  std::size_t write = 0;
  for (std::size_t line = 0; line < std::min(first, lines.size()); ++line) {
    Writes pieces;
    std::string text;
    while (text.size() < lines[line].size() && write < writes.size()) {
      pieces.push_back(writes[write++]);
      text += pieces.back();
    }
    EXPECT_EQ(text, lines[line]) << "a write reaches beyond line " << line + 1 << " of the screen";
    if (text != lines[line]) break;
    made.push_back(pieces);
  }
  return made;
}

// The opening of one session of every program, as a terminal gets it: one
// write for every prompt and every message line, and for every piece of a
// line that a program writes in pieces.
TEST(WriteOuts, AtATerminalOnePerStatement) {
  struct Case {
    const char* program;
    const char* transcript;
    std::vector<int> writes;  // the writes of each of the first lines and prompts of its screen
  };
  const Case cases[] = {
      {"lobshot", "sample_target", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      // the cards drawn, each after the words in front of it
      {"hitstand", "whole_run", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2}},
      // the first die, then the rest of the line
      {"dicepair", "sample_run", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1}},
      // a track's number, then each of its steps, then the line end
      {"horsedice", "board_after_moves", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 6, 8, 8}},
      // each die, then the line end
      {"triodice", "big_money", {1, 1, 1, 1, 1, 1, 4, 1, 1}},
      // the question's label, each digit, then the answer's label
      {"radixquiz", "again", {1, 1, 1, 1, 1, 4, 4, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.transcript);
    const fs::path path = fs::path(SOURCE_DIR) / c.program / "transcripts" / (std::string(c.transcript) + ".txt");
    const Writes lines = LinesAndPrompts(transcript::Load(path));
    const std::vector<Writes> made = ByLine(WriteOuts(c.program, path, /*terminal=*/true), lines, c.writes.size());
    std::vector<int> counts;
    std::string shown;  // the writes, "|" between them
    for (const Writes& pieces : made) {
      counts.push_back(static_cast<int>(pieces.size()));
      for (const std::string& piece : pieces) shown += piece + "|";
    }
    EXPECT_EQ(counts, c.writes) << c.program << ": " << shown;
  }
}

}  // namespace
