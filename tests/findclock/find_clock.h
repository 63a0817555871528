// SPDX-License-Identifier: BSD-2-Clause
#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/chance.h"

namespace findclock {

// What can be asked, as the tool's usage tells it.
extern const std::string_view kUsage;

// Thrown when what is asked is not something the tool can look for.
struct BadAsk : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

// The first `most` clock readings from `from` to the end of the day after
// which the game named in `asked[0]` draws what the rest of `asked` names.
std::vector<console::TimeOfDay> Find(std::span<const std::string_view> asked, std::size_t most,
                                     console::TimeOfDay from = {});

// Whether a reseeding at `reading` gives what `asked` names, as Find asks it.
bool Gives(std::span<const std::string_view> asked, console::TimeOfDay reading);

}  // namespace findclock
