// SPDX-License-Identifier: BSD-2-Clause
#include "fuzz/harness.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace fuzz {

namespace {

// Readings that change at every second reseed for the first few, so that
// dice and cards vary between rounds and a target can come twice, and then
// stay: every run sees the same clock.
std::vector<console::TimeOfDay> ClockReadings() {
  std::vector<console::TimeOfDay> readings;
  for (std::uint8_t i = 0; i < 48; ++i) {
    const auto step = static_cast<std::uint8_t>(i / 2);
    readings.push_back({step, static_cast<std::uint8_t>(step * 7 % 60), static_cast<std::uint8_t>(step * 13 % 60),
                        static_cast<std::uint8_t>(step * 37 % 100)});
  }
  return readings;
}

}  // namespace

int Feed(console::Program program, std::string_view input, script::Delivery delivery, bool terminal) {
  static const std::vector<console::TimeOfDay> kReadings = ClockReadings();
  script::Session<DiscardSink> session(input, kReadings, DiscardSink(terminal), delivery);
  return session.Play(program);
}

void Require(bool holds, const char* expectation) {
  if (holds) return;
  std::fprintf(stderr, "broken expectation: %s\n", expectation);
  std::abort();
}

std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
