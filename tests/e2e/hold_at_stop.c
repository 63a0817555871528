// SPDX-License-Identifier: BSD-2-Clause
// Preloaded into a program, suspends it (SIGSTOP) as soon as a write has put
// out the whole of a stop message, before the write returns: a test can then
// send signals in the moment between the message and the end of the program,
// and let it go on with SIGCONT.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

ssize_t write(int fd, const void* bytes, size_t count) {
  static ssize_t (*next)(int, const void*, size_t);
  if (next == NULL) *(void**)&next = dlsym(RTLD_NEXT, "write");
  const ssize_t written = next(fd, bytes, count);
  static const char message[] = "Runtime error ";
  const size_t length = sizeof message - 1;
  if (written == (ssize_t)count && count >= length && memcmp(bytes, message, length) == 0) kill(getpid(), SIGSTOP);
  return written;
}
