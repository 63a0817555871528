// SPDX-License-Identifier: BSD-2-Clause
#include "console/windows/streams.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

namespace console {

namespace {

// The keyboard interrupt comes as a call of the control handler on a
// thread of its own, which notes it and sets an event. A read or write in
// progress cannot be relied on to end then: under Wine neither
// CancelSynchronousIo nor the interrupt ends a read or write of a pipe.
// So the standard input's and output's calls run on a thread each, their
// courier, and the main thread waits for the call or the interrupt,
// whichever comes first; at the interrupt it leaves the call to itself.
// A courier carries its own copy of the bytes, so that a call left behind
// touches nothing of the program's.
std::atomic<bool> interrupted{false};
HANDLE interruptEvent = nullptr;  // set by the handler, once

// How long a call may take after the interrupt: the output takes what it
// has room for at once, and the courier's thread is to start even on a
// busy machine. A read of a console that ends without bytes, as Ctrl-C
// ends it, waits as long for the handler to tell whether it was that.
constexpr DWORD MOMENT = 1000;  // milliseconds

BOOL WINAPI OnInterrupt(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  interrupted = true;
  SetEvent(interruptEvent);
  return TRUE;
}

bool InterruptWithinAMoment() {
  return interrupted || (interruptEvent != nullptr && WaitForSingleObject(interruptEvent, MOMENT) == WAIT_OBJECT_0);
}

// One read or write of a handle: the call's outcome.
struct Call {
  BOOL done = FALSE;
  DWORD count = 0;
  DWORD error = ERROR_SUCCESS;
};

Call Perform(HANDLE handle, bool write, char* bytes, DWORD length) {
  Call call;
  call.done = write ? WriteFile(handle, bytes, length, &call.count, nullptr)
                    : ReadFile(handle, bytes, length, &call.count, nullptr);
  if (!call.done) call.error = GetLastError();
  return call;
}

// A thread that makes one handle's calls, one at a time, for the main
// thread. Where it does not run (it could not be had, or the program
// answers its command line) the calls are made directly.
class Courier {
 public:
  static constexpr DWORD LOAD = 4096;  // the most bytes one call carries

  void Start(HANDLE handle, bool write) {
    handle_ = handle;
    write_ = write;
    request_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    done_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (request_ != nullptr && done_ != nullptr) {
      thread_ = CreateThread(nullptr, 64 * 1024, Run, this, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    }
  }

  bool Running() const { return thread_ != nullptr; }

  // Reads into `bytes`, or writes them, up to LOAD bytes. Gives false
  // when the interrupt came first: the call is left to itself, and no
  // other is made after it.
  bool Carry(std::span<char> bytes, Call& call) {
    if (left_) return false;
    length_ = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), LOAD));
    if (write_) std::copy_n(bytes.data(), length_, load_);
    SetEvent(request_);
    const HANDLE events[] = {done_, interruptEvent};
    const DWORD waited =
        interrupted ? WaitForSingleObject(done_, MOMENT) : WaitForMultipleObjects(2, events, FALSE, INFINITE);
    if (waited != WAIT_OBJECT_0) {
      left_ = true;
      return false;
    }
    call = call_;
    if (!write_) std::copy_n(load_, call.count, bytes.data());
    return true;
  }

 private:
  static DWORD WINAPI Run(void* self) {
    auto& courier = *static_cast<Courier*>(self);
    for (;;) {
      WaitForSingleObject(courier.request_, INFINITE);
      courier.call_ = Perform(courier.handle_, courier.write_, courier.load_, courier.length_);
      SetEvent(courier.done_);
    }
  }

  HANDLE handle_ = nullptr;
  bool write_ = false;
  HANDLE request_ = nullptr;
  HANDLE done_ = nullptr;
  HANDLE thread_ = nullptr;
  bool left_ = false;  // a call was left at the interrupt
  char load_[LOAD] = {};
  DWORD length_ = 0;
  Call call_;
};

