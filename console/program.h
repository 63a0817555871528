// SPDX-License-Identifier: BSD-2-Clause
#pragma once

#include <cstdint>
#include <string_view>

#include "console/chance.h"
#include "console/console.h"
#include "console/io.h"

namespace console {

// The main block of a program, run over its console and chance source.
using Program = void (*)(Console&, Chance&);

// The record of a program, <program>::RECORD, which the build makes from
// its program.json.
struct Record {
  std::string_view name;  // as installed and typed
  std::uint16_t module;   // the first half of its stop locations
  std::string_view help;  // one sentence about the game, for --help
};

// Runs a program to its end, normal or stop, and gives its exit code.
int RunToExit(Console& console, Chance& chance, Program program);

// Runs a program as a platform's main() does: on its streams and clock,
// under the module number of its record. An interrupt that `interrupted`
// tells of after the last read or write still ends it as one, with
// INTERRUPTED, unless a stop has told its code already.
int RunUnder(const Record& record, Program program, ByteSource& input, ByteSink& output, Clock& clock,
             bool (*interrupted)());

// The answer to a command line with arguments: "--help" writes the usage
// line and the help sentence, "--version" the name and version, both on
// `output` with status 0 (or the system's error number when it refuses
// them); any other command line gets the usage line on `errors`, status 2.
int AnswerArguments(int argc, char* argv[], const Record& record, ByteSink& output, ByteSink& errors);

// The body of main(), which each platform's layer gives. Without arguments
// it runs the program on the standard input and output of the process and
// the host's clock, under the module number of its record, with the
// keyboard interrupt ending it; with arguments it answers them.
int Main(int argc, char* argv[], const Record& record, Program program);

}  // namespace console
