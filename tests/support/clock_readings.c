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
// loader's first look-up of the system's clock. A malformed reading aborts
// the program, so that no test passes on a clock it did not ask for.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stddef.h>
#include <stdlib.h>
#include <time.h>

enum { READINGLENGTH = 11 };             // "HH:MM:SS.hh"
static const time_t DAY = 1797897600;  // 2026-12-22 00:00:00 UTC
static unsigned long taken;            // readings given so far

static long Number(const char* at) {
  if (at[0] < '0' || at[0] > '9' || at[1] < '0' || at[1] > '9') abort();
  return (at[0] - '0') * 10 + (at[1] - '0');
}

// The reading at `at`, which starts a word of the list.
static struct timespec Reading(const char* at) {
  for (int i = 0; i < READINGLENGTH; ++i) {
    if (at[i] == '\0') abort();
  }
  if (at[2] != ':' || at[5] != ':' || at[8] != '.' || (at[11] != '\0' && at[11] != ' ')) abort();
  const long seconds = Number(at) * 3600 + Number(at + 3) * 60 + Number(at + 6);
  return (struct timespec){.tv_sec = DAY + seconds, .tv_nsec = Number(at + 9) * 10000000L};
}

// The reading number `index` of the list, or its last one.
static const char* Nth(const char* readings, unsigned long index) {
  const char* at = readings;
  while (*at == ' ') ++at;
  if (*at == '\0') abort();
  for (; index > 0; --index) {
    const char* next = at;
    while (*next != ' ' && *next != '\0') ++next;
    while (*next == ' ') ++next;
    if (*next == '\0') break;
    at = next;
  }
  return at;
}

int clock_gettime(clockid_t id, struct timespec* now) {
  const char* readings = getenv("CLOCK_READINGS");
  if (id != CLOCK_REALTIME || readings == NULL) {
    static int (*system)(clockid_t, struct timespec*);
    if (system == NULL) *(void**)&system = dlsym(RTLD_NEXT, "clock_gettime");  // as POSIX shows it
    return system(id, now);
  }
  *now = Reading(Nth(readings, taken++));
  return 0;
}
