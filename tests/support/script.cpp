// SPDX-License-Identifier: BSD-2-Clause
#include "tests/support/script.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <stdexcept>

namespace script {

// Gives a program scripted input, captured output and a clock that steps through given readings,
// all within one process. Replay joins them in a Session, plays the program and returns the
// captured text with the exit code. At turns the text of a reading into a time and throws on a
// malformed one; Reading turns a time back into text.
console::IoResult ScriptSource::Read(std::span<char> into) {
  ++reads;
  if (position_ == text_.size() && error_ != 0) return {0, error_};
  std::size_t count = std::min({into.size(), chunk_, text_.size() - position_});
  if (byLine_) {
    const std::size_t lineEnd = text_.find('\n', position_);
    const bool enter = lineEnd != std::string::npos;
    const std::size_t line = (enter ? lineEnd : text_.size()) - position_;
    // A line longer than one read may deliver arrives in pieces, and only the piece that starts it
    // is echoed.
    const bool startOfLine = position_ == 0 || text_[position_ - 1] == '\n';
    if (echo_ != nullptr && startOfLine && position_ < text_.size()) {
      echo_->Typed(std::string_view(text_).substr(position_, line), enter);
    }
    count = std::min(count, line + (enter ? 1 : 0));
  }
  std::copy_n(text_.data() + position_, count, into.data());
  position_ += count;
  return {count, 0};
}

std::string_view ScriptSource::Unread() const {
  std::size_t next = position_;
  // A line that a read has begun counts as taken: with "ab\ncd" and one byte read, the result is
  // "cd". If no line end follows, the cap makes next the size and the result empty.
  if (next > 0 && text_[next - 1] != '\n') next = std::min(text_.find('\n', next), text_.size() - 1) + 1;
  return std::string_view(text_).substr(next);
}

console::IoResult CaptureSink::Write(std::span<const char> bytes) {
  writes.emplace_back(bytes.data(), bytes.size());
  if (room_ == 0) return {0, error_};
  const std::size_t count = std::min(bytes.size(), room_);
  // npos means unlimited room, so it is not counted down. With room for 5 bytes, a write of 8
  // takes 5 and the next one fails.
  if (room_ != std::string::npos) room_ -= count;
  text.append(bytes.data(), count);
  return {count, 0};
}

console::TimeOfDay SequenceClock::Now() {
  // The index stops at the last reading, so the list must hold at least one.
  const std::size_t i = std::min<std::size_t>(readingsTaken, readings_.size() - 1);
  ++readingsTaken;
  if (watch) watch();
  return readings_[i];
}

console::TimeOfDay At(std::string_view reading) {
  const auto digit = [&](std::size_t at) { return reading[at] >= '0' && reading[at] <= '9'; };
  const auto two = [&](std::size_t at) {
    return static_cast<std::uint8_t>((reading[at] - '0') * 10 + (reading[at + 1] - '0'));
  };
  bool ok = reading.size() == 11 && reading[2] == ':' && reading[5] == ':' && reading[8] == '.';
  for (std::size_t at = 0; ok && at < 11; at += 3) ok = digit(at) && digit(at + 1);
  // Hundredths need no range check, as two digits cannot exceed 99.
  if (!ok || two(0) > 23 || two(3) > 59 || two(6) > 59) {
    throw std::invalid_argument("clock reading not HH:MM:SS.hh: " + std::string(reading));
  }
  return {two(0), two(3), two(6), two(9)};
}

std::string Reading(console::TimeOfDay t) {
  char text[16];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u.%02u", t.hours, t.minutes, t.seconds, t.hundredths);
  return text;
}

std::vector<console::TimeOfDay> Readings(std::initializer_list<std::string_view> readings) {
  std::vector<console::TimeOfDay> result;
  for (const std::string_view r : readings) result.push_back(At(r));
  return result;
}

Transcript Replay(console::Program program, std::string_view input, std::vector<console::TimeOfDay> readings) {
  Session<> session(input, std::move(readings));
  const int exitCode = session.Play(program);
  return {session.output.text, exitCode};
}

}  // namespace script
