// SPDX-License-Identifier: BSD-2-Clause
#include <unistd.h>

#include "console/posix/clock.h"
#include "console/posix/streams.h"
#include "console/program.h"

namespace console {

int Main(int argc, char* argv[], const Record& record, Program program) {
  if (argc > 1) {
    // No handler is installed on this path, so Transfer leaves the signal mask alone.
    FdSink output(STDOUT_FILENO);
    FdSink errors(STDERR_FILENO);
    return AnswerArguments(argc, argv, record, output, errors);
  }
  // Must precede the first read or write, as their waits use the masks set here.
  InstallSignalHandling();
  FdSource input(STDIN_FILENO);
  FdSink output(STDOUT_FILENO);
  SystemClock clock;
  return RunUnder(record, program, input, output, clock, InterruptArrived);
}

}  // namespace console
