// SPDX-License-Identifier: BSD-2-Clause
#include "console/program.h"
#include "hitstand/rounds.h"

// Hands the blackjack game's Play and ABOUT to the shared console::Main.
int main(int argc, char* argv[]) { return console::Main(argc, argv, hitstand::ABOUT, hitstand::Play); }
