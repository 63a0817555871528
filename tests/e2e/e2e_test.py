#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-2-Clause
"""End-to-end tests of one built program: exit codes, when output is written
out, the keyboard interrupt, input and output faults, and the end of input.

Run as: e2e_test.py PROGRAM EXECUTABLE FOLDER, the folder holding the
program's program.json and transcripts, with BUFFERSIZE in the
environment (the bytes of the console's output buffer) and FAKETIME_LIBRARY
(the path of libfaketime).
"""
import errno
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
import time
import tty
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import transcript  # noqa: E402  (tests/transcript.py)

PROGRAM, EXECUTABLE, FOLDER = sys.argv[1:4]
TRANSCRIPTS_DIR = os.path.join(FOLDER, "transcripts")

# From program.json: the answers that lead to its first number question
# (None: it reads no number), and answers that make the program write well
# past two buffers whatever its dice; from the transcripts: what it writes
# last before it first waits for input.
with open(os.path.join(FOLDER, "program.json")) as facts:
    INFO = {key: value.encode() if isinstance(value, str) else value for key, value in json.load(facts).items()}
INFO["first_prompt"] = transcript.first_prompt(transcript.cases(TRANSCRIPTS_DIR))
BUFFER = int(os.environ["BUFFERSIZE"])
STOP_MESSAGE = re.compile(rb"Runtime error (\d{3}) at [0-9A-F]{4}:[0-9A-F]{4}\.\n\Z")
FAKETIME = os.environ["FAKETIME_LIBRARY"]  # libfaketime, as the build found it
QUICK = 1.0  # seconds within which a program must end once its input has


def at_clock(reading="00:00:00.00"):
    """The environment that stands the program's clock at one reading; the
    half hundredth keeps a reading such as .92 from being taken as .9199."""
    return dict(os.environ, TZ="UTC", FAKETIME=f"2026-12-22 {reading}5", LD_PRELOAD=FAKETIME)


def transcripts():
    """The program's transcripts that need one clock reading only: a fixed
    clock of the executable can give no other."""
    return [case for case in transcript.cases(TRANSCRIPTS_DIR) if len(set(case.readings)) == 1]


def longest_clean_transcript():
    """The transcript with the most output and a normal end."""
    return max((case for case in transcripts() if case.exit_code == 0), key=lambda case: len(case.output))


def run(given=b"", stdout=subprocess.PIPE, stdin=None, preexec=None, env=None):
    """Runs the program to its end; returns (exit code, output, seconds)."""
    started = time.monotonic()
    proc = subprocess.run(
        [EXECUTABLE], input=None if stdin is not None else given, stdin=stdin, stdout=stdout,
        stderr=subprocess.PIPE, timeout=10, preexec_fn=preexec, env=env)
    return proc.returncode, proc.stdout, time.monotonic() - started


def wait_for(fd, wanted, seconds=QUICK):
    """Reads fd until `wanted` has appeared at the end of what was read."""
    seen = b""
    deadline = time.monotonic() + seconds
    while not seen.endswith(wanted):
        ready, _, _ = select.select([fd], [], [], max(0, deadline - time.monotonic()))
        if not ready:
            break
        try:
            chunk = os.read(fd, 4096)
        except OSError:
            break
        if not chunk:
            break
        seen += chunk
    return seen


def read_for_a_while(fd, seconds=0.3):
    """What fd delivers until it has been quiet for `seconds`."""
    seen = b""
    while select.select([fd], [], [], seconds)[0]:
        chunk = os.read(fd, 4096)
        if not chunk:
            break
        seen += chunk
    return seen


class Spawned:
    """The program with its standard input on a pipe held open by the test."""

    def __init__(self, stdout, env=None):
        self.proc = subprocess.Popen([EXECUTABLE], stdin=subprocess.PIPE, stdout=stdout, env=env)

    def finish(self):
        code = self.proc.wait(timeout=10)
        for stream in (self.proc.stdin, self.proc.stdout):
            if stream:
                stream.close()
        return code


