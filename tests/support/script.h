#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "console/chance.h"
#include "console/program.h"
#include "console/streams.h"

namespace script {

// Input from a script. Each system read delivers at most `chunk` bytes, and
// with `byLine` no more than one line, as a terminal does.
class ScriptSource final : public console::ByteSource {
 public:
  explicit ScriptSource(std::string_view text, std::size_t chunk = 128, bool byLine = false)
      : text_(text), chunk_(chunk), byLine_(byLine) {}
  console::IoResult Read(std::span<char> into) override;

  int reads = 0;  // system reads made, the one that found the end included

 private:
  std::string text_;
  std::size_t position_ = 0;
  std::size_t chunk_;
  bool byLine_;
};

// Output kept in memory. It accepts `room` bytes in all, then takes fewer
// than it is given, then fails with ENOSPC, as a full disk does.
class CaptureSink final : public console::ByteSink {
 public:
  explicit CaptureSink(bool terminal = false, std::size_t room = std::string::npos)
      : terminal_(terminal), room_(room) {}
  console::IoResult Write(std::span<const char> bytes) override;
  bool IsCharacterDevice() const override { return terminal_; }

  std::string text;
  std::vector<std::string> writes;  // each system write, as given

 private:
  bool terminal_;
  std::size_t room_;
};

// A clock whose readings are given in turn; the last one is kept.
class SequenceClock final : public console::Clock {
 public:
  explicit SequenceClock(std::vector<console::TimeOfDay> readings) : readings_(std::move(readings)) {}
  console::TimeOfDay Now() override;

  int readingsTaken = 0;

 private:
  std::vector<console::TimeOfDay> readings_;
};

// "HH:MM:SS.hh", and back.
console::TimeOfDay At(std::string_view reading);
std::string Reading(console::TimeOfDay t);
std::vector<console::TimeOfDay> Readings(std::initializer_list<std::string_view> readings);

struct Transcript {
  std::string output;
  int exitCode = 0;
};

// Runs a program in-process on the input, with the clock giving the readings in turn.
Transcript Run(console::Program program, std::string_view input,
               std::vector<console::TimeOfDay> readings = {console::TimeOfDay{}});

}  // namespace script
