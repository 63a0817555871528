#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-2-Clause
"""End-to-end tests of one built program where its output and input meet
their limits: a pipe that nobody reads, the keyboard interrupt that comes
with the end of the input, output that fails at the normal end.

Run as: faults_test.py PROGRAM EXECUTABLE FOLDER, the folder holding the
program's program.json, with the environment running.py describes.
"""
import errno
import fcntl
import json
import os
import pty
import resource
import signal
import subprocess
import sys
import tempfile
import termios
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import transcript  # noqa: E402  (tests/transcript.py)
from running import (DEADLINE, STOP_MESSAGE, a_file_holding, as_a_shell_leaves_them, asleep, at_clock,  # noqa: E402
                     bytes_unread, exit_code, on_a_terminal, preloaded, read_to_end, read_until, until)
import running  # noqa: E402
from launch import command  # noqa: E402  (tests/launch.py)

PROGRAM, EXECUTABLE, FOLDER = sys.argv[1:4]
COMMAND = command(EXECUTABLE)

# From program.json: the answers that lead to its first number question
# (None: it reads no number, and its first question is meant), and an answer
# there that brings the question round again, with more output each time;
# from the transcripts: what it writes last before it first waits for input.
with open(os.path.join(FOLDER, "program.json")) as facts:
    FACTS = json.load(facts)
READS_A_NUMBER = FACTS["to_a_number"] is not None
INFO = dict(before=(FACTS["to_a_number"] or "").encode(), again=FACTS["again"].encode(),
            first_prompt=transcript.first_prompt(transcript.cases(os.path.join(FOLDER, "transcripts"))))
FIXED_CLOCK = at_clock()
BUFFERSIZE = running.buffer_size()
RACES = 20  # runs of a race whose every outcome is checked


def start(stdin, stdout, **options):
    options.setdefault("preexec_fn", as_a_shell_leaves_them)
    return subprocess.Popen(COMMAND, stdin=stdin, stdout=stdout, **options)


def run(given, stdout=subprocess.PIPE, preexec=None, env=FIXED_CLOCK):
    """Runs the program on `given`, by default at the fixed clock; gives its
    exit code and output."""
    def prepare():
        as_a_shell_leaves_them()
        if preexec:
            preexec()

    proc = subprocess.run(COMMAND, input=given, stdout=stdout, env=env, preexec_fn=prepare,
                          timeout=DEADLINE)
    return proc.returncode, proc.stdout


def output_of(given):
    """The whole output of a run on `given`, read as it comes."""
    return run(given)[1]


def flood():
    """Input that makes the program write far more than a pipe holds."""
    return INFO["before"] + INFO["again"] * 3000


def terminal_of(pid):
    """The program's terminal, opened anew: not the controlling terminal of the test."""
    return os.open(os.readlink(f"/proc/{pid}/fd/1"), os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)


class APipeNobodyReads(unittest.TestCase):
    def test_fills_to_its_capacity_and_the_interrupt_then_ends_the_wait_at_once(self):
        reader, writer = os.pipe()
        with a_file_holding(flood()) as given:
            proc = start(given, writer, env=FIXED_CLOCK)
        os.close(writer)
        try:
            capacity = fcntl.fcntl(reader, fcntl.F_GETPIPE_SZ)
            # Every write it could take goes in; then it waits with the pipe full.
            until(lambda: bytes_unread(reader) == capacity and asleep(proc.pid),
                  f"the pipe filled: {running.AGAIN_ENDS}", proc.pid)
            proc.send_signal(signal.SIGINT)
            self.assertEqual(proc.wait(timeout=DEADLINE), 255)
            written = read_to_end(reader)
        finally:
            proc.kill()
            proc.wait()
            os.close(reader)
        self.assertEqual(written, output_of(flood())[: len(written)], "no byte lost or written twice")


