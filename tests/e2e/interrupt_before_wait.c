// SPDX-License-Identifier: BSD-2-Clause
// Preloaded into a program, sends it the keyboard interrupt in the moment
// before it first waits for its standard input or output: just before a
// read, a write, a poll or a select of a descriptor that is not ready. The
// program's own look for the interrupt is then behind it, and the wait
// ahead: the one moment a handler cannot end the wait by itself.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <sys/select.h>
#include <unistd.h>

static int sent;

// Interrupts once, when fd is not ready for `events` now.
static void InterruptBeforeWaiting(int fd, short events) {
  struct pollfd wanted = {fd, events, 0};
  if (!sent && (fd == STDIN_FILENO || fd == STDOUT_FILENO) && poll(&wanted, 1, 0) == 0) {
    sent = 1;
    kill(getpid(), SIGINT);
  }
}

ssize_t read(int fd, void* bytes, size_t count) {
  static ssize_t (*next)(int, void*, size_t);
  if (next == NULL) *(void**)&next = dlsym(RTLD_NEXT, "read");
  InterruptBeforeWaiting(fd, POLLIN);
  return next(fd, bytes, count);
}

ssize_t write(int fd, const void* bytes, size_t count) {
  static ssize_t (*next)(int, const void*, size_t);
  if (next == NULL) *(void**)&next = dlsym(RTLD_NEXT, "write");
  InterruptBeforeWaiting(fd, POLLOUT);
  return next(fd, bytes, count);
}

int ppoll(struct pollfd* fds, nfds_t count, const struct timespec* timeout, const sigset_t* mask) {
  static int (*next)(struct pollfd*, nfds_t, const struct timespec*, const sigset_t*);
  if (next == NULL) *(void**)&next = dlsym(RTLD_NEXT, "ppoll");
  if (count == 1 && timeout == NULL) InterruptBeforeWaiting(fds[0].fd, fds[0].events);
  return next(fds, count, timeout, mask);
}

int pselect(int count, fd_set* readable, fd_set* writable, fd_set* failed, const struct timespec* timeout,
            const sigset_t* mask) {
  static int (*next)(int, fd_set*, fd_set*, fd_set*, const struct timespec*, const sigset_t*);
  if (next == NULL) *(void**)&next = dlsym(RTLD_NEXT, "pselect");
  for (int fd = 0; timeout == NULL && fd < count && fd <= STDOUT_FILENO; ++fd) {
    if (readable != NULL && FD_ISSET(fd, readable)) InterruptBeforeWaiting(fd, POLLIN);
    if (writable != NULL && FD_ISSET(fd, writable)) InterruptBeforeWaiting(fd, POLLOUT);
  }
  return next(count, readable, writable, failed, timeout, mask);
}
