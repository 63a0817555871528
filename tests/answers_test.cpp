// SPDX-License-Identifier: BSD-2-Clause
// The answers of each program's record (program.json) that the end-to-end
// tests play it by do what those tests take them for. A record whose
// answers do not fails here, naming the field, where the end-to-end test
// would wait for output that never comes or fault a write that never is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/programs.h"
#include "tests/support/script.h"

namespace {

// The end-to-end tests flood a program with its `again` answers on this
// clock (at_clock() in tests/e2e/running.py), this many of them, and wait
// for its output to fill a pipe of this size.
constexpr std::string_view kFloodClock = "00:00:00.00";
constexpr int kFloodRounds = 3000;
constexpr std::size_t kPipeCapacity = std::size_t{64} * 1024;

// Some tests play the answers on the real clock: a sample of the day's
// readings stands for it.
constexpr int kReadingsOfTheDay = 100;

// Far more than any game writes for its answers: a game that asks on and
// on once the input has ended meets a full output there and stops, rather
// than fill the memory.
constexpr std::size_t kOutputRoom = std::size_t{16} * 1024 * 1024;

// Output at a terminal, where every statement is out before the next read,
// that keeps for each line read the question it answers: the last line
// written since the line before it was read, as the echo of that line ends
// the line it was typed on.
class Questions final : public console::ByteSink, public script::Echo {
 public:
  console::IoResult Write(std::span<const char> bytes) override {
    if (text.size() + bytes.size() > kOutputRoom) return {0, ENOSPC};
    text.append(bytes.data(), bytes.size());
    return {bytes.size(), 0};
  }
  bool IsCharacterDevice() const override { return true; }
  void Typed(std::string_view, bool) override {
    std::string_view since = std::string_view(text).substr(lastRead_);
    if (since.ends_with('\n')) since.remove_suffix(1);
    asked.push_back({std::string(since.substr(since.rfind('\n') + 1)), text.size()});
    lastRead_ = text.size();
  }

  struct Asked {
    std::string question;
    std::size_t written;  // the bytes written by then
  };
  std::string text;
  std::vector<Asked> asked;  // one for each line read, in turn

 private:
  std::size_t lastRead_ = 0;
};

std::size_t LinesOf(std::string_view text) {
  const auto ends = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  return ends + (text.empty() || text.ends_with('\n') ? 0 : 1);
}

// Answers as program.json writes them.
std::string Shown(std::string_view answers) {
  std::string shown = "\"";
  for (const char c : answers) shown += c == '\n' ? std::string("\\n") : std::string(1, c);
  return shown + "\"";
}

std::string Repeated(std::string_view text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

// The program played on the script, the clock standing at the reading.
script::Transcript Played(console::Program program, std::string_view script, console::TimeOfDay reading) {
  script::Session<> session(script, {reading}, script::CaptureSink(false, kOutputRoom));
  const int exitCode = session.Play(program);
  return {session.output.text, exitCode};
}

console::TimeOfDay ReadingOfTheDay(int i) {
  const int hundredths = i * (24 * 60 * 60 * 100 / kReadingsOfTheDay) + i * 37 % 100;
  return {static_cast<std::uint8_t>(hundredths / 360000), static_cast<std::uint8_t>(hundredths / 6000 % 60),
          static_cast<std::uint8_t>(hundredths / 100 % 60), static_cast<std::uint8_t>(hundredths % 100)};
}

class RecordAnswers : public testing::TestWithParam<programs::Entry> {};

// The malformed-number tests type "abc" there, on the real clock.
TEST_P(RecordAnswers, ToANumberLeadsToANumberQuestionWhateverTheDice) {
  const std::optional<std::string_view> lead = GetParam().answers.toANumber;
  if (!lead) GTEST_SKIP() << "its record's `to_a_number` is null: it reads no number";
  for (int i = 0; i < kReadingsOfTheDay; ++i) {
    const console::TimeOfDay reading = ReadingOfTheDay(i);
    const script::Transcript run = Played(GetParam().play, std::string(*lead) + "abc\n", reading);
    ASSERT_EQ(run.exitCode, 106) << "at " << script::Reading(reading) << " its record's `to_a_number` answers ("
                                 << Shown(*lead) << ") do not lead to a question that reads a number, where "
                                 << "\"abc\" stops the game";
  }
}

// Each round of `again` answers (one more than the flood, so that the last
// round of the flood too is seen to bring the question back) is read at
// the question the first was, which is then written anew.
TEST_P(RecordAnswers, AgainBringsTheQuestionRoundWithoutEnd) {
  const std::string_view before = GetParam().answers.toANumber.value_or("");
  const std::string_view again = GetParam().answers.again;
  const std::size_t first = LinesOf(before);
  const std::size_t each = LinesOf(again);
  ASSERT_GT(each, 0u) << "its record's `again` is empty: it must hold the answers that bring a question round";
  script::Session<Questions> session(std::string(before) + Repeated(again, kFloodRounds + 1), {script::At(kFloodClock)},
                                     Questions(), {.byLine = true});
  session.Play(GetParam().play);
  const std::vector<Questions::Asked>& asked = session.output.asked;
  const std::string fault = "its record's `again` answers (" + Shown(again) + ") must bring the question where " +
                            "they are first given round again, with more output, however often: the end-to-end " +
                            "tests give them " + std::to_string(kFloodRounds) + " times";
  for (int round = 1; round <= kFloodRounds; ++round) {
    const std::size_t at = first + static_cast<std::size_t>(round) * each;
    ASSERT_LT(at, asked.size()) << "the game ended in round " << round << ": " << fault;
    ASSERT_EQ(asked[at].question, asked[first].question) << "in round " << round << ": " << fault;
  }
  EXPECT_GT(asked[first + kFloodRounds * each].written, kPipeCapacity)
      << kFloodRounds << " rounds wrote no more than a pipe of " << kPipeCapacity << " bytes holds: " << fault;
}

// A fault of the output must meet a write while the game plays, a whole
// buffer after the first (a file size limit of 200 bytes cuts the second).
TEST_P(RecordAnswers, ChattyWritesPastTwoBuffersWhateverTheDice) {
  const std::string_view chatty = GetParam().answers.chatty;
  for (int i = 0; i < kReadingsOfTheDay; ++i) {
    const console::TimeOfDay reading = ReadingOfTheDay(i);
    const script::Transcript run = Played(GetParam().play, chatty, reading);
    ASSERT_GT(run.output.size(), 2 * console::Console::BUFFERSIZE)
        << "at " << script::Reading(reading) << " its record's `chatty` answers (" << Shown(chatty)
        << ") write no more than two output buffers: the output-fault tests, on the real clock, need more";
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, RecordAnswers, testing::ValuesIn(programs::All()),
                         [](const testing::TestParamInfo<programs::Entry>& named) {
                           return std::string(named.param.name);
                         });

}  // namespace
