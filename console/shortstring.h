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
  constexpr ShortString(std::string_view text) { Assign(text); }  // NOLINT: cuts like an assignment

  constexpr void Assign(std::string_view text) {
    length_ = std::min(text.size(), N);
    std::copy_n(text.data(), length_, chars_);
  }
  // Appends one character unless the string is full; tells whether it fitted.
  constexpr bool Append(char c) {
    if (length_ == N) return false;
    chars_[length_++] = c;
    return true;
  }

  constexpr std::size_t size() const { return length_; }
  constexpr bool empty() const { return length_ == 0; }
  constexpr char operator[](std::size_t i) const { return chars_[i]; }
  constexpr operator std::string_view() const { return {chars_, length_}; }  // NOLINT: reads as text

  static constexpr std::size_t capacity() { return N; }

 private:
  char chars_[N > 0 ? N : 1] = {};
  std::size_t length_ = 0;
};

}  // namespace console
