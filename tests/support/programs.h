// SPDX-License-Identifier: BSD-2-Clause
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/program.h"

namespace programs {

// A long session of a program, from its program.json: `start`, then the
// rounds taken in turn from `rounds` with `between` between them, then
// `end`. The program writes `marker` once in every round it plays.
struct Campaign {
  std::string_view start;
  std::string_view between;
  std::string_view end;
  std::string_view marker;
  std::vector<std::string_view> rounds;
  int count;               // the rounds of a long session
  std::string_view clock;  // the one reading it is played at

  std::string Script(int played) const;
};

// The answers of its program.json that the end-to-end tests play it by.
struct Answers {
  std::optional<std::string_view> toANumber;  // to its first number question; none: it reads no number
  std::string_view again;                     // there, bring that question round again
  std::string_view chatty;                    // make it write past two buffers
};

struct Entry {
  std::string_view name;
  console::Program play;
  Campaign campaign;
  Answers answers;
};

inline void PrintTo(const Entry& entry, std::ostream* os) { *os << entry.name; }

// Every program of the suite, in the order of CONSOLE_PROGRAMS.
const std::vector<Entry>& All();
const Entry& Named(std::string_view name);
std::vector<std::string_view> Names();

}  // namespace programs
