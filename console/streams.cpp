// SPDX-License-Identifier: BSD-2-Clause
#include "console/streams.h"

#include <fcntl.h>
#include <poll.h>
#include <setjmp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>

namespace console {

namespace {

volatile std::sig_atomic_t interrupted = 0;
bool interruptible = false;  // the handler is installed and SIGINT blocked
sigset_t waitMask;           // the signal mask while a stream waits
sigset_t heldMask;           // the signal mask otherwise: SIGINT blocked

sigjmp_buf readInterrupted;  // where a read goes when the interrupt comes in it
volatile std::sig_atomic_t reading = 0;

void OnInterrupt(int) {
  interrupted = 1;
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

// Whether fd takes a write at once; what the output does then is left to
// the write.
bool ReadyNow(int fd) {
  pollfd wanted{fd, POLLOUT, 0};
  return poll(&wanted, 1, 0) != 0;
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
      poll(&wanted, 1, -1);
    } else if (errno != EINTR) {
      return {0, errno};
    }
  }
}

// One system write, retried when a signal other than the interrupt breaks in.
IoResult WriteOnce(int fd, std::span<const char> bytes) {
  for (;;) {
    const ssize_t count = write(fd, bytes.data(), bytes.size());
    if (count >= 0) return {static_cast<std::size_t>(count), 0};
    if (errno != EINTR) return {0, errno};
  }
}

// A description of the pipe or terminal behind fd of its own, in
// non-blocking mode, or -1 where none can be had (no /proc, no reader any
// more, a terminal of another user). The description fd shares with the
// shell and every other writer must keep its flags. A blocking write to a
// full pipe or terminal would wait with the interrupt held off, and the
// readiness poll alone will not do, as it reports a pipe writable only
// while a whole page of it is free, although a short write would still be
// taken into the last one. The write with RWF_NOWAIT does the same for
// pipes, but only on recent kernels, and not for terminals. The description
// is kept clear of the standard descriptors, which may be closed and so
// free, and never makes a terminal the controlling one.
int OpenWithoutBlocking(int fd) {
  char path[32] = "/proc/self/fd/";
  char* end = path + std::strlen(path);
  *std::to_chars(end, path + sizeof path - 1, fd).ptr = '\0';
  const int opened = open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (opened < 0 || opened > STDERR_FILENO) return opened;
  const int moved = fcntl(opened, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  close(opened);
  return moved;
}

// Whether fd is open for writing. A description of the sink's own must not
// write where fd itself refuses to, as the reading end of a pipe does.
bool Writable(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
}

// Whether fd is a terminal that opening it anew gives again. The
// controlling side of a pseudo-terminal is not: it would give a new one.
bool IsTerminal(int fd) {
  int number = 0;
  return isatty(fd) == 1 && ioctl(fd, TIOCGPTN, &number) != 0;
}

}  // namespace

bool InterruptArrived() {
  if (interrupted == 0 && interruptible) {
    sigset_t pending;
    if (sigpending(&pending) == 0 && sigismember(&pending, SIGINT) == 1) interrupted = 1;
  }
  return interrupted != 0;
}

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
  heldMask = waitMask;
  sigaddset(&heldMask, SIGINT);
  sigdelset(&waitMask, SIGINT);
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

FdSink::FdSink(int fd) : fd_(fd), writable_(Writable(fd)) {
  struct stat status {};
  const bool known = fstat(fd, &status) == 0;
  characterDevice_ = known && S_ISCHR(status.st_mode);
  if (known && (S_ISFIFO(status.st_mode) || IsTerminal(fd)) && writable_) own_ = OpenWithoutBlocking(fd);
}

FdSink::~FdSink() {
  if (own_ >= 0) close(own_);
}

// A descriptor closed or not open for writing is not waited for, as it may
// never be ready: the write refuses the bytes at once.
IoResult FdSink::Write(std::span<const char> bytes) {
  if (!writable_) return Checked(WriteOnce(fd_, bytes));
  return Checked(own_ >= 0 ? WriteOrWait(bytes) : WriteWhenReady(bytes));
}

// The write is tried first and waits only while the output takes nothing,
// so that a pipe fills to its capacity; the wait lets the interrupt in. A
// pipe takes a write of up to PIPE_BUF bytes whole or not at all, a
// terminal as much as it has room for.
IoResult FdSink::WriteOrWait(std::span<const char> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const IoResult result = WriteOnce(own_, bytes.subspan(done));
    done += result.count;
    if (result.error == EAGAIN) {
      if (!AwaitReady(own_, POLLOUT)) return {done, EINTR};
    } else if (result.error != 0) {
      return {done, result.error};
    }
  }
  return {done, 0};
}

// Any other output is waited for before each write: a file never keeps a
// write waiting for long, and a terminal or socket that reports itself
// ready takes a short write at once. A terminal or socket may take part of
// a write and return with it when a stop breaks into its wait for room; the
// rest is written when the program goes on. A file that takes part of a
// write fails the next one, and a write that takes nothing ends the try.
// After the interrupt the output is only looked at.
IoResult FdSink::WriteWhenReady(std::span<const char> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    if (interrupted != 0 ? !ReadyNow(fd_) : !AwaitReady(fd_, POLLOUT)) return {done, EINTR};
    const IoResult result = WriteOnce(fd_, bytes.subspan(done));
    done += result.count;
    if (result.error != 0 || result.count == 0) return {done, result.error};
  }
  return {done, 0};
}

}  // namespace console