class OnAPseudoTerminal:
    """The program on a pseudo-terminal of its own, as at a real terminal."""

    def __init__(self):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.execv(EXECUTABLE, [EXECUTABLE])

    def type(self, text):
        os.write(self.fd, text)

    def finish(self):
        rest = b""
        while True:
            try:
                chunk = os.read(self.fd, 4096)
            except OSError:  # the terminal is gone with the program
                break
            if not chunk:
                break
            rest += chunk
        _, status = os.waitpid(self.pid, 0)
        os.close(self.fd)
        return os.waitstatus_to_exitcode(status), rest


class ExitCodes(unittest.TestCase):
    def test_end_of_input_at_once_ends_in_order(self):
        code, _, seconds = run(stdin=subprocess.DEVNULL)
        self.assertEqual(code, 0)
        self.assertLess(seconds, QUICK)

    def test_every_transcript_gives_its_output_and_code(self):
        for case in transcripts():
            with self.subTest(case.name):
                code, out, _ = run(case.input, env=at_clock(case.readings[0]))
                self.assertEqual(code, case.exit_code)
                self.assertEqual(transcript.masked_like(out, case.output), case.output)

    def test_a_malformed_number_stops_with_106_after_the_prompt(self):
        if INFO["to_a_number"] is None:
            self.skipTest("no number is read")
        code, out, _ = run(INFO["to_a_number"] + b"abc\n")
        self.assertEqual(code, 106)
        match = STOP_MESSAGE.search(out)
        self.assertIsNotNone(match, out[-80:])
        self.assertEqual(match.group(1), b"106")
        self.assertTrue(out[: match.start()].endswith((b"? ", b"? \n")), out[-80:])

    def test_an_angle_beyond_the_real_type_stops_with_205(self):
        if PROGRAM != "lobshot":
            self.skipTest("only the artillery reads real numbers")
        code, out, _ = run(b"6e37\n")
        self.assertEqual(code, 205)
        self.assertRegex(out, re.escape(INFO["first_prompt"]) + rb"Runtime error 205 at 0001:[0-9A-F]{4}\.\n\Z")


class EndOfInput(unittest.TestCase):
    def test_end_of_file_typed_at_a_terminal_ends_with_status_0(self):
        term = OnAPseudoTerminal()
        wait_for(term.fd, INFO["first_prompt"])
        term.type(b"\x04")
        code, _ = term.finish()
        self.assertEqual(code, 0)

    def test_odd_bytes_neither_hang_nor_crash(self):
        given = longest_clean_transcript().input
        odd = {
            "code 26": given.replace(b"\n", b"\n\x1a", 3),
            "code 26 alone": b"\x1a\n" * 3,
            "NUL bytes": given.replace(b"\n", b"\0\n"),
            "bytes above 127": given.replace(b"\n", b"\xe9\xff\n"),
            "long lines": given.replace(b"\n", b" " * 300 + b"x" * 700 + b"\n"),
        }
        for label, text in odd.items():
            with self.subTest(label):
                code, _, seconds = run(text)
                self.assertIn(code, (0, 106))
                self.assertLess(seconds, QUICK)

    def test_carriage_return_and_line_feed_read_like_a_line_feed(self):
        case = longest_clean_transcript()
        _, plain, _ = run(case.input, env=at_clock())
        _, crlf, _ = run(case.input.replace(b"\n", b"\r\n"), env=at_clock())
        self.assertEqual(crlf, plain, case.name)


