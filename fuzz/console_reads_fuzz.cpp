// SPDX-License-Identifier: BSD-2-Clause
// Drives the console's reads over the fuzzer's bytes. The first byte gives
// the number of reads in a round and whether the output is a terminal, the
// second how the input arrives, the next ones pick the reads of the round;
// the rest is the input. Rounds repeat until one finds no input at all.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "fuzz/harness.h"

namespace {

constexpr std::size_t kHeader = 2;
constexpr char kEndChar = 26;

std::span<const std::uint8_t> roundReads;  // one byte for each read of a round

void WriteReal(console::Console& con, double value) {
  fuzz::Require(std::isfinite(value) && std::fabs(value) <= console::MAXREAL, "a real within the range");
  fuzz::Require(value == 0.0 || std::fabs(value) >= console::MINREAL, "a tiny real read as 0");
  char text[32];
  const char* end = std::to_chars(text, text + sizeof text, value).ptr;
  con.WriteText({text, static_cast<std::size_t>(end - text)});
}

void WriteShortString(console::Console& con, std::string_view s) {
  fuzz::Require(s.size() <= 5, "at most 5 characters");
  fuzz::Require(s.find('\r') == s.npos && s.find(kEndChar) == s.npos, "no line end or code 26 taken");
  con.WriteText(s);
}

// One read, picked by `pick`, and the write of what it gave; the rest of the
// pick is the field width. Tells whether the read found input.
bool ReadAndWrite(console::Console& con, std::uint8_t pick) {
  const auto width = static_cast<std::int16_t>(pick / 5);
  switch (pick % 5) {
    case 0:
      con.WriteInt(con.ReadInt(), width);
      break;
    case 1:
      WriteReal(con, con.ReadReal());
      break;
    case 2:
      con.WriteChar(con.ReadChar(), width);
      break;
    case 3:
      WriteShortString(con, con.ReadString<5>());
      break;
    default:
      con.SkipLine();
      break;
  }
  con.WriteLine();
  return !con.InputExhausted();
}

void Rounds(console::Console& con, console::Chance&) {
  for (bool found = true; found;) {
    found = false;
    for (std::uint8_t pick : roundReads) found = ReadAndWrite(con, pick) || found;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeader) return 0;
  const std::size_t reads = std::min<std::size_t>(data[0] % 16 + 1, size - kHeader);
  const bool terminal = (data[0] & 0x10) != 0;
  const script::Delivery delivery{.chunk = (data[1] & 0x7F) % console::Console::BUFFERSIZE + 1,
                                  .byLine = (data[1] & 0x80) != 0};
  roundReads = {data + kHeader, reads};
  const std::size_t start = kHeader + reads;
  const int exitCode = fuzz::Feed(Rounds, fuzz::Text(data + start, size - start), delivery, terminal);
  fuzz::Require(exitCode == 0 || exitCode == 106, "exit code 0 or 106");
  return 0;
}
