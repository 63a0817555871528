// SPDX-License-Identifier: BSD-2-Clause
#include "console/program.h"
#include "triodice/triodice.h"

// Runs triodice by handing its ABOUT and Play to console::Main.
int main(int argc, char* argv[]) { return console::Main(argc, argv, triodice::ABOUT, triodice::Play); }
