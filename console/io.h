// SPDX-License-Identifier: BSD-2-Clause
#pragma once

// The seam between the console and the platform it runs on: the bytes a
// program reads and writes, whatever carries them (the standard descriptors
// of a POSIX process, a web page's terminal).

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

}  // namespace console
