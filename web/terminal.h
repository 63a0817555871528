// SPDX-License-Identifier: BSD-2-Clause
#pragma once

#include "console/chance.h"
#include "console/io.h"

namespace web {

// The console of a game in a web page: the page's terminal, which works in
// canonical mode, and the browser's clock. The page hands them to the
// program's module instance as Module.terminal and Module.clock.

// One system read waits for the player's next line, or its part that fits;
// end of input and the interrupt come from the keyboard as at a terminal.
class TerminalSource final : public console::ByteSource {
 public:
  console::IoResult Read(std::span<char> into) override;
};

// A terminal: every write statement shows at once.
class TerminalSink final : public console::ByteSink {
 public:
  console::IoResult Write(std::span<const char> bytes) override;
  bool IsCharacterDevice() const override { return true; }
};

// The browser's local time of day.
class PageClock final : public console::Clock {
 public:
  console::TimeOfDay Now() override;
};

}  // namespace web
