// SPDX-License-Identifier: BSD-2-Clause
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace console {

// A text of at most N characters held in place; a longer text assigned to it
// is cut at N characters.
template <std::size_t N>
class ShortString {
 public:
  constexpr ShortString() = default;
  constexpr ShortString(std::string_view text)  // NOLINT: cuts like an assignment
      : length_(std::min(text.size(), N)) {
    std::copy_n(text.data(), length_, chars_);
  }

  constexpr operator std::string_view() const { return {chars_, length_}; }  // NOLINT: reads as text

 private:
  char chars_[N > 0 ? N : 1] = {};
  std::size_t length_ = 0;
};

}  // namespace console
