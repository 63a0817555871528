// SPDX-License-Identifier: BSD-2-Clause
#include "console/posix/streams.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <time.h>  // NOLINT(modernize-deprecated-headers): POSIX declares the timers here only
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace console {

namespace {

// The keyboard interrupt is let in only while a stream's system call or its
// wait runs, and held off everywhere else, so a buffer is never caught half
// written. Its handler only notes it: nothing jumps, and the call it comes
// in returns (no SA_RESTART), with the bytes it has moved. The one moment
// the handler cannot reach is the interrupt that comes after the call is
// decided on and before it begins to wait: a timer then repeats the
// interrupt every TICK until the program ends, and the repeat breaks the
// wait off. The timer sends SIGINT itself, so SIGALRM and whatever the
// program was started with for it are never touched.
volatile std::sig_atomic_t interrupted = 0;
volatile std::sig_atomic_t ticking = 0;  // the timer has been set going

// Set once, before the handler is installed, and never after: the handler
// reads them without a race.
bool interruptible = false;  // the handler is installed and SIGINT held off
bool timed = false;          // the timer could be had
timer_t ticker;
sigset_t waitMask;  // the signal mask inside a stream's calls: SIGINT let in
sigset_t heldMask;  // everywhere else: SIGINT held off

constexpr long TICK = 10'000'000;  // nanoseconds

void OnInterrupt(int) {
  const int saved = errno;
  if (timed && ticking == 0) {
    ticking = 1;
    constexpr itimerspec every{{0, TICK}, {0, TICK}};
    timer_settime(ticker, 0, &every, nullptr);
  }
  interrupted = 1;
  errno = saved;
}

// Whether the descriptor is open for the transfer: poll would wait for ever
// on one that is not, while its call fails at once.
bool OpenFor(int fd, short events) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0) return true;  // closed: poll reports it at once
  const int access = flags & O_ACCMODE;
  return access == O_RDWR || access == (events == POLLIN ? O_RDONLY : O_WRONLY);
}

// Waits until fd is ready for `events` (POLLIN or POLLOUT) or `timeout`
// has passed (nullptr: however long it takes), with the signal mask `mask`
// (nullptr: as it is) for the wait alone, set atomically with it. Gives
// what ppoll gives. Where there is no ppoll, POSIX's pselect waits as
// atomically.
int Poll(int fd, short events, const timespec* timeout, const sigset_t* mask) {
#ifdef CONSOLE_HAVE_PPOLL
  pollfd wanted{fd, events, 0};
  return ppoll(&wanted, 1, timeout, mask);
#else
  fd_set wanted;
  FD_ZERO(&wanted);
  FD_SET(fd, &wanted);
  return pselect(fd + 1, events == POLLIN ? &wanted : nullptr, events == POLLOUT ? &wanted : nullptr, nullptr, timeout,
                 mask);
#endif
}

// Whether fd is ready for `events`. Before the interrupt it is waited for,
// with the interrupt let in for the wait alone and atomically with it, so
// that it cannot slip in between the look and the wait: false when it
// comes. After the interrupt nothing waits: fd is looked at as it is now.
bool Ready(int fd, short events) {
  constexpr timespec now{0, 0};
  for (;;) {
    if (interrupted != 0) return Poll(fd, events, &now, nullptr) > 0;
    if (Poll(fd, events, nullptr, interruptible ? &waitMask : nullptr) >= 0 || errno != EINTR) return true;
  }
}

// Whether a stream's call may begin. Before the interrupt it begins at once
// where the timer stands by to break off a wait; without the timer, only
// once fd is ready, so that a full pipe, say, is waited for where the
// interrupt reaches the wait. After the interrupt, only on an fd ready now.
bool MayBegin(int fd, short events) {
  if (!interruptible) return true;
  if (interrupted == 0 && (timed || !OpenFor(fd, events))) return true;
  return Ready(fd, events);
}

// One system call of a stream, which fd is to be ready for with `events`,
// with the interrupt let in. It is retried when another signal breaks in,
// and an fd that a program sharing it made non-blocking (the flag belongs
// to the description, not to us) is waited for, as a blocking call would
// wait. Gives the bytes moved and the error: EINTR once the interrupt has
// come, in the call or before it. Neither the description, which fd shares
// with the shell and every other user, nor its flags are touched.
template <typename Call>
IoResult Transfer(int fd, short events, Call call) {
  for (;;) {
    if (!MayBegin(fd, events)) return {0, EINTR};
    const bool beforeTheInterrupt = interrupted == 0;
    if (interruptible) sigprocmask(SIG_SETMASK, &waitMask, nullptr);  // an interrupt held off comes in here
    const ssize_t count = beforeTheInterrupt && interrupted != 0 ? -1 : call();
    const int error = interrupted != 0 ? EINTR : errno;
    if (interruptible) sigprocmask(SIG_SETMASK, &heldMask, nullptr);
    if (count >= 0) return {static_cast<std::size_t>(count), interrupted != 0 ? EINTR : 0};
    if (error == EAGAIN || error == EWOULDBLOCK) {
      if (!Ready(fd, events)) return {0, EINTR};
    } else if (error != EINTR || interrupted != 0) {
      return {0, error};
    }
  }
}

bool OnCharacterDevice(int fd) {
  struct stat status {};
  return fstat(fd, &status) == 0 && S_ISCHR(status.st_mode);
}

}  // namespace

// An interrupt held off since the last call is let in: a pending signal
// that is unblocked is delivered before sigprocmask returns.
bool InterruptArrived() {
  if (interrupted == 0 && interruptible) {
    sigprocmask(SIG_SETMASK, &waitMask, nullptr);
    sigprocmask(SIG_SETMASK, &heldMask, nullptr);
  }
  return interrupted != 0;
}

void InstallSignalHandling() {
  struct sigaction ignored {};
  ignored.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignored, nullptr);
  sigaction(SIGXFSZ, &ignored, nullptr);
  struct sigaction current {};
  sigaction(SIGINT, nullptr, &current);
  if (current.sa_handler == SIG_IGN) return;  // started immune to it, as in the background
  sigevent repeat{};
  repeat.sigev_notify = SIGEV_SIGNAL;
  repeat.sigev_signo = SIGINT;
  timed = timer_create(CLOCK_MONOTONIC, &repeat, &ticker) == 0;
  sigset_t interrupt;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  sigprocmask(SIG_BLOCK, &interrupt, &waitMask);
  heldMask = waitMask;
  sigaddset(&heldMask, SIGINT);
  sigdelset(&waitMask, SIGINT);
  interruptible = true;
  struct sigaction handler {};
  handler.sa_handler = OnInterrupt;  // without SA_RESTART: the call returns
  sigemptyset(&handler.sa_mask);
  sigaction(SIGINT, &handler, nullptr);
}

IoResult FdSource::Read(std::span<char> into) {
  return Transfer(fd_, POLLIN, [&] { return read(fd_, into.data(), into.size()); });
}

FdSink::FdSink(int fd) : fd_(fd), characterDevice_(OnCharacterDevice(fd)) {}

// A part written is followed by the rest, as a terminal suspended in its
// wait returns with part of a write, and a file that took part of a write
// fails the next one.
IoResult FdSink::Write(std::span<const char> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::span<const char> rest = bytes.subspan(done);
    const IoResult result = Transfer(fd_, POLLOUT, [&] { return write(fd_, rest.data(), rest.size()); });
    done += result.count;
    if (result.error != 0 || result.count == 0) return {done, result.error};
  }
  return {done, 0};
}

}  // namespace console
