// SPDX-License-Identifier: BSD-2-Clause
// Plays one program's whole dialogue on the fuzzer's bytes as its input.
// PROGRAM names the program (see CMakeLists.txt).
#include <cstddef>
#include <cstdint>

#include "fuzz/harness.h"
#include "tests/support/programs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const console::Program play = programs::Named(PROGRAM).play;
  const int exitCode = fuzz::Feed(play, fuzz::Text(data, size));
  // A normal end, a malformed number or a real overflow: input from memory
  // fails in no other way.
  fuzz::Require(exitCode == 0 || exitCode == 106 || exitCode == 205, "exit code 0, 106 or 205");
  return 0;
}
