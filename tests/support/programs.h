// SPDX-License-Identifier: BSD-2-Clause
#pragma once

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

struct Entry {
  std::string_view name;
  console::Program play;
  Campaign campaign;
};

inline void PrintTo(const Entry& entry, std::ostream* os) { *os << entry.name; }

// Every program of the suite, in the order of CONSOLE_PROGRAMS.
const std::vector<Entry>& All();
const Entry& Named(std::string_view name);
std::vector<std::string_view> Names();

}  // namespace programs
