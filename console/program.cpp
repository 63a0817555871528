// SPDX-License-Identifier: BSD-2-Clause
#include "console/program.h"

#include <cerrno>
#include <initializer_list>

namespace console {

namespace {

constexpr std::string_view OPTIONS = " [--help | --version]\n";

// Writes the pieces to the sink in turn; gives 0, or the system's error
// number when it refuses them.
int WriteAll(ByteSink& sink, std::initializer_list<std::string_view> pieces) {
  for (std::string_view piece : pieces) {
    while (!piece.empty()) {
      const IoResult result = sink.Write(piece);
      if (result.error != 0) return result.error;
      if (result.count == 0) return EIO;
      piece.remove_prefix(result.count);
    }
  }
  return 0;
}

// Whether the argument is the option. Compared as it stands, the argument
// needs no length, and the program no look-up of strlen at start.
bool IsOption(const char* argument, std::string_view option) {
  for (const char c : option) {
    if (*argument++ != c) return false;
  }
  return *argument == '\0';
}

}  // namespace

int RunToExit(Console& console, Chance& chance, Program program) {
  console.Stopped([&] {
    program(console, chance);
    console.Finish();
  });
  return console.EXITCODE;
}

int RunUnder(const Record& record, Program program, ByteSource& input, ByteSink& output, Clock& clock,
             bool (*interrupted)()) {
  Console console(input, output);
  console.MODULE = record.module;
  Chance chance(clock);
  const int code = RunToExit(console, chance, program);
  return interrupted() && !console.StopMessageWritten() ? INTERRUPTED : code;
}

int AnswerArguments(int argc, char* argv[], const Record& record, ByteSink& output, ByteSink& errors) {
  const char* argument = argc == 2 ? argv[1] : "";  // one argument at most
  if (IsOption(argument, "--help")) {
    return WriteAll(output, {"usage: ", record.name, OPTIONS, record.help, "\n"});
  }
  if (IsOption(argument, "--version")) {
    return WriteAll(output, {record.name, " (consolegames) ", CONSOLEGAMES_VERSION, "\n"});
  }
  WriteAll(errors, {"usage: ", record.name, OPTIONS});
  return 2;
}

}  // namespace console
