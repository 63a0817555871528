// SPDX-License-Identifier: BSD-2-Clause
// The clock readings a test hands a built program in CLOCK_READINGS,
// "HH:MM:SS.hh" separated by blanks, as the preloaded clock library (C)
// and the Windows test clock (C++) both read them. A malformed reading
// aborts the program, so that no test passes on a clock it did not ask for.
#pragma once

#include <stdlib.h>

enum { kReadingLength = 11 };  // "HH:MM:SS.hh"

// The two digits at `at`.
static inline int ReadingNumber(const char* at) {
  if (at[0] < '0' || at[0] > '9' || at[1] < '0' || at[1] > '9') abort();
  return (at[0] - '0') * 10 + (at[1] - '0');
}

// Checks the reading at `at`, which starts a word of the list.
static inline void CheckReading(const char* at) {
  for (int i = 0; i < kReadingLength; ++i) {
    if (at[i] == '\0') abort();
  }
  if (at[2] != ':' || at[5] != ':' || at[8] != '.' || (at[11] != '\0' && at[11] != ' ')) abort();
}

// The reading number `index` of the list, or its last one.
static inline const char* NthReading(const char* readings, unsigned long index) {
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
