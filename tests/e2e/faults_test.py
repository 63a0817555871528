#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-2-Clause
"""End-to-end tests of one built program where its output and input meet
their limits: a pipe that nobody reads, the keyboard interrupt that comes
with the end of the input, output that fails at the normal end.

Run as: faults_test.py PROGRAM EXECUTABLE FOLDER, the folder holding the
program's program.json, with BUFFERSIZE in the environment (the bytes of
the console's output buffer) and FAKETIME_LIBRARY (the path of libfaketime).
"""
import array
import errno
import fcntl
import json
import os
import pty
import re
import resource
import select
import signal
import subprocess
import sys
import tempfile
import termios
import time
import unittest

PROGRAM, EXECUTABLE, FOLDER = sys.argv[1:4]

# From program.json: the answers that lead to its first number question
# (None: it reads no number, and its first question is meant), and an answer
# there that brings the question round again, with more output each time.
with open(os.path.join(FOLDER, "program.json")) as facts:
    FACTS = json.load(facts)
READS_A_NUMBER = FACTS["to_a_number"] is not None
INFO = dict(before=(FACTS["to_a_number"] or "").encode(), again=FACTS["again"].encode())
FAKETIME = os.environ["FAKETIME_LIBRARY"]  # libfaketime, as the build found it
FIXED_CLOCK = dict(os.environ, TZ="UTC", FAKETIME="2026-12-22 00:00:00.005", LD_PRELOAD=FAKETIME)
STOP_MESSAGE = re.compile(rb"Runtime error \d{3} at [0-9A-F]{4}:[0-9A-F]{4}\.\n\Z")
BUFFERSIZE = int(os.environ["BUFFERSIZE"])
QUICK = 1.0  # seconds within which a program must end once it has been told to
RACES = 20  # runs of a race that shows in most of them while it is open


def as_a_shell_leaves_them():
    """The signals the program meets at their default dispositions, whatever
    the test runner ignores."""
    for number in (signal.SIGINT, signal.SIGPIPE, signal.SIGXFSZ):
        signal.signal(number, signal.SIG_DFL)


def start(stdin, stdout, **options):
    options.setdefault("preexec_fn", as_a_shell_leaves_them)
    return subprocess.Popen([EXECUTABLE], stdin=stdin, stdout=stdout, **options)


def run(given, stdout=subprocess.PIPE, preexec=None, env=FIXED_CLOCK):
    """Runs the program on `given`, by default at the fixed clock; gives its
    exit code and output."""
    def prepare():
        as_a_shell_leaves_them()
        if preexec:
            preexec()

    proc = subprocess.run([EXECUTABLE], input=given, stdout=stdout, env=env, preexec_fn=prepare,
                          timeout=10)
    return proc.returncode, proc.stdout


def output_of(given):
    """The whole output of a run on `given`, read as it comes."""
    return run(given)[1]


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


def exit_code_within(pid, seconds):
    """The exit code of the child, or None when it is still running after
    `seconds`; then it is killed."""
    deadline = time.monotonic() + seconds
    while (ended := os.waitpid(pid, os.WNOHANG))[0] == 0 and time.monotonic() < deadline:
        time.sleep(0.01)
    if ended[0] == 0:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
        return None
    return os.waitstatus_to_exitcode(ended[1])


def on_separate_processors():
    """Pins the test and the program it starts to processors of their own, so
    that the program, woken by the end of its input, cannot run in the test's
    place before the test has sent the interrupt too. Gives the preexec step
    that pins the program."""
    processors = sorted(os.sched_getaffinity(0))
    if len(processors) < 2:
        return lambda: None
    os.sched_setaffinity(0, processors[:1])
    return lambda: os.sched_setaffinity(0, processors[1:])


