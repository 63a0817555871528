#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-2-Clause
"""End-to-end tests of one program's Windows executable under Wine: every
transcript through pipes, the options, the faults of the output and the
interrupt at a read and at a write.

Run as: exe_test.py PROGRAM EXE CLOCKED_EXE FOLDER VERSION, where CLOCKED_EXE
is the same program with the clock of CLOCK_READINGS (clock_readings.cpp)
and FOLDER holds its program.json and transcripts; WINE64 names Wine and
BUFFERSIZE_PROGRAM the .exe that prints the console's buffer size. ctest
gives the prefix (prefix.cmake). What cannot mean anything under Wine, the
terminals of other users, mount namespaces and /proc in the program's view,
is left to the native end-to-end tests.
"""
import errno
import fcntl
import json
import os
import signal
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "e2e"))
import transcript  # noqa: E402  (tests/transcript.py)
from running import DEADLINE, STOP_MESSAGE, as_a_shell_leaves_them, read_exactly, until  # noqa: E402

PROGRAM, EXE, CLOCKED_EXE, FOLDER, VERSION = sys.argv[1:6]
WINE64 = os.environ["WINE64"]
CASES = transcript.cases(os.path.join(FOLDER, "transcripts"))
with open(os.path.join(FOLDER, "program.json")) as facts:
    RECORD = json.load(facts)
FIRST_PROMPT = transcript.first_prompt(CASES)
PIPE_SIZE = 4096  # the room of the full pipe: the least a pipe has
READ, WRITE = 0, 1  # the system calls' numbers on x86-64


def run(executable, given=b"", stdout=subprocess.PIPE, env=None, args=()):
    """Runs the executable under Wine to its end; gives (exit code, output, errors)."""
    proc = subprocess.run([WINE64, executable, *args], input=given, stdout=stdout, stderr=subprocess.PIPE,
                          env=env, timeout=DEADLINE)
    return proc.returncode, proc.stdout, proc.stderr


def waits_in(pid, call, standard):
    """Whether a thread of the process sleeps in the system call `call`
    (READ or WRITE) on its standard descriptor `standard` or a copy of it:
    under Wine a thread of the program's own makes its reads and writes,
    on a descriptor Wine gives it."""
    wanted = os.readlink(f"/proc/{pid}/fd/{standard}")
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/syscall") as state:
                number, fd = state.read().split()[:2]
            if number == str(call) and os.readlink(f"/proc/{pid}/fd/{int(fd, 16)}") == wanted:
                return True
        except (OSError, ValueError):  # the thread or descriptor is gone, or the thread runs
            continue
    return False


def at_clock(readings):
    return dict(os.environ, CLOCK_READINGS=" ".join(readings))


CHATTY = RECORD["chatty"].encode()  # answers that make it write past two buffers


BUFFER = int(run(os.environ["BUFFERSIZE_PROGRAM"])[1])


class Transcripts(unittest.TestCase):
    def test_every_transcript_gives_its_bytes_and_code(self):
        for case in CASES:
            with self.subTest(case.name):
                code, out, _ = run(CLOCKED_EXE, case.input, env=at_clock(case.readings))
                self.assertEqual((code, transcript.masked_like(out, case.output)), (case.exit_code, case.output))

    def test_a_malformed_number_stops_with_106_and_its_message(self):
        if RECORD["to_a_number"] is None:
            self.skipTest("the program reads no number")
        code, out, _ = run(EXE, RECORD["to_a_number"].encode() + b"x\n")
        self.assertEqual((code, STOP_MESSAGE.search(out).group(1)), (106, b"106"))


class Options(unittest.TestCase):
    def test_help_version_and_anything_else(self):
        usage = f"usage: {PROGRAM} [--help | --version]\n".encode()
        cases = {("--help",): (0, usage + RECORD["help"].encode() + b"\n", b""),
                 ("--version",): (0, f"{PROGRAM} (consolegames) {VERSION}\n".encode(), b""),
                 ("--helpful",): (2, b"", usage),
                 ("--help", "--version"): (2, b"", usage)}
        for args, expected in cases.items():
            with self.subTest(args):
                self.assertEqual(run(EXE, args=args), expected)


class OutputFaults(unittest.TestCase):
    def test_a_pipe_without_reader_gives_32(self):
        reader, writer = os.pipe()
        os.close(reader)
        try:
            code, _, _ = run(EXE, CHATTY, stdout=writer)
        finally:
            os.close(writer)
        self.assertEqual(code, errno.EPIPE)

    def test_a_full_disk_gives_101(self):
        with open("/dev/full", "wb") as full:
            code, _, _ = run(EXE, CHATTY, stdout=full)
        self.assertEqual(code, 101)


class Interrupt(unittest.TestCase):
    """Ctrl-C as Wine gives it to a console program: SIGINT to its process."""

    def test_at_a_read_gives_255_with_the_output_written(self):
        with tempfile.TemporaryFile() as out:
            proc = subprocess.Popen([WINE64, EXE], stdin=subprocess.PIPE, stdout=out)
            try:
                until(lambda: waits_in(proc.pid, READ, 0), "the program reads its first answer")
                proc.send_signal(signal.SIGINT)
                code = proc.wait(timeout=DEADLINE)
            finally:
                proc.stdin.close()
            out.seek(0)
            written = out.read()
        self.assertEqual(code, 255)
        self.assertTrue(written.endswith(FIRST_PROMPT), written[-80:])

    def test_at_a_write_to_a_full_pipe_gives_255(self):
        # The pipe has room for one buffer, and the next waits for room.
        reader, writer = os.pipe()
        fcntl.fcntl(writer, fcntl.F_SETPIPE_SZ, PIPE_SIZE)
        filler = b"-" * (PIPE_SIZE - BUFFER)
        os.write(writer, filler)
        with tempfile.TemporaryFile() as given:
            given.write(CHATTY)
            given.seek(0)
            proc = subprocess.Popen([WINE64, EXE], stdin=given, stdout=writer)
        os.close(writer)
        try:
            until(lambda: waits_in(proc.pid, WRITE, 1), "the program waits for room")
            proc.send_signal(signal.SIGINT)
            code = proc.wait(timeout=DEADLINE)
            shown = read_exactly(reader, PIPE_SIZE)
        finally:
            os.close(reader)
        self.assertEqual((code, shown[:len(filler)]), (255, filler))

if __name__ == "__main__":
    as_a_shell_leaves_them()
    unittest.main(argv=sys.argv[:1], verbosity=2)
