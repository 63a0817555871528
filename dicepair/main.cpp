// SPDX-License-Identifier: BSD-2-Clause
#include "console/program.h"
#include "dicepair/dicepair.h"

// Hands the dice game's Play and ABOUT to the shared console::Main.
int main(int argc, char* argv[]) { return console::Main(argc, argv, dicepair::ABOUT, dicepair::Play); }
