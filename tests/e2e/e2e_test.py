#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-2-Clause
"""End-to-end tests of one built program: exit codes, when output is written
out, the keyboard interrupt, input and output faults, and the end of input.

Run as: e2e_test.py PROGRAM EXECUTABLE FOLDER, the folder holding the
program's program.json and transcripts, with the environment running.py
describes.
"""
import errno
import json
import os
import pty
import resource
import signal
import subprocess
import sys
import tempfile
import tty
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import transcript  # noqa: E402  (tests/transcript.py)
from running import (DEADLINE, STOP_MESSAGE, asleep, at_clock, on_a_terminal, read_exactly, read_ready,  # noqa: E402
                     read_to_end, read_until, until)
import running  # noqa: E402
from launch import command  # noqa: E402  (tests/launch.py)

PROGRAM, EXECUTABLE, FOLDER = sys.argv[1:4]
COMMAND = command(EXECUTABLE)
TRANSCRIPTS_DIR = os.path.join(FOLDER, "transcripts")

# From program.json: the answers that lead to its first number question
# (None: it reads no number), answers that make the program write well
# past two buffers whatever its dice, and the module its stops name; from
# the transcripts: what it writes last before it first waits for input.
with open(os.path.join(FOLDER, "program.json")) as facts:
    INFO = {key: value.encode() if isinstance(value, str) else value for key, value in json.load(facts).items()}
INFO["first_prompt"] = transcript.first_prompt(transcript.cases(TRANSCRIPTS_DIR))
MODULE = f"{INFO['module']:04X}".encode()
BUFFER = running.buffer_size()


def transcripts():
    """Every transcript of the program, each played on its clock readings."""
    return transcript.cases(TRANSCRIPTS_DIR)


def longest_clean_transcript():
    """The transcript with the most output and a normal end."""
    return max((case for case in transcripts() if case.exit_code == 0), key=lambda case: len(case.output))


def run(given=b"", stdout=subprocess.PIPE, stdin=None, preexec=None, env=None):
    """Runs the program to its end; returns (exit code, output)."""
    proc = subprocess.run(
        COMMAND, input=None if stdin is not None else given, stdin=stdin, stdout=stdout,
        stderr=subprocess.PIPE, timeout=DEADLINE, preexec_fn=preexec, env=env)
    return proc.returncode, proc.stdout


class Spawned:
    """The program with its standard input on a pipe held open by the test."""

    def __init__(self, stdout, env=None):
        self.proc = subprocess.Popen(COMMAND, stdin=subprocess.PIPE, stdout=stdout, env=env)

    def finish(self):
        code = self.proc.wait(timeout=DEADLINE)
        for stream in (self.proc.stdin, self.proc.stdout):
            if stream:
                stream.close()
        return code


class OnAPseudoTerminal:
    """The program on a pseudo-terminal of its own, as at a real terminal."""

    def __init__(self):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.execvp(COMMAND[0], COMMAND)

    def first_prompt(self):
        """What the terminal shows up to the first prompt, once it shows."""
        return read_until(self.fd, on_a_terminal(INFO["first_prompt"]))

    def type(self, text):
        os.write(self.fd, text)

    def finish(self):
        try:
            rest = read_to_end(self.fd)
        finally:
            code = running.exit_code(self.pid)
            os.close(self.fd)
        return code, rest


class ExitCodes(unittest.TestCase):
    def test_end_of_input_at_once_ends_in_order(self):
        code, _ = run(stdin=subprocess.DEVNULL)
        self.assertEqual(code, 0)

    def test_every_transcript_gives_its_output_and_code(self):
        for case in transcripts():
            with self.subTest(case.name):
                code, out = run(case.input, env=at_clock(*case.readings))
                self.assertEqual(code, case.exit_code)
                self.assertEqual(transcript.masked_like(out, case.output), case.output)

    def test_a_malformed_number_stops_with_106_after_the_prompt(self):
        if INFO["to_a_number"] is None:
            self.skipTest("no number is read")
        code, out = run(INFO["to_a_number"] + b"abc\n")
        self.assertEqual(code, 106)
        match = STOP_MESSAGE.search(out)
        self.assertIsNotNone(match, out[-80:])
        self.assertEqual(match.groups(), (b"106", MODULE))
        self.assertTrue(out[: match.start()].endswith((b"? ", b"? \n")), out[-80:])

    def test_every_stop_of_the_transcripts_names_the_module(self):
        """The transcripts show a stop's location as a placeholder; the
        built program names its module there."""
        stops = [case for case in transcripts() if STOP_MESSAGE.search(case.output.replace(b"????", b"0000"))]
        if not stops:
            self.skipTest("no transcript stops")
        for case in stops:
            with self.subTest(case.name):
                _, out = run(case.input, env=at_clock(*case.readings))
                match = STOP_MESSAGE.search(out)
                self.assertIsNotNone(match, out[-80:])
                self.assertEqual(match.group(2), MODULE)


