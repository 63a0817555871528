// SPDX-License-Identifier: BSD-2-Clause
#include "console/streams.h"

#include <poll.h>
#include <setjmp.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace console {

namespace {

volatile std::sig_atomic_t interrupted = 0;
bool interruptible = false;  // the handler is installed and SIGINT blocked
sigset_t waitMask;           // the signal mask inside a stream's system calls
sigset_t heldMask;           // the signal mask otherwise: SIGINT blocked

sigjmp_buf readInterrupted;  // where a read goes when the interrupt comes in it
volatile std::sig_atomic_t reading = 0;

// Once the interrupt has come, a write that waits for room is broken off
// this often. The interrupt may come just before a write begins, which then
// has nothing else to end its wait; and every write after it is to take
// only what the output accepts at once.
constexpr suseconds_t BREAKEVERY = 10000;  // microseconds

void BreakOff(int) {}

void BreakWritesFromNowOn() {
  struct sigaction handler {};
  handler.sa_handler = BreakOff;  // without SA_RESTART: the write returns
  sigemptyset(&handler.sa_mask);
  sigaction(SIGALRM, &handler, nullptr);
  const itimerval every{{0, BREAKEVERY}, {0, BREAKEVERY}};
  setitimer(ITIMER_REAL, &every, nullptr);
}

void OnInterrupt(int) {
  interrupted = 1;
  BreakWritesFromNowOn();
  if (reading != 0) siglongjmp(readInterrupted, 1);
}

// The interrupt wins over whatever a read or write did when it came, taken
// in a wait or held off since.
IoResult Checked(IoResult result) {
  if (InterruptArrived()) result.error = EINTR;
  return result;
}

// Waits until fd is ready for `events`, letting the interrupt in meanwhile;
// false once it has come. Errors of the fd are left to the read or write.
bool AwaitReady(int fd, short events) {
  pollfd wanted{fd, events, 0};
  while (interrupted == 0) {
    if (ppoll(&wanted, 1, nullptr, interruptible ? &waitMask : nullptr) >= 0 || errno != EINTR) return true;
  }
  return false;
}

// One system read, retried when a signal other than the interrupt breaks
// in. Input shared with a program that made it non-blocking (the flag
// belongs to the description, not to us) is waited for, as a blocking read
// would wait.
IoResult ReadOnce(int fd, std::span<char> into) {
  for (;;) {
    const ssize_t count = read(fd, into.data(), into.size());
    if (count >= 0) return {static_cast<std::size_t>(count), 0};
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd wanted{fd, POLLIN, 0};
      ppoll(&wanted, 1, nullptr, nullptr);
    } else if (errno != EINTR) {
      return {0, errno};
    }
  }
}

// One system write, with the interrupt let in: the write takes what the
// output has room for and, where it must wait for more, returns at the
// interrupt with what it has taken. No count is ever lost, as the handler
// only notes the interrupt. Any other interruption is retried. Neither the
// description, which fd shares with the shell and every other writer, nor
// its flags are touched: a pipe, a terminal or a socket of another user
// cannot be opened anew, and one opened through /proc may not be fd's file.
IoResult WriteOnce(int fd, std::span<const char> bytes) {
  if (interruptible) sigprocmask(SIG_SETMASK, &waitMask, nullptr);  // an interrupt held off comes in here
  IoResult result;
  for (;;) {
    const ssize_t count = write(fd, bytes.data(), bytes.size());
    if (count >= 0) {
      result = {static_cast<std::size_t>(count), 0};
      break;
    }
    if (errno != EINTR || interrupted != 0) {
      result = {0, errno};
      break;
    }
  }
  if (interruptible) sigprocmask(SIG_SETMASK, &heldMask, nullptr);
  return result;
}

bool OnCharacterDevice(int fd) {
  struct stat status {};
  return fstat(fd, &status) == 0 && S_ISCHR(status.st_mode);
}

}  // namespace

// An interrupt held off since the last wait is let in: a pending signal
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
  struct sigaction handler {};
  handler.sa_handler = OnInterrupt;
  sigemptyset(&handler.sa_mask);
  sigaction(SIGINT, &handler, nullptr);
  sigset_t interrupt;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  sigprocmask(SIG_BLOCK, &interrupt, &waitMask);
  heldMask = waitMask;
  sigaddset(&heldMask, SIGINT);
  sigdelset(&waitMask, SIGINT);
  sigdelset(&waitMask, SIGALRM);  // it breaks writes off after the interrupt
  interruptible = true;
}

// The read itself lets the interrupt in, which jumps out of it. A wait for
// input to be ready and a read after it would not do: a terminal drops the
// typed input at the interrupt, and the read would then wait with the
// interrupt held off. What a read brought just before the jump is dropped,
// as the program ends.
IoResult FdSource::Read(std::span<char> into) {
  if (!interruptible) return Checked(ReadOnce(fd_, into));
  if (sigsetjmp(readInterrupted, 1) != 0) return {0, EINTR};  // with SIGINT blocked again
  reading = 1;
  sigprocmask(SIG_SETMASK, &waitMask, nullptr);
  const IoResult result = ReadOnce(fd_, into);
  sigprocmask(SIG_SETMASK, &heldMask, nullptr);
  reading = 0;
  return Checked(result);
}

FdSink::FdSink(int fd) : fd_(fd), characterDevice_(OnCharacterDevice(fd)) {}

// A part written is followed by the rest, as a terminal suspended in its
// wait returns with part of a write, and a file that took part of a write
// fails the next one. Output shared with a program that made it
// non-blocking is waited for, as a blocking write would wait.
IoResult FdSink::Write(std::span<const char> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const IoResult result = WriteOnce(fd_, bytes.subspan(done));
    done += result.count;
    if (result.error == EAGAIN || result.error == EWOULDBLOCK) {
      if (!AwaitReady(fd_, POLLOUT)) return {done, EINTR};
    } else if (result.error != 0 || result.count == 0) {
      return Checked({done, result.error});
    }
  }
  return Checked({done, 0});
}

}  // namespace console
