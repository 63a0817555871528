// SPDX-License-Identifier: BSD-2-Clause
#include "console/program.h"

#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace console {

namespace {

constexpr std::string_view OPTIONS = " [--help | --version]\n";

// Writes the pieces to fd in turn; gives 0, or the system's error number
// when it refuses them.
int WriteAll(int fd, std::initializer_list<std::string_view> pieces) {
  FdSink sink(fd);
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

// The answer to a command line: what it asks for is written out, and the
// exit status given.
int Answer(const char* argument, const Record& record) {
  if (IsOption(argument, "--help")) {
    return WriteAll(STDOUT_FILENO, {"usage: ", record.name, OPTIONS, record.help, "\n"});
  }
  if (IsOption(argument, "--version")) {
    return WriteAll(STDOUT_FILENO, {record.name, " (consolegames) ", CONSOLEGAMES_VERSION, "\n"});
  }
  WriteAll(STDERR_FILENO, {"usage: ", record.name, OPTIONS});
  return 2;
}

}  // namespace

int RunToExit(Console& console, Chance& chance, Program program) {
  console.Stopped([&] {
    program(console, chance);
    console.Finish();
  });
  return console.EXITCODE;
}

int Main(int argc, char* argv[], const Record& record, Program program) {
  if (argc > 1) return Answer(argc == 2 ? argv[1] : "", record);  // one argument at most
  InstallSignalHandling();
  FdSource input(STDIN_FILENO);
  FdSink output(STDOUT_FILENO);
  SystemClock clock;
  Console console(input, output);
  console.MODULE = record.module;
  Chance chance(clock);
  const int code = RunToExit(console, chance, program);
  // An interrupt held off since the last read or write still ends it as
  // one, unless a stop has told its code already.
  return InterruptArrived() && !console.StopMessageWritten() ? INTERRUPTED : code;
}

}  // namespace console
