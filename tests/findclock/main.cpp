// SPDX-License-Identifier: BSD-2-Clause
// find_clock [--from HH:MM:SS.hh] GAME WANTED...: clock readings that give
// the dice, cards or digits asked for (./run-tests --find-clock runs it).
#include <iostream>
#include <vector>

#include "tests/findclock/find_clock.h"
#include "tests/support/script.h"

int main(int argc, char* argv[]) {
  std::vector<std::string_view> asked(argv + 1, argv + argc);
  try {
    console::TimeOfDay from{};
    if (!asked.empty() && asked[0] == "--from") {
      if (asked.size() < 2) throw findclock::BadAsk("--from needs a reading");
      try {
        from = script::At(asked[1]);
      } catch (const std::invalid_argument& e) {
        throw findclock::BadAsk(e.what());
      }
      asked.erase(asked.begin(), asked.begin() + 2);
    }
    const std::vector<console::TimeOfDay> found = findclock::Find(asked, 10, from);
    if (found.empty()) {
      std::cerr << "find-clock: no reading of the day gives that\n";
      return 1;
    }
    for (const console::TimeOfDay& t : found) std::cout << script::Reading(t) << "\n";
    return 0;
  } catch (const findclock::BadAsk& e) {
    std::cerr << "find-clock: " << e.what() << "\n" << findclock::kUsage;
    return 2;
  }
}