class WrittenOut(unittest.TestCase):
    def test_a_prompt_shows_on_a_terminal_before_the_read(self):
        term = OnAPseudoTerminal()
        seen = wait_for(term.fd, INFO["first_prompt"])
        self.assertTrue(seen.endswith(INFO["first_prompt"].replace(b"\n", b"\r\n")), seen[-80:])
        term.type(b"\x04")
        term.finish()

    def test_into_a_pipe_only_whole_buffers_go_out_before_the_end(self):
        _, whole, _ = run(env=at_clock())
        opening = whole[:whole.index(INFO["first_prompt"]) + len(INFO["first_prompt"])]
        spawned = Spawned(subprocess.PIPE, env=at_clock())
        early = read_for_a_while(spawned.proc.stdout.fileno())
        spawned.proc.stdin.close()
        out = early + spawned.proc.stdout.read()
        self.assertEqual(spawned.finish(), 0)
        self.assertEqual(early, opening[:len(opening) // BUFFER * BUFFER], "the full buffers, and no more")
        self.assertEqual(out, whole)

    def test_into_the_controlling_side_of_a_pseudo_terminal_reaches_the_other_side(self):
        controller, other = os.openpty()
        try:
            tty.setraw(other)
            code, _, _ = run(stdin=subprocess.DEVNULL, stdout=controller, env=at_clock())
            shown = read_for_a_while(other)
        finally:
            os.close(controller)
            os.close(other)
        self.assertEqual((code, shown), (0, run(env=at_clock())[1]))


class Interrupt(unittest.TestCase):
    def test_at_a_prompt_into_a_file_gives_255_with_the_output_written(self):
        with tempfile.TemporaryFile() as out:
            spawned = Spawned(out)
            time.sleep(0.3)
            spawned.proc.send_signal(signal.SIGINT)
            self.assertEqual(spawned.finish(), 255)
            out.seek(0)
            written = out.read()
        self.assertTrue(written.endswith(INFO["first_prompt"]), written[-80:])

    def test_at_a_prompt_on_a_terminal_gives_255(self):
        term = OnAPseudoTerminal()
        seen = wait_for(term.fd, INFO["first_prompt"].replace(b"\n", b"\r\n"))
        term.type(b"\x03")
        code, rest = term.finish()
        self.assertEqual(code, 255)
        self.assertNotIn(b"Runtime error", seen + rest)


class OutputFaults(unittest.TestCase):
    def setUp(self):
        self.given = INFO["chatty"]
        _, out, _ = run(self.given)
        self.assertGreater(len(out), 2 * BUFFER, "needs output past two buffers")

    def test_a_full_disk_gives_101(self):
        with open("/dev/full", "wb") as full:
            code, _, _ = run(self.given, stdout=full)
        self.assertEqual(code, 101)

    def test_a_file_that_takes_fewer_bytes_holds_exactly_those_and_gives_101(self):
        limit = 200

        def limited():  # the signal as a shell leaves it, whatever the test runner did
            signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

        _, whole, _ = run(self.given, env=at_clock())
        with tempfile.TemporaryFile() as out:
            code, _, _ = run(self.given, stdout=out, preexec=limited, env=at_clock())
            out.seek(0)
            held = out.read()
        self.assertEqual(code, 101)
        self.assertEqual(held, whole[:limit])

    def test_a_pipe_without_reader_gives_32_not_death_by_signal(self):
        reader, writer = os.pipe()
        os.close(reader)
        code, _, _ = run(self.given, stdout=writer)
        os.close(writer)
        self.assertEqual(code, errno.EPIPE)

    def test_standard_output_closed_or_not_open_for_writing_gives_9(self):
        reader, writer = os.pipe()
        cases = {"closed": dict(stdout=None, preexec=lambda: os.close(1)),
                 "the reading end of a pipe": dict(stdout=reader)}
        try:
            for label, how in cases.items():
                with self.subTest(label):
                    code, _, _ = run(self.given, **how)
                    self.assertEqual(code, errno.EBADF)
        finally:
            os.close(reader)
            os.close(writer)


class InputFaults(unittest.TestCase):
    def test_standard_input_a_directory_gives_21(self):
        directory = os.open(os.path.dirname(EXECUTABLE), os.O_RDONLY)
        try:
            code, out, _ = run(stdin=directory)
        finally:
            os.close(directory)
        self.assertEqual(code, errno.EISDIR)
        self.assertRegex(out, rb"Runtime error 021 at [0-9A-F]{4}:[0-9A-F]{4}\.\n\Z")

    def test_standard_input_closed_gives_9(self):
        code, out, _ = run(stdin=subprocess.DEVNULL, preexec=lambda: os.close(0))
        self.assertEqual(code, errno.EBADF)
        self.assertRegex(out, rb"Runtime error 009 at ")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
