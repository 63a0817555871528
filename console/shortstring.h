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
  // NOLINTNEXTLINE(google-explicit-constructor): a text is assigned to it and cut, as to the system's strings
  constexpr ShortString(std::string_view text) : length_(std::min(text.size(), N)) {
    std::copy_n(text.data(), length_, chars_);
  }

  // NOLINTNEXTLINE(google-explicit-constructor): it reads as the text it holds wherever a text is taken
  constexpr operator std::string_view() const { return {chars_, length_}; }

 private:
  char chars_[N > 0 ? N : 1] = {};
  std::size_t length_ = 0;
};

}  // namespace console
