#pragma once

#include "console/chance.h"
#include "console/dialogue.h"

namespace console {

// The main block of a program, run over its console and chance source.
using Program = void (*)(Console&, Chance&);

// Runs a program to its end, normal or stop, and gives its exit code.
int Run(Console& console, Chance& chance, Program program);

// Runs a program on the standard input and output of the process and the
// host's clock, with the keyboard interrupt ending it: the body of main().
int Main(Program program);

}  // namespace console
