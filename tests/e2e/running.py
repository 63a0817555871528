# SPDX-License-Identifier: BSD-2-Clause
"""What the end-to-end tests need to run a built program and follow it: its
clock, the size of its output buffer, and waits for events. A test waits
for what the program does (a prompt shown, a sleep in a read or a write,
its end), never for a time, so that a busy machine gives the verdict a
quiet one gives; only a program that hangs runs into DEADLINE.

The build gives two paths in the environment: BUFFERSIZE_PROGRAM, which
prints the size of the console's output buffer, and CLOCK_LIBRARY, the
library that sets a program's clock (tests/support/clock_readings.c). A
library goes into LD_PRELOAD as preloaded() gives it, never by its path.
"""
import array
import fcntl
import os
import re
import select
import signal
import subprocess
import tempfile
import termios
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from launch import command  # noqa: E402  (tests/launch.py)
from preload import preloaded  # noqa: E402,F401  (tests/preload.py)

DEADLINE = 60.0  # seconds for what takes milliseconds
# A stop message at the end of the output, with its error number.
STOP_MESSAGE = re.compile(rb"Runtime error (\d{3}) at ([0-9A-F]{4}):[0-9A-F]{4}\.\n\Z")  # the code, the module


def as_a_shell_leaves_them():
    """The signals the program meets at their default dispositions, whatever
    the test runner ignores."""
    for number in (signal.SIGINT, signal.SIGPIPE, signal.SIGXFSZ, signal.SIGALRM):
        signal.signal(number, signal.SIG_DFL)


def buffer_size():
    """The bytes of the console's output buffer, as built."""
    printed = subprocess.run(command(os.environ["BUFFERSIZE_PROGRAM"]), capture_output=True, check=True,
                             timeout=DEADLINE)
    return int(printed.stdout)


def at_clock(*readings):
    """The environment in which the program's clock gives `readings`
    ("HH:MM:SS.hh") in turn and then keeps the last; by default one
    reading, 00:00:00.00."""
    return dict(os.environ, TZ="UTC", CLOCK_READINGS=" ".join(readings or ["00:00:00.00"]),
                LD_PRELOAD=preloaded(os.environ["CLOCK_LIBRARY"]))


def on_a_terminal(text):
    """`text` as a terminal shows it: each line end as carriage return and line feed."""
    return text.replace(b"\n", b"\r\n")


# What a flood of the record's `again` answers that ends too soon means.
AGAIN_ENDS = ("its record's `again` answers (program.json) must bring its question round again with more"
              " output, however often they are given")


def until(condition, what, pid=None):
    """Returns once `condition()` holds; fails naming `what` when it does not
    hold within the deadline, or at once when the process `pid` has ended."""
    deadline = time.monotonic() + DEADLINE
    while not condition():
        if pid is not None and state(pid) == "Z":
            raise AssertionError(f"the program ended before {what}")
        if time.monotonic() > deadline:
            raise AssertionError(f"not within {DEADLINE:.0f} s: {what}")
        time.sleep(0.002)


def state(pid):
    """The state of the process, a child not yet waited for, as /proc/PID/stat
    gives it: "S" sleeping, "Z" ended, ..."""
    with open(f"/proc/{pid}/stat") as stat:
        return stat.read().rpartition(")")[2].split()[0]


def asleep(pid):
    """Whether the process sleeps in the system, waiting for an event: for
    a program whose output has room, its input."""
    return state(pid) == "S"


def a_file_holding(data):
    """An unnamed file holding `data`, open at its start: a program's input
    that is all there and never waits."""
    file = tempfile.TemporaryFile()
    file.write(data)
    file.seek(0)
    return file


def bytes_unread(fd):
    """The bytes a read of the pipe or terminal fd would find."""
    count = array.array("i", [0])
    fcntl.ioctl(fd, termios.FIONREAD, count)
    return count[0]


def read_until(fd, wanted):
    """Reads fd until what was read ends with `wanted`, and gives it; fails
    when fd ends first or the deadline passes."""
    seen = b""
    deadline = time.monotonic() + DEADLINE
    while not seen.endswith(wanted):
        if not select.select([fd], [], [], max(0.0, deadline - time.monotonic()))[0]:
            raise AssertionError(f"{wanted!r} not shown within {DEADLINE:.0f} s: {seen[-80:]!r}")
        chunk = read_some(fd)
        if not chunk:
            raise AssertionError(f"ended before {wanted!r}: {seen[-80:]!r}")
        seen += chunk
    return seen


def read_exactly(fd, count):
    """The next `count` bytes of fd; fails when fd ends first or the
    deadline passes."""
    seen = b""
    deadline = time.monotonic() + DEADLINE
    while len(seen) < count:
        if not select.select([fd], [], [], max(0.0, deadline - time.monotonic()))[0]:
            raise AssertionError(f"{count} bytes not given within {DEADLINE:.0f} s: {seen[-80:]!r}")
        chunk = read_some(fd, count - len(seen))
        if not chunk:
            raise AssertionError(f"ended after {len(seen)} of {count} bytes: {seen[-80:]!r}")
        seen += chunk
    return seen


def read_ready(fd):
    """What fd holds now, without waiting."""
    seen = b""
    while select.select([fd], [], [], 0)[0] and (chunk := read_some(fd)):
        seen += chunk
    return seen


def read_to_end(fd):
    """Everything fd delivers until its end: the end of file, or, on the
    controlling side of a pseudo-terminal, the end of its program."""
    seen = b""
    deadline = time.monotonic() + DEADLINE
    while True:
        if not select.select([fd], [], [], max(0.0, deadline - time.monotonic()))[0]:
            raise AssertionError(f"no end within {DEADLINE:.0f} s: {seen[-80:]!r}")
        chunk = read_some(fd)
        if not chunk:
            return seen
        seen += chunk


def read_some(fd, most=65536):
    try:
        return os.read(fd, most)
    except OSError:  # the terminal is gone with its program
        return b""


def exit_code(pid):
    """The exit code of the child, or None when it has not ended within
    the deadline; then it is killed."""
    deadline = time.monotonic() + DEADLINE
    while (ended := os.waitpid(pid, os.WNOHANG))[0] == 0:
        if time.monotonic() > deadline:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
            return None
        time.sleep(0.002)
    return os.waitstatus_to_exitcode(ended[1])
