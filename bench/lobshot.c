// SPDX-License-Identifier: BSD-2-Clause
/* lobshot's peer: what the game does before it meets the end of input,
   plainly in C. It places the enemy by the time of day and fires its ten
   shells, each at the angle read, none once the input has ended, and
   tells where each one landed; then it asks to go on and ends. bench/run
   writes opening.h with the game's opening text, up to its first prompt,
   and the texts it writes after, from its transcripts. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include "opening.h"

enum { SHELLS = 10 };

/* The seed the game draws from, taken from the time of day. */
static unsigned Seed(void) {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm local;
  localtime_r(&now.tv_sec, &local);
  return (unsigned)local.tm_sec << 24 | (unsigned)(now.tv_nsec / 10000000) << 16 | (unsigned)local.tm_hour << 8 |
         (unsigned)local.tm_min;
}

int main(void) {
  const unsigned seed = Seed() * 134775813u + 1u;
  const int enemy = (int)(seed >> 16) % 900 + 100;
  fputs(OPENING, stdout);
  for (int shell = 1; shell <= SHELLS; ++shell) {
    if (shell > 1) fputs(ANGLE, stdout);
    double degrees;
    if (scanf("%lf", &degrees) != 1) degrees = 0.0;
    const double angle = degrees * 3.14159 / 180;
    const int landed = (int)round(cos(angle) * 200 * (sin(angle) * 400 / 32.2));
    printf(MISSED, landed > enemy ? OVER : UNDER, abs(enemy - landed));
  }
  fputs(AGAIN, stdout);
  (void)getchar();
  printf(KILLED, 0);
  return 0;
}
