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
  return Run(console, chance, program);
}

}  // namespace console
