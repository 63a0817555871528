// SPDX-License-Identifier: BSD-2-Clause
#pragma once

#include <cstddef>
#include <span>

namespace console {

// Outcome of a read or write: the bytes moved, and the system's error
// number that ended it (0 when there is none). EINTR stands for the keyboard
// interrupt, which ends the program.
struct IoResult {
  std::size_t count = 0;
  int error = 0;
};

// Where the console's input comes from. One call is one system read; a
// result of no bytes and no error is the end of the input.
class ByteSource {
 public:
  virtual IoResult Read(std::span<char> into) = 0;

 protected:
  ~ByteSource() = default;
};

// Where the console's output goes. One call writes the bytes out as one,
// and may accept fewer of them than it was given, as a full file does.
class ByteSink {
 public:
  virtual IoResult Write(std::span<const char> bytes) = 0;
  // A terminal or another character device sees every write statement at once.
  virtual bool IsCharacterDevice() const = 0;

 protected:
  ~ByteSink() = default;
};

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

}  // namespace console

namespace console {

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
