// SPDX-License-Identifier: BSD-2-Clause
#pragma once

// A transcript is one case of a program's dialogue, written as the session
// shows at a terminal with echo on. This is its one definition; the readers
// in tests/transcript.py and web/tests/transcript.mjs follow it, and all
// three are tested on the cases of tests/transcript_cases.json. A made-up
// one:
//
//     # the guess is right at the second try
//     clock 12:34:56.78 12:35:00.00
//     exit 0
//
//     Guess? «7»
//     Too small.
//     Guess? «9»
//     Right!
//
// The header runs to the first empty line. Each of its lines is one of:
//   # <text>             a comment: what the case shows, and why its clock
//                        gives those dice or cards; any number of them, each
//                        one's text what follows the "#" and one blank
//   clock <reading>...   the clock readings taken in turn, each HH:MM:SS.hh
//                        (hours 0 to 23, minutes and seconds 0 to 59,
//                        hundredths 0 to 99); the last one is kept. Without
//                        a clock line the clock reads 00:00:00.00.
//   wanted <word>...     what the first clock reading must give, in the
//                        words find-clock takes after the game's name (the
//                        cards of a deal, say); the refresh replaces a first
//                        reading that does not give it with the first of the
//                        day that does, and the transcript test checks it.
//   exit <code>          the exit code, 0 to 255; 0 without an exit line.
// in any order, with at most one line of each kind but comments, words
// separated by blanks. The refresh writes the comments, then the wanted, the
// clock and the exit line.
//
// Then the screen: the output byte for byte, each typed line shown as
// «text» where the program reads it, followed by the line end its Enter
// echoes. The text of a typed line holds no «, » or line end, and » stands
// nowhere else. Lines typed ahead that the program never reads stand at the
// end, and a last line typed without Enter stands at the very end, without a
// line end. The input is the typed lines, each with its line end but such a
// last one; the output is the screen without the typed lines and their line
// ends. A stop message names its location as ????:????, which matches any
// location.

#include <filesystem>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/chance.h"
#include "console/io.h"
#include "console/program.h"
#include "tests/support/script.h"

namespace transcript {

struct Case {
  std::vector<std::string> comments;
  std::vector<std::string> wanted;        // empty when the header asks for nothing
  std::vector<console::TimeOfDay> clock;  // empty when the header gives none
  int exitCode = 0;
  std::string screen;
  std::string input;                 // the typed lines, each with its line end but a last one typed without Enter
  std::string output;                // the screen without the typed lines
  std::vector<std::size_t> typedAt;  // where in the output each typed line stands
};

// Reads a transcript; throws std::invalid_argument when it is not one.
Case Parse(std::string_view text);

// The transcript text of a case: its header and screen.
std::string Format(const Case& c);

// Reads the transcript in a file; throws std::invalid_argument, naming the
// file, when it is not one.
Case Load(const std::filesystem::path& path);

// The transcript <root>/<program>/transcripts/<name>.txt.
Case Load(const std::filesystem::path& root, std::string_view program, std::string_view name);

// What a case's screen shows around the `nth` line (from 0) typed as
// `answer`, for the tests that need a program's text without keeping a copy
// of it; each throws std::invalid_argument when no such line is typed.
//   OutputBefore  all the program writes before it reads that line
//   QuestionFor   the question the line answers: what stands in front of
//                 it on its line or, where it stands at the start of a line,
//                 the whole line above, written since the read before
//   ReplyTo       what the program writes after reading it, up to the
//                 question of its next read or to its end
std::string OutputBefore(const Case& c, std::string_view answer, int nth = 0);
std::string QuestionFor(const Case& c, std::string_view answer, int nth = 0);
std::string ReplyTo(const Case& c, std::string_view answer, int nth = 0);

struct File {
  std::string program;
  std::filesystem::path path;
};

inline void PrintTo(const File& file, std::ostream* os) { *os << file.path.string(); }

// Every transcript of the programs named, <root>/<program>/transcripts/*.txt,
// in the order of their paths.
std::vector<File> Files(const std::filesystem::path& root, std::span<const std::string_view> programs);

// The clock readings a case runs with.
std::vector<console::TimeOfDay> Readings(const Case& c);

// The placeholder of a stop location.
inline constexpr std::string_view kAnyLocation = "????:????";

// `actual` with every location that stands where `expected` has the
// placeholder replaced by it.
std::string MaskedLike(std::string actual, std::string_view expected);

// `screen` with the location of its stop message, if it has one, replaced
// by the placeholder.
std::string MaskedStop(std::string screen);

// The screen of a terminal with echo on: the output, every statement of
// which shows at once, and each typed line where a read first takes from it
// (played with a script delivered one line per read).
class Screen final : public console::ByteSink, public script::Echo {
 public:
  console::IoResult Write(std::span<const char> bytes) override;
  bool IsCharacterDevice() const override { return true; }
  void Typed(std::string_view line, bool enter) override;

  // The screen once the program has ended: the `unread` lines stand at the
  // end, and a last line without Enter at the very end.
  std::string Finished(std::string_view unread) const;

  std::string text;  // the output alone

 private:
  std::string screen_;
  std::string withoutEnter_;  // a last line read that has no line end
};

// A program played at a terminal that delivers one typed line per read.
struct Played {
  int exitCode;
  std::string output;
  std::string screen;
};
Played PlayAtATerminal(console::Program program, std::string_view typed, std::vector<console::TimeOfDay> readings);

}  // namespace transcript