class EndOfInput(unittest.TestCase):
    def test_end_of_file_typed_at_a_terminal_ends_with_status_0(self):
        term = OnAPseudoTerminal()
        term.first_prompt()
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
                code, _ = run(text)
                self.assertIn(code, (0, 106))

    def test_carriage_return_and_line_feed_read_like_a_line_feed(self):
        case = longest_clean_transcript()
        _, plain = run(case.input, env=at_clock(*case.readings))
        _, crlf = run(case.input.replace(b"\n", b"\r\n"), env=at_clock(*case.readings))
        self.assertEqual(crlf, plain, case.name)


class WrittenOut(unittest.TestCase):
    def test_a_prompt_shows_on_a_terminal_before_the_read(self):
        term = OnAPseudoTerminal()
        term.first_prompt()  # before the program has read anything
        term.type(b"\x04")
        term.finish()

    def test_into_a_pipe_only_whole_buffers_go_out_before_the_end(self):
        _, whole = run(env=at_clock())
        opening = whole[:whole.index(INFO["first_prompt"]) + len(INFO["first_prompt"])]
        spawned = Spawned(subprocess.PIPE, env=at_clock())
        pipe = spawned.proc.stdout.fileno()
        full_buffers = opening[:len(opening) // BUFFER * BUFFER]
        early = read_exactly(pipe, len(full_buffers))
        # Asleep, it waits for the first answer: all it wrote before is in the pipe.
        until(lambda: asleep(spawned.proc.pid), "the program waits for input")
        early += read_ready(pipe)
        spawned.proc.stdin.close()
        out = early + spawned.proc.stdout.read()
        self.assertEqual(spawned.finish(), 0)
        self.assertEqual(early, opening[:len(opening) // BUFFER * BUFFER], "the full buffers, and no more")
        self.assertEqual(out, whole)

    def test_into_the_controlling_side_of_a_pseudo_terminal_reaches_the_other_side(self):
        controller, other = os.openpty()
        try:
            tty.setraw(other)
            code, _ = run(stdin=subprocess.DEVNULL, stdout=controller, env=at_clock())
            whole = run(env=at_clock())[1]
            shown = read_exactly(other, len(whole)) + read_ready(other)
        finally:
            os.close(controller)
            os.close(other)
        self.assertEqual((code, shown), (0, whole))


class Interrupt(unittest.TestCase):
    def test_at_a_prompt_into_a_file_gives_255_with_the_output_written(self):
        with tempfile.TemporaryFile() as out:
            spawned = Spawned(out)
            until(lambda: asleep(spawned.proc.pid), "the program waits for input")
            spawned.proc.send_signal(signal.SIGINT)
            self.assertEqual(spawned.finish(), 255)
            out.seek(0)
            written = out.read()
        self.assertTrue(written.endswith(INFO["first_prompt"]), written[-80:])

    def test_at_a_prompt_on_a_terminal_gives_255(self):
        term = OnAPseudoTerminal()
        seen = term.first_prompt()
        term.type(b"\x03")
        code, rest = term.finish()
        self.assertEqual(code, 255)
        self.assertNotIn(b"Runtime error", seen + rest)


class OutputFaults(unittest.TestCase):
    def setUp(self):
        self.given = INFO["chatty"]
        _, out = run(self.given)
        self.assertGreater(len(out), 2 * BUFFER, "needs output past two buffers")

    def test_a_full_disk_gives_101(self):
        with open("/dev/full", "wb") as full:
            code, _ = run(self.given, stdout=full)
        self.assertEqual(code, 101)

    def test_a_file_that_takes_fewer_bytes_holds_exactly_those_and_gives_101(self):
        limit = 200

        def limited():  # the signal as a shell leaves it, whatever the test runner did
            signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

        _, whole = run(self.given, env=at_clock())
        with tempfile.TemporaryFile() as out:
            code, _ = run(self.given, stdout=out, preexec=limited, env=at_clock())
            out.seek(0)
            held = out.read()
        self.assertEqual(code, 101)
        self.assertEqual(held, whole[:limit])

    def test_a_pipe_without_reader_gives_32_not_death_by_signal(self):
        reader, writer = os.pipe()
        os.close(reader)
        code, _ = run(self.given, stdout=writer)
        os.close(writer)
        self.assertEqual(code, errno.EPIPE)

    def test_standard_output_closed_or_not_open_for_writing_gives_9(self):
        reader, writer = os.pipe()
        cases = {"closed": dict(stdout=None, preexec=lambda: os.close(1)),
                 "the reading end of a pipe": dict(stdout=reader)}
        try:
            for label, how in cases.items():
                with self.subTest(label):
                    code, _ = run(self.given, **how)
                    self.assertEqual(code, errno.EBADF)
        finally:
            os.close(reader)
            os.close(writer)


class InputFaults(unittest.TestCase):
    def test_standard_input_a_directory_gives_21(self):
        directory = os.open(os.path.dirname(EXECUTABLE), os.O_RDONLY)
        try:
            code, out = run(stdin=directory)
        finally:
            os.close(directory)
        self.assertEqual(code, errno.EISDIR)
        self.assertRegex(out, rb"Runtime error 021 at [0-9A-F]{4}:[0-9A-F]{4}\.\n\Z")

    def test_standard_input_closed_gives_9(self):
        code, out = run(stdin=subprocess.DEVNULL, preexec=lambda: os.close(0))
        self.assertEqual(code, errno.EBADF)
        self.assertRegex(out, rb"Runtime error 009 at ")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
