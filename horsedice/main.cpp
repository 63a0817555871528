// SPDX-License-Identifier: BSD-2-Clause
#include "console/program.h"
#include "horsedice/horsedice.h"

// Main's result becomes the exit status; Play is passed, not called.
int main(int argc, char* argv[]) { return console::Main(argc, argv, horsedice::ABOUT, horsedice::Play); }