Courier inputCourier;
Courier outputCourier;

// The C library's error number for a Windows error of a read or write, as
// its table maps them, but for a pipe whose reader has gone ("the pipe is
// being closed", "no process is on the other end"), which it calls an
// invalid argument: that is the broken pipe of every other system.
int ErrorNumber(DWORD error) {
  switch (error) {
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED:
      return EPIPE;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_INVALID_HANDLE:
    case ERROR_ACCESS_DENIED:  // a handle not open for the transfer, as the C library's read and write say
      return EBADF;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_NOT_ENOUGH_QUOTA:
      return ENOMEM;
    case ERROR_WRITE_PROTECT:
    case ERROR_LOCK_VIOLATION:
    case ERROR_SHARING_VIOLATION:
      return EACCES;
    default:
      return EINVAL;
  }
}

HANDLE StandardHandle(Standard which) {
  return GetStdHandle(which == Standard::Input    ? STD_INPUT_HANDLE
                      : which == Standard::Output ? STD_OUTPUT_HANDLE
                                                  : STD_ERROR_HANDLE);
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetFileType(handle) == FILE_TYPE_CHAR && GetConsoleMode(handle, &mode);
}

// One call of the handle, carried by its courier where it has one that
// runs; false when the interrupt came first.
bool Transfer(Courier* courier, HANDLE handle, bool write, std::span<char> bytes, Call& call) {
  if (courier != nullptr && courier->Running()) return courier->Carry(bytes, call);
  call = Perform(handle, write, bytes.data(), static_cast<DWORD>(std::min<std::size_t>(bytes.size(), Courier::LOAD)));
  return true;
}

}  // namespace

void InstallInterruptHandling() {
  interruptEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (interruptEvent == nullptr) return;
  inputCourier.Start(StandardHandle(Standard::Input), false);
  outputCourier.Start(StandardHandle(Standard::Output), true);
  SetConsoleCtrlHandler(OnInterrupt, TRUE);
}

bool InterruptArrived() { return interrupted; }

HandleSource::HandleSource() : handle_(StandardHandle(Standard::Input)), console_(IsConsole(handle_)) {}

// The end of the input is a read without bytes or a pipe whose writer has
// gone; a console's read that Ctrl-C ends is the interrupt, whether or not
// its handler has run yet.
IoResult HandleSource::Read(std::span<char> into) {
  if (interrupted) return {0, EINTR};
  Call call;
  if (!Transfer(&inputCourier, handle_, false, into, call)) return {0, EINTR};
  if (interrupted || call.error == ERROR_OPERATION_ABORTED) return {call.count, EINTR};
  if (call.count > 0) return {call.count, 0};
  if (call.error == ERROR_BROKEN_PIPE || call.error == ERROR_HANDLE_EOF) return {0, 0};
  if (call.error != ERROR_SUCCESS) return {0, ErrorNumber(call.error)};
  if (console_ && InterruptWithinAMoment()) return {0, EINTR};
  return {0, 0};
}

HandleSink::HandleSink(Standard which)
    : handle_(StandardHandle(which)),
      output_(which == Standard::Output),
      characterDevice_(GetFileType(handle_) == FILE_TYPE_CHAR) {}

IoResult HandleSink::Write(std::span<const char> bytes) {
  Courier* const courier = output_ ? &outputCourier : nullptr;  // the standard error's calls are direct
  std::size_t done = 0;
  while (done < bytes.size()) {
    // The courier copies the bytes; a call made directly only reads them.
    const std::span<char> rest(const_cast<char*>(bytes.data()) + done, bytes.size() - done);
    Call call;
    if (!Transfer(courier, handle_, true, rest, call)) return {done, EINTR};
    done += call.count;
    if (interrupted || call.error == ERROR_OPERATION_ABORTED) return {done, EINTR};
    if (call.error != ERROR_SUCCESS) return {done, ErrorNumber(call.error)};
    if (call.count == 0) break;
  }
  return {done, 0};
}

}  // namespace console
