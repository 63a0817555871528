// SPDX-License-Identifier: BSD-2-Clause
#pragma once

#include <string_view>

#include "console/chance.h"
#include "console/dialogue.h"

namespace console {

// The main block of a program, run over its console and chance source.
using Program = void (*)(Console&, Chance&);

// What a program tells of itself on its command line.
struct About {
  std::string_view name;     // as installed and typed
  std::string_view summary;  // one sentence about the game, for --help
};

// Runs a program to its end, normal or stop, and gives its exit code.
int Run(Console& console, Chance& chance, Program program);

// The body of main(). Without arguments it runs the program on the standard
// input and output of the process and the host's clock, with the keyboard
// interrupt ending it. "--help" writes the usage line and the summary,
// "--version" the name and version, both on standard output with status 0;
// any other command line gets the usage line on standard error, status 2.
int Main(int argc, char* argv[], const About& about, Program program);

}  // namespace console
