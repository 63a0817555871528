// SPDX-License-Identifier: BSD-2-Clause
#include "console/program.h"
#include "console/windows/clock.h"
#include "console/windows/streams.h"

namespace console {

int Main(int argc, char* argv[], const Record& record, Program program) {
  if (argc > 1) {
    HandleSink output(Standard::Output);
    HandleSink errors(Standard::Error);
    return AnswerArguments(argc, argv, record, output, errors);
  }
  // This comes before the first read or write, since only a running courier lets the main thread
  // leave a waiting call at the interrupt; a direct call holds it.
  InstallInterruptHandling();
  HandleSource input;
  HandleSink output(Standard::Output);
  SystemClock clock;
  return RunUnder(record, program, input, output, clock, InterruptArrived);
}

}  // namespace console
