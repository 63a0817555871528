// SPDX-License-Identifier: BSD-2-Clause
#include "tests/support/programs.h"

#include <algorithm>
#include <stdexcept>

namespace programs {

// All() is in the table the build makes.

const Entry& Named(std::string_view name) {
  const auto found = std::find_if(All().begin(), All().end(), [&](const Entry& e) { return e.name == name; });
  if (found == All().end()) throw std::invalid_argument("no program " + std::string(name));
  return *found;
}

std::vector<std::string_view> Names() {
  std::vector<std::string_view> names;
  for (const Entry& entry : All()) names.push_back(entry.name);
  return names;
}

std::string Campaign::Script(int played) const {
  std::string script(start);
  for (int i = 0; i < played; ++i) {
    if (i > 0) script += between;
    // The rounds wrap around: with two rounds and `played` at 3 the script takes rounds 0, 1 and
    // 0. `rounds` must hold at least one entry when `played` is above 0, as the remainder is taken
    // by its size.
    script += rounds[i % rounds.size()];
  }
  return script += end;
}

}  // namespace programs
