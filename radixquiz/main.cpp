// SPDX-License-Identifier: BSD-2-Clause
#include "console/program.h"
#include "radixquiz/radixquiz.h"

// The quiz runs through Main, whose result is the exit status.
int main(int argc, char* argv[]) { return console::Main(argc, argv, radixquiz::ABOUT, radixquiz::Play); }
