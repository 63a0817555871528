// SPDX-License-Identifier: BSD-2-Clause
#pragma once

#include <span>
#include <string_view>

#include "console/io.h"
#include "console/program.h"
#include "tests/support/script.h"

namespace fuzz {

// Output thrown away as it comes, so that memory stays bounded however much
// a run writes.
class DiscardSink final : public console::ByteSink {
 public:
  explicit DiscardSink(bool terminal = false) : terminal_(terminal) {}
  console::IoResult Write(std::span<const char> bytes) override { return {bytes.size(), 0}; }
  bool IsCharacterDevice() const override { return terminal_; }

 private:
  bool terminal_;
};

// Runs a program in-process on the input, delivered as given, with a clock
// that is the same for every run, and gives its exit code. With `terminal`
// the output is a terminal.
int Feed(console::Program program, std::string_view input, script::Delivery delivery = {}, bool terminal = false);

// A broken expectation: says which and aborts, which libFuzzer reports as a
// crash and keeps the input for.
void Require(bool holds, const char* expectation);

std::string_view Text(const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
