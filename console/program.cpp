#include "console/program.h"

#include <unistd.h>

namespace console {

int Run(Console& console, Chance& chance, Program program) {
  try {
    program(console, chance);
    console.Finish();
  } catch (const ProgramStop&) {
  }
  return console.EXITCODE;
}

int Main(Program program) {
  InstallSignalHandling();
  FdSource input(STDIN_FILENO);
  FdSink output(STDOUT_FILENO);
  SystemClock clock;
  Console console(input, output);
  Chance chance(clock);
  const int code = Run(console, chance, program);
  // An interrupt held off since the last read or write still ends it as one.
  return InterruptArrived() ? INTERRUPTED : code;
}

}  // namespace console
