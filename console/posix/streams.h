// SPDX-License-Identifier: BSD-2-Clause
#pragma once

// The console on a POSIX system: the standard descriptors of the process and
// the keyboard interrupt.

#include "console/io.h"

namespace console {

// Standard input and output of the process. A read or write reports EINTR
// once the keyboard interrupt has come, in its wait or before it; any other
// interruption is retried.
class FdSource final : public ByteSource {
 public:
  explicit FdSource(int fd) : fd_(fd) {}
  IoResult Read(std::span<char> into) override;

 private:
  int fd_;
};

// A write fills the output as far as it takes bytes and waits for room
// only then, letting the keyboard interrupt in; after the interrupt it no
// longer waits: it takes what the output accepts at once.
class FdSink final : public ByteSink {
 public:
  explicit FdSink(int fd);
  IoResult Write(std::span<const char> bytes) override;
  bool IsCharacterDevice() const override { return characterDevice_; }

 private:
  int fd_;
  bool characterDevice_;
};

// Lets the keyboard interrupt reach the fd streams, and ignores SIGPIPE and
// SIGXFSZ so that a write to a pipe without a reader, or past the file size
// limit, reports its error instead of killing the process. The interrupt is
// taken only inside a stream's system calls, so a buffer is never caught
// half written. A program started with SIGINT ignored keeps it ignored; no
// other signal's disposition or mask is changed.
void InstallSignalHandling();

// Whether the keyboard interrupt has come, in a wait or since.
bool InterruptArrived();

}  // namespace console
