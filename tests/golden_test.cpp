// Runs every transcript under golden/ in-process and compares its output
// and exit code byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "hitstand/rounds.h"
#include "lobshot/lobshot.h"
#include "tests/support/script.h"

namespace {

namespace fs = std::filesystem;

const std::map<std::string, console::Program> PROGRAMS = {
    {"hitstand", hitstand::Play},
    {"lobshot", lobshot::Play},
};

struct Case {
  std::string program;
  fs::path stem;  // golden/<program>/<case>, without an extension
};

std::string Slurp(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<console::TimeOfDay> ClockReadings(const fs::path& path) {
  std::vector<console::TimeOfDay> readings;
  std::istringstream words(Slurp(path));
  for (std::string word; words >> word;) readings.push_back(script::At(word));
  if (readings.empty()) readings.push_back({});
  return readings;
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (const auto& [program, _] : PROGRAMS) {
    const fs::path folder = fs::path(GOLDEN_DIR) / program;
    if (!fs::is_directory(folder)) continue;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().extension() == ".in") {
        cases.push_back({program, entry.path().parent_path() / entry.path().stem()});
      }
    }
  }
  std::sort(cases.begin(), cases.end(), [](const Case& a, const Case& b) { return a.stem < b.stem; });
  return cases;
}

class Golden : public testing::TestWithParam<Case> {};

TEST_P(Golden, MatchesTranscript) {
  const Case& c = GetParam();
  const auto file = [&](const char* extension) { return fs::path(c.stem).concat(extension); };
  const fs::path exitFile = file(".exit");
  const int expectedExit = fs::exists(exitFile) ? std::stoi(Slurp(exitFile)) : 0;
  const script::Transcript run =
      script::Run(PROGRAMS.at(c.program), Slurp(file(".in")), ClockReadings(file(".clock")));
  EXPECT_EQ(run.output, Slurp(file(".out")));
  EXPECT_EQ(run.exitCode, expectedExit);
}

INSTANTIATE_TEST_SUITE_P(Transcripts, Golden, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& param) {
                           std::string name = param.param.program + "_" + param.param.stem.filename().string();
                           for (char& ch : name) {
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

}  // namespace
