// SPDX-License-Identifier: BSD-2-Clause
#pragma once

// A transcript is one case of a program's dialogue, written as the session
// shows at a terminal with echo on:
//
//     clock 12:34:56.78 12:35:00.00
//     exit 0
//
//     The enemy is 215 feet away!!!
//     What angle? «10»
//     You overshot by 210
//
// The header, up to the first empty line, gives the clock readings taken in
// turn (the last one is kept; none given: one reading 00:00:00.00) and the
// exit code. Then the screen: the output byte for byte, each typed line shown
// as «text» and the line end its Enter echoes, where the program reads it.
// Lines typed ahead that the program never reads stand at the end, and a last
// line typed without Enter stands at the very end, without a line end. A stop
// message names its location as ????:????, which matches any location.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/chance.h"
#include "console/program.h"
#include "console/streams.h"
#include "tests/support/script.h"

namespace transcript {

struct Case {
  std::vector<console::TimeOfDay> clock;  // empty when the header gives none
  int exitCode = 0;
  std::string screen;
  std::string input;   // the typed lines, each with its line end but a last one typed without Enter
  std::string output;  // the screen without the typed lines
};

// Reads a transcript; throws std::invalid_argument when it is not one.
Case Parse(std::string_view text);

// The transcript text of a case: its header and screen.
std::string Format(const Case& c);

// The clock readings a case runs with.
std::vector<console::TimeOfDay> Readings(const Case& c);

// The placeholder of a stop location.
inline constexpr std::string_view ANYLOCATION = "????:????";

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
