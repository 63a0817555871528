// SPDX-License-Identifier: BSD-2-Clause
#include "console/program.h"
#include "lobshot/lobshot.h"

// Hands Play to Main and returns Main's result as exit status.
int main(int argc, char* argv[]) { return console::Main(argc, argv, lobshot::ABOUT, lobshot::Play); }
