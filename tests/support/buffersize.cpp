// SPDX-License-Identifier: BSD-2-Clause
// Prints the size of the console's output buffer, for the tests that run
// the built programs and count the bytes they write out.
#include <cstdio>

#include "console/console.h"

int main() { return std::printf("%zu\n", console::Console::BUFFERSIZE) > 0 ? 0 : 1; }
