// SPDX-License-Identifier: BSD-2-Clause
// Preloaded into a program, refuses it a timer, as a profile of the system
// calls a process may make can refuse it.
#include <errno.h>
#include <signal.h>
#include <time.h>

int timer_create(clockid_t clock, struct sigevent* event, timer_t* timer) {
  (void)clock;
  (void)event;
  (void)timer;
  errno = EPERM;
  return -1;
}
