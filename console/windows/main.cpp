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
  InstallInterruptHandling();
  HandleSource input;
  HandleSink output(Standard::Output);
  SystemClock clock;
  Console console(input, output);
  console.MODULE = record.module;
  Chance chance(clock);
  const int code = RunToExit(console, chance, program);
  // An interrupt that came after the last read or write still ends it as
  // one, unless a stop has told its code already.
  return InterruptArrived() && !console.StopMessageWritten() ? INTERRUPTED : code;
}

}  // namespace console
