#!/usr/bin/env python3
"""End-to-end tests of one built program where its output and input meet
their limits: a pipe that nobody reads, the keyboard interrupt that comes
with the end of the input, output that fails at the normal end.

Run as: faults_test.py PROGRAM EXECUTABLE
"""
import array
import fcntl
import os
import select
import signal
import subprocess
import sys
import tempfile
import termios
import time
import unittest

PROGRAM, EXECUTABLE = sys.argv[1:3]

# For each program: the answers that lead to its first question, and an
# answer there that brings the question round again, with more output each
# time.
PROGRAMS = {
    "lobshot": dict(before=b"", again=b"0\n" * 10 + b"y\n"),  # ten angles, then one more target
    "hitstand": dict(before=b"n\n", again=b"1\n"),  # a bet below the least
    "dicepair": dict(before=b"n\n", again=b"99\n"),
    "horsedice": dict(before=b"", again=b"99\n"),
    "triodice": dict(before=b"n\n", again=b"0\n"),
    "radixquiz": dict(before=b"", again=b"9\n"),
}
INFO = PROGRAMS[PROGRAM]
FAKETIME = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"
FIXED_CLOCK = dict(os.environ, TZ="UTC", FAKETIME="2026-12-22 00:00:00.005", LD_PRELOAD=FAKETIME)
QUICK = 1.0  # seconds within which a program must end once it has been told to
RACES = 20  # runs of a race that shows in most of them while it is open


def as_a_shell_leaves_them():
    """The signals the program meets at their default dispositions, whatever
    the test runner ignores."""
    for number in (signal.SIGINT, signal.SIGPIPE, signal.SIGXFSZ):
        signal.signal(number, signal.SIG_DFL)


def start(stdin, stdout, **options):
    return subprocess.Popen([EXECUTABLE], stdin=stdin, stdout=stdout, preexec_fn=as_a_shell_leaves_them,
                            **options)


def output_of(given):
    """The whole output of a run on `given`, read as it comes, at the fixed clock."""
    return subprocess.run([EXECUTABLE], input=given, stdout=subprocess.PIPE, env=FIXED_CLOCK,
                          preexec_fn=as_a_shell_leaves_them, timeout=10).stdout


def flood():
    """Input that makes the program write far more than a pipe holds."""
    return INFO["before"] + INFO["again"] * 3000


def bytes_in_pipe(reader):
    count = array.array("i", [0])
    fcntl.ioctl(reader, termios.FIONREAD, count)
    return count[0]


def settled_pipe(reader, quiet=0.3, most=5.0):
    """What the pipe holds once the writer has stopped adding to it."""
    held, deadline = -1, time.monotonic() + most
    while time.monotonic() < deadline:
        time.sleep(quiet)
        now = bytes_in_pipe(reader)
        if now == held:
            break
        held = now
    return held


def read_all(fd):
    seen = b""
    while chunk := os.read(fd, 65536):
        seen += chunk
    return seen


def read_until_quiet(fd, quiet=0.1):
    """What fd delivers until it has been quiet for `quiet` seconds or is gone."""
    seen = b""
    while select.select([fd], [], [], quiet)[0]:
        try:
            chunk = os.read(fd, 4096)
        except OSError:  # a terminal whose program has ended
            break
        if not chunk:
            break
        seen += chunk
    return seen


class APipeNobodyReads(unittest.TestCase):
    def test_fills_to_its_capacity_and_the_interrupt_then_ends_the_wait_at_once(self):
        reader, writer = os.pipe()
        with tempfile.TemporaryFile() as given:
            given.write(flood())
            given.seek(0)
            proc = start(given, writer, env=FIXED_CLOCK)
        os.close(writer)
        try:
            held = settled_pipe(reader)
            self.assertEqual(held, fcntl.fcntl(reader, fcntl.F_GETPIPE_SZ), "every write it could take went in")
            interrupted = time.monotonic()
            proc.send_signal(signal.SIGINT)
            self.assertEqual(proc.wait(timeout=10), 255)
            self.assertLess(time.monotonic() - interrupted, QUICK)
            written = read_all(reader)
        finally:
            proc.kill()
            proc.wait()
            os.close(reader)
        self.assertEqual(written, output_of(flood())[: len(written)], "no byte lost or written twice")


class TheInterruptWithTheEndOfInput(unittest.TestCase):
    def test_ends_the_program_with_255_every_time(self):
        codes = []
        for _ in range(RACES):
            terminal, program_side = os.openpty()
            reader, writer = os.pipe()
            proc = start(reader, program_side)
            os.close(program_side)
            os.close(reader)
            try:
                read_until_quiet(terminal)  # the first question is out; the program waits
                os.close(writer)  # the end of the input and the interrupt, as close together as can be
                os.kill(proc.pid, signal.SIGINT)
                read_until_quiet(terminal)
                codes.append(proc.wait(timeout=10))
            finally:
                proc.kill()
                proc.wait()
                os.close(terminal)
        self.assertEqual(codes, [255] * RACES)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