class ATerminalNobodyReads(unittest.TestCase):
    """The program on a terminal that shows nothing more: the echo of the
    typed lines takes the room a write found, so that the write, part done,
    waits for more."""

    def setUp(self):
        self.given = INFO["before"] + INFO["again"] * ((3000 - len(INFO["before"])) // len(INFO["again"]))
        self.pid, self.terminal = pty.fork()
        if self.pid == 0:
            as_a_shell_leaves_them()
            os.execvp(COMMAND[0], COMMAND)
        self.addCleanup(os.close, self.terminal)
        read_until(self.terminal, on_a_terminal(INFO["first_prompt"]))
        os.write(self.terminal, self.given + b"\x04")
        # Asleep with typed lines still to read, it waits in a write.
        program_side = terminal_of(self.pid)
        try:
            until(lambda: asleep(self.pid) and bytes_unread(program_side) > 0,
                  f"it waited in a write: {running.AGAIN_ENDS}", self.pid)
        finally:
            os.close(program_side)

    def test_a_suspension_in_the_wait_does_not_end_the_program(self):
        os.kill(self.pid, signal.SIGSTOP)
        self.assertTrue(os.WIFSTOPPED(os.waitpid(self.pid, os.WUNTRACED)[1]))
        os.kill(self.pid, signal.SIGCONT)
        shown = read_to_end(self.terminal)
        self.assertEqual(exit_code(self.pid), 0, shown[-80:])

    def test_the_interrupt_ends_the_wait_at_once_with_255(self):
        os.kill(self.pid, signal.SIGINT)
        self.assertEqual(exit_code(self.pid), 255)


class TheInterruptWithTheEndOfInput(unittest.TestCase):
    def test_that_comes_as_the_read_meets_the_end_ends_the_program_with_255(self):
        # The library sends the interrupt in the moment after the read has
        # met the end of the input, with the interrupt held off again: a
        # program that only looks for it in its waits ends with 0.
        at_the_end = dict(FIXED_CLOCK,
                          LD_PRELOAD=preloaded(os.environ["CLOCK_LIBRARY"], os.environ["INTERRUPT_AT_END"]))
        terminal, program_side = os.openpty()
        self.addCleanup(os.close, terminal)
        proc = start(subprocess.DEVNULL, program_side, env=at_the_end)
        os.close(program_side)
        try:
            read_to_end(terminal)
            self.assertEqual(proc.wait(timeout=DEADLINE), 255)
        finally:
            proc.kill()
            proc.wait()

    def test_typed_with_the_end_of_file_at_a_terminal_ends_the_program(self):
        # The terminal drops the typed input at the interrupt: a read that
        # was about to take the end of file must not wait on with the
        # interrupt held off, and the run would hang. The terminal wakes the
        # read at the end of file before it takes in the interrupt, so a
        # read on another processor may take the end of file first and end
        # the program with 0 before the interrupt reaches it: what no
        # timing changes is that every run ends, with 255 or that 0.
        codes = []
        for _ in range(RACES):
            pid, terminal = pty.fork()
            if pid == 0:
                as_a_shell_leaves_them()
                os.execvp(COMMAND[0], COMMAND)
            try:
                read_until(terminal, on_a_terminal(INFO["first_prompt"]))  # then it reads
                os.write(terminal, b"\x04\x03")
                read_to_end(terminal)
            finally:
                os.close(terminal)
                codes.append(exit_code(pid))
        self.assertEqual(set(codes) - {0, 255}, set(), codes)


class NonBlockingInput(unittest.TestCase):
    """Input whose description another program made non-blocking is waited
    for like any other: the answers, typed late, are read."""

    def test_answers_that_come_late_are_read_as_if_given_at_once(self):
        given = INFO["before"] + INFO["again"]
        reader, writer = os.pipe()
        os.set_blocking(reader, False)
        proc = start(reader, subprocess.PIPE, env=FIXED_CLOCK)
        os.close(reader)
        until(lambda: asleep(proc.pid), "the program waits for input")  # having found none
        os.write(writer, given)
        os.close(writer)
        out, _ = proc.communicate(timeout=DEADLINE)
        self.assertEqual((proc.returncode, out), run(given))


def ending_in_part_of_a_buffer(start, end):
    """The first of start + end, start + again + end, ... whose output, less
    the stop message, leaves part of a buffer for the last write-out, and
    that output: a text of the game may make any one of them come out in
    whole buffers."""
    for rounds in range(4):
        given = start + INFO["again"] * rounds + end
        whole = STOP_MESSAGE.sub(b"", output_of(given))
        if len(whole) % BUFFERSIZE != 0:
            return given, whole
    raise AssertionError("every session tried fills its last buffer exactly")


class TheLastWriteOut(unittest.TestCase):
    """The output that goes out as the program ends."""

    def test_failing_at_a_normal_end_gives_the_failure_code(self):
        code, _ = run(b"", stdout=None, preexec=lambda: os.close(1))
        self.assertEqual(code, errno.EBADF)

    def test_cut_by_the_file_size_limit_gives_101_and_no_byte_more(self):
        cases = {"normal end": (b"", b"", 101)}
        if READS_A_NUMBER:
            cases["stop"] = (INFO["before"], b"abc\n", 106)  # the first failure's code stays
        for label, (start, end, expected) in cases.items():
            with self.subTest(label):
                given, whole = ending_in_part_of_a_buffer(start, end)
                limit = len(whole) - (len(whole) % BUFFERSIZE + 1) // 2  # half the last write-out
                with tempfile.TemporaryFile() as out:
                    code, _ = run(given, stdout=out,
                                  preexec=lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit)))
                    out.seek(0)
                    held = out.read()
                self.assertEqual(code, expected, f"on {given!r}"
                                 + (f": {running.AGAIN_ENDS}" if INFO["again"] in given else ""))
                self.assertEqual(held, whole[:limit])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
