// Runs every transcript under <program>/transcripts/ in-process and compares its output
// and exit code byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <chrono>

#include "dicepair/dicepair.h"
#include "hitstand/rounds.h"
#include "horsedice/horsedice.h"
#include "lobshot/lobshot.h"
#include "radixquiz/radixquiz.h"
#include "tests/support/script.h"
#include "triodice/triodice.h"

namespace {

namespace fs = std::filesystem;

const std::map<std::string, console::Program> PROGRAMS = {
    {"lobshot", lobshot::Play},
    {"hitstand", hitstand::Play},
    {"dicepair", dicepair::Play},
    {"horsedice", horsedice::Play},
    {"triodice", triodice::Play},
    {"radixquiz", radixquiz::Play},
};

struct Case {
  std::string program;
  fs::path stem;  // <program>/transcripts/<case>, without an extension
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.stem.string(); }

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
    const fs::path folder = fs::path(SOURCE_DIR) / program / "transcripts";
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

// Input that ends early, at any line end, ends the program in order, at once.
TEST_P(Golden, EveryPrefixCutAtALineEndEndsInOrder) {
  const Case& c = GetParam();
  const auto file = [&](const char* extension) { return fs::path(c.stem).concat(extension); };
  const std::string input = Slurp(file(".in"));
  const auto readings = ClockReadings(file(".clock"));
  std::vector<std::size_t> cuts = {0};
  for (std::size_t at = input.find('\n'); at != std::string::npos && at + 1 < input.size();
       at = input.find('\n', at + 1)) {
    cuts.push_back(at + 1);
  }
  for (std::size_t cut : cuts) {
    const auto started = std::chrono::steady_clock::now();
    const script::Transcript run = script::Run(PROGRAMS.at(c.program), input.substr(0, cut), readings);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << "cut at " << cut;
    EXPECT_EQ(run.exitCode, 0) << "cut at " << cut;
    EXPECT_LT(run.output.size(), 65536u) << "cut at " << cut;
  }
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
