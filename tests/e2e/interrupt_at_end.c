// SPDX-License-Identifier: BSD-2-Clause
// Preloaded into a program, sends it the keyboard interrupt in the moment
// after a read of its standard input has met the end of the input, once the
// program holds the interrupt off again: the interrupt that comes with the
// end of the input, at the one moment a program could lose it.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

static int inputEnded;  // a read of standard input has given nothing
static int sent;

ssize_t read(int fd, void* bytes, size_t count) {
  static ssize_t (*next)(int, void*, size_t);
  if (next == NULL) *(void**)&next = dlsym(RTLD_NEXT, "read");
  const ssize_t got = next(fd, bytes, count);
  if (fd == STDIN_FILENO && got == 0) inputEnded = 1;
  return got;
}

int sigprocmask(int how, const sigset_t* set, sigset_t* old) {
  static int (*next)(int, const sigset_t*, sigset_t*);
  if (next == NULL) *(void**)&next = dlsym(RTLD_NEXT, "sigprocmask");
  const int result = next(how, set, old);
  if (inputEnded && !sent && set != NULL && how != SIG_UNBLOCK && sigismember(set, SIGINT) == 1) {
    sent = 1;
    kill(getpid(), SIGINT);
  }
  return result;
}
