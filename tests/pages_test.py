#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-2-Clause
"""The limits each manual page states hold for its program: every example
the page lists under its answers, an answer typed and what the game makes
of it, is played against the built program. "reads as Y" must give the
session Y gives, at the same clock reading; "stops the game with exit
status N" must end the game with the stop message and N.

Run as: pages_test.py SOURCE_DIR NAME=EXECUTABLE ...
"""
import os
import re
import subprocess
import sys
import unittest

SOURCE_DIR = sys.argv[1]
PROGRAMS = dict(argument.split("=", 1) for argument in sys.argv[2:])

# The answers that lead to the question the page's examples are typed at.
LEAD_IN = {"lobshot": b"", "hitstand": b"n\n", "dicepair": b"n\n", "horsedice": b"", "triodice": b"n\n"}
EXAMPLE = re.compile(r"^\.TP(?: \d+)?\n\.B (\S+)\n(?:\(.*?\) )?"
                     r"(?:reads as (\S+)|stops the game with exit status (\d+))$", re.M)
FAKETIME = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"
STOP_MESSAGE = re.compile(rb"Runtime error (\d{3}) at [0-9A-F]{4}:[0-9A-F]{4}\.\n\Z")


def unescaped(roff):
    return roff.replace("\\-", "-").replace("\\&", "")


def examples(program):
    """(typed, read as or None, exit status or None) of each listed example."""
    with open(os.path.join(SOURCE_DIR, program, program + ".6")) as f:
        page = f.read()
    return [(unescaped(typed), unescaped(read_as) if read_as else None, int(status) if status else None)
            for typed, read_as, status in EXAMPLE.findall(page)]


def play(program, answer):
    """The game played up to the question, the answer, then the end of input,
    with the clock standing still."""
    environment = dict(os.environ, TZ="UTC", FAKETIME="2026-12-22 10:11:12.345", LD_PRELOAD=FAKETIME)
    result = subprocess.run([PROGRAMS[program]], input=LEAD_IN[program] + answer.encode() + b"\n",
                            capture_output=True, env=environment, timeout=10)
    return result.returncode, result.stdout


class PageExamples(unittest.TestCase):
    def test_every_page_that_reads_numbers_lists_examples(self):
        for program in LEAD_IN:
            with self.subTest(program=program):
                self.assertGreaterEqual(len(examples(program)), 3)

    def test_each_example_is_what_the_program_does(self):
        for program in LEAD_IN:
            for typed, read_as, status in examples(program):
                with self.subTest(program=program, typed=typed):
                    code, output = play(program, typed)
                    if status is None:
                        self.assertEqual((code, output), play(program, read_as))
                        self.assertIsNone(STOP_MESSAGE.search(output))
                    else:
                        self.assertEqual(code, status, output[-200:])
                        self.assertRegex(output, STOP_MESSAGE)
                        self.assertEqual(int(STOP_MESSAGE.search(output).group(1)), status)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
