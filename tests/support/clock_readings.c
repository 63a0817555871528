// SPDX-License-Identifier: BSD-2-Clause
// Preloaded into a built program, gives it the clock a test sets, as the
// in-process tests' SequenceClock does: CLOCK_READINGS holds readings
// "HH:MM:SS.hh" separated by blanks, and each reading of the real-time
// clock takes the next of them, the last one kept. They are times of one
// day in UTC, so the test runs the program with TZ=UTC. Without
// CLOCK_READINGS, and for every other clock, the system's clock answers.
//
// It opens no file, so that a program started with a closed standard
// descriptor finds it closed, and allocates nothing but in the dynamic
// loader's first look-up of the system's clock.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stddef.h>
#include <stdlib.h>
#include <time.h>

#include "clock_list.h"

static const time_t DAY = 1797897600;  // 2026-12-22 00:00:00 UTC
static unsigned long taken;            // readings given so far

// The reading at `at`, which starts a word of the list.
static struct timespec Reading(const char* at) {
  CheckReading(at);
  const long seconds = ReadingNumber(at) * 3600L + ReadingNumber(at + 3) * 60L + ReadingNumber(at + 6);
  return (struct timespec){.tv_sec = DAY + seconds, .tv_nsec = ReadingNumber(at + 9) * 10000000L};
}

int clock_gettime(clockid_t id, struct timespec* now) {
  const char* readings = getenv("CLOCK_READINGS");
  if (id != CLOCK_REALTIME || readings == NULL) {
    static int (*system)(clockid_t, struct timespec*);
    if (system == NULL) *(void**)&system = dlsym(RTLD_NEXT, "clock_gettime");  // as POSIX shows it
    return system(id, now);
  }
  *now = Reading(NthReading(readings, taken++));
  return 0;
}
