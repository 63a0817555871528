// SPDX-License-Identifier: BSD-2-Clause
// The C++ transcript reader and writer on the made-up cases that every
// reader of the suite is tested on, and the listing of the transcripts.
#include <gtest/gtest.h>

#include <stdlib.h>  // NOLINT(modernize-deprecated-headers): POSIX declares mkdtemp here only

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "tests/support/script.h"
#include "tests/support/transcript.h"
#include "tests/transcript_cases.h"

namespace {

std::vector<std::string> ReadingsOf(const transcript::Case& c) {
  std::vector<std::string> readings;
  for (const console::TimeOfDay& t : transcript::Readings(c)) readings.push_back(script::Reading(t));
  return readings;
}

TEST(Transcript, ReadsEveryFormatCase) {
  for (const FormatCase& expected : FormatCases()) {
    SCOPED_TRACE(expected.name);
    if (expected.error) {
      EXPECT_THROW(transcript::Parse(expected.transcript), std::invalid_argument);
      continue;
    }
    const transcript::Case c = transcript::Parse(expected.transcript);
    EXPECT_EQ(c.comments, expected.comments);
    EXPECT_EQ(c.wanted, expected.wanted);
    EXPECT_EQ(ReadingsOf(c), expected.readings);
    EXPECT_EQ(c.exitCode, expected.exitCode);
    EXPECT_EQ(c.input, expected.input);
    EXPECT_EQ(c.output, expected.output);
  }
}

// What the refresh writes reads back as the same case, and a second
// writing changes nothing: comments, wanted, clock and exit code survive it.
TEST(Transcript, WritesWhatItReads) {
  for (const FormatCase& expected : FormatCases()) {
    if (expected.error) continue;
    SCOPED_TRACE(expected.name);
    const std::string written = transcript::Format(transcript::Parse(expected.transcript));
    const transcript::Case again = transcript::Parse(written);
    EXPECT_EQ(again.comments, expected.comments);
    EXPECT_EQ(again.wanted, expected.wanted);
    EXPECT_EQ(ReadingsOf(again), expected.readings);
    EXPECT_EQ(again.exitCode, expected.exitCode);
    EXPECT_EQ(again.input, expected.input);
    EXPECT_EQ(again.output, expected.output);
    EXPECT_EQ(transcript::Format(again), written);
  }
}

// The texts the tests take from a transcript: a question the answer is
// typed under, questions right after a read, two reads with nothing written
// between them, and the last read.
TEST(Transcript, TextsAroundATypedLine) {
  const transcript::Case c = transcript::Parse(
      "exit 0\n"
      "\n"
      "Hi\n"
      "Name?\n"
      "«Ann»\n"
      "Town? «Ely»\n"
      "Hello Ann.\n"
      "Age? «7»\n"
      "«7»\n"
      "Too young.\n"
      "Age? «9»\n"
      "Bye.\n");
  EXPECT_EQ(transcript::OutputBefore(c, "Ann"), "Hi\nName?\n");
  EXPECT_EQ(transcript::QuestionFor(c, "Ann"), "Name?\n");
  EXPECT_EQ(transcript::ReplyTo(c, "Ann"), "");
  EXPECT_EQ(transcript::QuestionFor(c, "Ely"), "Town? ");
  EXPECT_EQ(transcript::ReplyTo(c, "Ely"), "Hello Ann.\n");
  EXPECT_EQ(transcript::QuestionFor(c, "7"), "Age? ");
  EXPECT_EQ(transcript::ReplyTo(c, "7"), "");
  EXPECT_EQ(transcript::QuestionFor(c, "7", 1), "");
  EXPECT_EQ(transcript::ReplyTo(c, "7", 1), "Too young.\n");
  EXPECT_EQ(transcript::ReplyTo(c, "9"), "Bye.\n");
  EXPECT_THROW(transcript::QuestionFor(c, "7", 2), std::invalid_argument);
  EXPECT_THROW(transcript::ReplyTo(c, "Bob"), std::invalid_argument);
}

// Only the *.txt of a transcripts folder are transcripts, whatever else
// stands there; a program without the folder has none.
TEST(Transcript, FilesAreTheTxtOfEachTranscriptsFolder) {
  std::string folder = testing::TempDir() + "transcript_files.XXXXXX";
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  const std::filesystem::path root = folder;
  std::filesystem::create_directories(root / "one" / "transcripts");
  for (const char* name : {"b.txt", "README", "a.txt", "notes.md"}) {
    std::ofstream(root / "one" / "transcripts" / name) << "exit 0\n\n";
  }
  const std::string_view programs[] = {"one", "none"};
  std::vector<std::string> found;
  for (const transcript::File& file : transcript::Files(root, programs)) {
    found.push_back(file.program + "/" + file.path.filename().string());
  }
  EXPECT_EQ(found, (std::vector<std::string>{"one/a.txt", "one/b.txt"}));
  std::filesystem::remove_all(root);
}

}  // namespace
