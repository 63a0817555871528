#include "console/streams.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace console {

namespace {

volatile std::sig_atomic_t interrupted = 0;
bool interruptible = false;  // the handler is installed and SIGINT blocked
sigset_t waitMask;           // the signal mask while a stream waits

void OnInterrupt(int) { interrupted = 1; }

// Waits until fd is ready for `events`, letting the interrupt in meanwhile;
// false once it has come. Errors of the fd are left to the read or write.
bool AwaitReady(int fd, short events) {
  if (!interruptible) return true;
  pollfd wanted{fd, events, 0};
  while (interrupted == 0) {
    if (ppoll(&wanted, 1, nullptr, &waitMask) >= 0 || errno != EINTR) return true;
  }
  return false;
}

}  // namespace

void InstallSignalHandling() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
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
  sigdelset(&waitMask, SIGINT);
  interruptible = true;
}

IoResult FdSource::Read(std::span<char> into) {
  if (!AwaitReady(fd_, POLLIN)) return {0, EINTR};
  for (;;) {
    const ssize_t count = read(fd_, into.data(), into.size());
    if (count >= 0) return {static_cast<std::size_t>(count), 0};
    if (errno != EINTR) return {0, errno};
  }
}

FdSink::FdSink(int fd) : fd_(fd) {
  struct stat status {};
  characterDevice_ = fstat(fd, &status) == 0 && S_ISCHR(status.st_mode);
}

// After the interrupt the rest of the output is written without waiting for it.
IoResult FdSink::Write(std::span<const char> bytes) {
  if (interrupted == 0 && !AwaitReady(fd_, POLLOUT)) return {0, EINTR};
  for (;;) {
    const ssize_t count = write(fd_, bytes.data(), bytes.size());
    if (count >= 0) return {static_cast<std::size_t>(count), 0};
    if (errno != EINTR) return {0, errno};
  }
}

}  // namespace console
