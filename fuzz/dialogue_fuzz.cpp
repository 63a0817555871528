// Plays one program's whole dialogue on the fuzzer's bytes as its input.
// PROGRAM_HEADER and PROGRAM_PLAY name the program (see CMakeLists.txt).
#include <cstddef>
#include <cstdint>

#include "fuzz/harness.h"
#include PROGRAM_HEADER

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int exitCode = fuzz::Run(PROGRAM_PLAY, fuzz::Text(data, size));
  // A normal end, a malformed number or a real overflow: input from memory
  // fails in no other way.
  fuzz::Require(exitCode == 0 || exitCode == 106 || exitCode == 205, "exit code 0, 106 or 205");
  return 0;
}
