// SPDX-License-Identifier: BSD-2-Clause
#pragma once

// The console on Windows: the standard handles of the process, read and
// written as bytes with nothing translated, and the keyboard interrupt.

#include "console/io.h"

namespace console {

// The standard handles of the process.
enum class Standard { Input, Output, Error };

// Standard input of the process. A read reports EINTR once the keyboard
// interrupt has come, in the read or before it.
class HandleSource final : public ByteSource {
 public:
  HandleSource();
  IoResult Read(std::span<char> into) override;

 private:
  void* handle_;
  bool console_;
};

// Standard output or error. A write of the standard output waits for room
// as long as it takes before the interrupt, and after it no longer than a
// moment.
class HandleSink final : public ByteSink {
 public:
  explicit HandleSink(Standard which);
  IoResult Write(std::span<const char> bytes) override;
  bool IsCharacterDevice() const override { return characterDevice_; }

 private:
  void* handle_;
  bool output_;
  bool characterDevice_;
};

// Lets Ctrl-C and Ctrl-Break reach the standard input and output as the
// keyboard interrupt. A program started with Ctrl-C ignored keeps it
// ignored.
void InstallInterruptHandling();

// Whether the keyboard interrupt has come.
bool InterruptArrived();

}  // namespace console
