// SPDX-License-Identifier: BSD-2-Clause
#include <unistd.h>

#include "console/posix/clock.h"
#include "console/posix/streams.h"
#include "console/program.h"

namespace console {

int Main(int argc, char* argv[], const Record& record, Program program) {
  if (argc > 1) {
    FdSink output(STDOUT_FILENO);
    FdSink errors(STDERR_FILENO);
    return AnswerArguments(argc, argv, record, output, errors);
  }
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
