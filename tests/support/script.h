// SPDX-License-Identifier: BSD-2-Clause
#pragma once

#include <cerrno>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "console/chance.h"
#include "console/io.h"
#include "console/program.h"

namespace script {

// Told of each typed line when a read first takes from it, as a terminal's
// echo shows it; `enter` tells whether the line ends with a line end.
class Echo {
 public:
  virtual void Typed(std::string_view line, bool enter) = 0;

 protected:
  ~Echo() = default;
};

// Input from a script. Each system read delivers at most `chunk` bytes, and
// with `byLine` no more than one line, as a terminal does. Past the script
// a read finds the end of the input or, with `error`, fails with it.
class ScriptSource final : public console::ByteSource {
 public:
  explicit ScriptSource(std::string_view text, std::size_t chunk = console::Console::BUFFERSIZE, bool byLine = false,
                        Echo* echo = nullptr, int error = 0)
      : text_(text), chunk_(chunk), byLine_(byLine), echo_(echo), error_(error) {}
  console::IoResult Read(std::span<char> into) override;

  // The script from the first line that no read has taken from.
  std::string_view Unread() const;

  int reads = 0;  // system reads made, the one that found the end included

 private:
  std::string text_;
  std::size_t position_ = 0;
  std::size_t chunk_;
  bool byLine_;
  Echo* echo_;
  int error_;
};

// Output kept in memory. It accepts `room` bytes in all, then takes fewer
// than it is given, then fails with `error`: ENOSPC, as a full disk does,
// unless told another.
class CaptureSink final : public console::ByteSink {
 public:
  explicit CaptureSink(bool terminal = false, std::size_t room = std::string::npos, int error = ENOSPC)
      : terminal_(terminal), room_(room), error_(error) {}
  console::IoResult Write(std::span<const char> bytes) override;
  bool IsCharacterDevice() const override { return terminal_; }

  std::string text;
  std::vector<std::string> writes;  // each system write, as given

 private:
  bool terminal_;
  std::size_t room_;
  int error_;
};

// A clock whose readings are given in turn; the last one is kept. When
// set, `watch` is called at every reading.
class SequenceClock final : public console::Clock {
 public:
  explicit SequenceClock(std::vector<console::TimeOfDay> readings) : readings_(std::move(readings)) {}
  console::TimeOfDay Now() override;

  int readingsTaken = 0;
  std::function<void()> watch;

 private:
  std::vector<console::TimeOfDay> readings_;
};

// "HH:MM:SS.hh", and back.
console::TimeOfDay At(std::string_view reading);
std::string Reading(console::TimeOfDay t);
std::vector<console::TimeOfDay> Readings(std::initializer_list<std::string_view> readings);

// How the script reaches the console (see ScriptSource).
struct Delivery {
  std::size_t chunk = console::Console::BUFFERSIZE;
  bool byLine = false;
  int error = 0;  // of the reads past the script; 0: they find the end
};

// A program run in-process on a script and a clock that gives `readings` in
// turn, its output into an `Output`: the console and chance source that the
// tests and the fuzz harnesses play the programs on. An Output that is an
// Echo, a terminal's screen, sees the typed lines as they are read.
template <class Output = CaptureSink>
class Session {
 public:
  explicit Session(std::string_view script, std::vector<console::TimeOfDay> readings = {console::TimeOfDay{}},
                   Output out = Output(), Delivery delivery = {})
      : output(std::move(out)),
        input(script, delivery.chunk, delivery.byLine, EchoOf(output), delivery.error),
        clock(std::move(readings)),
        con(input, output),
        chance(clock) {}

  // Runs a program to its end and gives its exit code.
  int Play(console::Program program) { return console::RunToExit(con, chance, program); }

  Output output;
  ScriptSource input;
  SequenceClock clock;
  console::Console con;
  console::Chance chance;

 private:
  static Echo* EchoOf(Output& output) {
    if constexpr (std::is_base_of_v<Echo, Output>) {
      return &output;
    } else {
      return nullptr;
    }
  }
};

struct Transcript {
  std::string output;
  int exitCode = 0;
};

// Plays a program on the input, with the clock giving the readings in turn.
Transcript Replay(console::Program program, std::string_view input,
                  std::vector<console::TimeOfDay> readings = {console::TimeOfDay{}});

}  // namespace script
