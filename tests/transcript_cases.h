// SPDX-License-Identifier: BSD-2-Clause
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A made-up transcript of tests/transcript_cases.json and how it reads.
struct FormatCase {
  std::string_view name;
  std::string_view transcript;
  std::vector<std::string> comments;
  std::vector<std::string> wanted;    // what the first reading gives, in find-clock's words
  std::vector<std::string> readings;  // the readings the run takes, HH:MM:SS.hh
  int exitCode;
  std::string_view input;
  std::string_view output;
  bool error;  // it is not a transcript
};

const std::vector<FormatCase>& FormatCases();