class ATerminalNobodyReads(unittest.TestCase):
    """The program on a terminal that shows nothing more: the echo of the
    typed lines takes the room a write found, so that the write, part done,
    waits for more."""

    def setUp(self):
        self.given = INFO["before"] + INFO["again"] * ((3000 - len(INFO["before"])) // len(INFO["again"]))
        self.pid, self.terminal = pty.fork()
        if self.pid == 0:
            as_a_shell_leaves_them()
            os.execv(EXECUTABLE, [EXECUTABLE])
        self.addCleanup(os.close, self.terminal)
        os.write(self.terminal, self.given + b"\x04")
        time.sleep(0.5)  # the terminal is full, and the program waits in a write

    def test_a_stop_in_the_wait_does_not_end_the_program(self):
        for number in (signal.SIGSTOP, signal.SIGCONT):
            os.kill(self.pid, number)
            time.sleep(0.1)
        shown = b""
        while chunk := read_until_quiet(self.terminal, quiet=1.0):
            shown += chunk
        self.assertEqual(exit_code_within(self.pid, QUICK), 0, shown[-80:])

    def test_the_interrupt_ends_the_wait_at_once_with_255(self):
        os.kill(self.pid, signal.SIGINT)
        self.assertEqual(exit_code_within(self.pid, QUICK), 255)


class TheInterruptWithTheEndOfInput(unittest.TestCase):
    def setUp(self):
        processors = os.sched_getaffinity(0)
        self.addCleanup(os.sched_setaffinity, 0, processors)

    def test_ends_the_program_with_255(self):
        pin = on_separate_processors()
        codes = []
        for _ in range(RACES):
            terminal, program_side = os.openpty()
            reader, writer = os.pipe()
            proc = start(reader, program_side, preexec_fn=lambda: (as_a_shell_leaves_them(), pin()))
            os.close(program_side)
            os.close(reader)
            try:
                read_until_quiet(terminal)  # the first question is out; the program waits
                os.close(writer)
                os.kill(proc.pid, signal.SIGINT)
                read_until_quiet(terminal)
                codes.append(proc.wait(timeout=10))
            finally:
                proc.kill()
                proc.wait()
                os.close(terminal)
        # On a busy machine the test may be held up between the two events
        # long enough for the program to end before the interrupt is even
        # sent: that run ends with 0, and rightly so. An interrupt that is
        # lost when it comes with the end of the input loses nearly every run.
        self.assertGreater(codes.count(255), RACES // 2, codes)
        self.assertEqual(set(codes) - {0}, {255}, codes)

    def test_typed_with_the_end_of_file_at_a_terminal_ends_the_program_with_255(self):
        # The terminal drops the typed input at the interrupt: a read that
        # was about to take the end of file must not wait on with the
        # interrupt held off.
        for _ in range(RACES):
            pid, terminal = pty.fork()
            if pid == 0:
                as_a_shell_leaves_them()
                os.execv(EXECUTABLE, [EXECUTABLE])
            try:
                read_until_quiet(terminal)
                os.write(terminal, b"\x04\x03")
                read_until_quiet(terminal)
                self.assertEqual(exit_code_within(pid, QUICK), 255)
            finally:
                os.close(terminal)


class NonBlockingInput(unittest.TestCase):
    """Input whose description another program made non-blocking is waited
    for like any other: the answers, typed late, are read."""

    def test_answers_that_come_late_are_read_as_if_given_at_once(self):
        given = INFO["before"] + INFO["again"]
        reader, writer = os.pipe()
        os.set_blocking(reader, False)
        proc = start(reader, subprocess.PIPE, env=FIXED_CLOCK)
        os.close(reader)
        time.sleep(0.2)
        os.write(writer, given)
        os.close(writer)
        out, _ = proc.communicate(timeout=10)
        self.assertEqual((proc.returncode, out), run(given))


class TheLastWriteOut(unittest.TestCase):
    """The output that goes out as the program ends."""

    def test_failing_at_a_normal_end_gives_the_failure_code(self):
        # The clock stays the host's: the library that fixes it would take the free descriptor 1.
        code, _ = run(b"", stdout=None, preexec=lambda: os.close(1), env=None)
        self.assertEqual(code, errno.EBADF)

    def test_cut_by_the_file_size_limit_gives_101_and_no_byte_more(self):
        cases = {"normal end": (b"", 101)}
        if READS_A_NUMBER:
            cases["stop"] = (INFO["before"] + INFO["again"] + b"abc\n", 106)  # the first failure's code stays
        for label, (given, expected) in cases.items():
            with self.subTest(label):
                whole = STOP_MESSAGE.sub(b"", output_of(given))
                limit = len(whole) - (len(whole) % BUFFERSIZE + 1) // 2  # half the last write-out
                self.assertLess(limit, len(whole))
                with tempfile.TemporaryFile() as out:
                    code, _ = run(given, stdout=out,
                                  preexec=lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit)))
                    out.seek(0)
                    held = out.read()
                self.assertEqual(code, expected)
                self.assertEqual(held, whole[:limit])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
