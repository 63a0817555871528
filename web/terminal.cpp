// SPDX-License-Identifier: BSD-2-Clause
#include "web/terminal.h"

#include <emscripten.h>

#include <cerrno>

// The bodies below are JavaScript, which the C++ layout would break
// (=== into == =).
// clang-format off
// The program waits in the read while the page goes on: the stack unwinds
// to the browser and comes back with the line (asyncify). A negative count
// is the interrupt.
EM_ASYNC_JS(int, TerminalRead, (char* into, int size), {
  const bytes = await Module["terminal"].read(size);
  if (bytes === null) return -1;
  HEAPU8.set(bytes, into);
  return bytes.length;
});

EM_JS(void, TerminalWrite, (const char* bytes, int count), {
  Module["terminal"].write(HEAPU8.slice(bytes, bytes + count));
});

// Hours, minutes, seconds and hundredths, a byte each from the top down.
EM_JS(unsigned, LocalTime, (), {
  const now = Module["clock"]();
  return (now.getHours() << 24 | now.getMinutes() << 16 | now.getSeconds() << 8 |
          Math.floor(now.getMilliseconds() / 10)) >>> 0;
});
// clang-format on

namespace web {

console::IoResult TerminalSource::Read(std::span<char> into) {
  const int count = TerminalRead(into.data(), static_cast<int>(into.size()));
  if (count < 0) return {0, EINTR};
  return {static_cast<std::size_t>(count), 0};
}

console::IoResult TerminalSink::Write(std::span<const char> bytes) {
  TerminalWrite(bytes.data(), static_cast<int>(bytes.size()));
  return {bytes.size(), 0};
}

console::TimeOfDay PageClock::Now() {
  const unsigned time = LocalTime();
  return {static_cast<std::uint8_t>(time >> 24), static_cast<std::uint8_t>(time >> 16),
          static_cast<std::uint8_t>(time >> 8), static_cast<std::uint8_t>(time)};
}

}  // namespace web
