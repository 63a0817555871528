// SPDX-License-Identifier: BSD-2-Clause
/* The least a console program can do at start: write its opening text up to
   its first prompt, read once, and end at the end of input. bench/run writes
   opening.h with the opening text of the program it compares. */
#include <stdio.h>

#include "opening.h"

int main(void) {
  fputs(OPENING, stdout);
  (void)getchar();
  return 0;
}
