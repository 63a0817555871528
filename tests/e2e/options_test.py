#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-2-Clause
"""The command line of every built program: --help, --version and the
refusal of anything else, none of which starts a game.

Run as: options_test.py VERSION NAME=EXECUTABLE ...
"""
import os
import subprocess
import sys
import unittest

from running import DEADLINE
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from launch import command  # noqa: E402  (tests/launch.py)

VERSION = sys.argv[1]
PROGRAMS = dict(argument.split("=", 1) for argument in sys.argv[2:])
if not PROGRAMS:
    sys.exit("no programs given: nothing would be tested")


def run(executable, *arguments, stdout=subprocess.PIPE):
    # Standard input stays open and empty: a program that started its game
    # would wait on it and time out.
    return subprocess.run(command(executable, *arguments), stdin=subprocess.PIPE, stdout=stdout,
                          stderr=subprocess.PIPE, timeout=DEADLINE)


class Options(unittest.TestCase):
    def test_help_gives_the_usage_line_and_one_sentence_on_standard_output(self):
        for name, executable in PROGRAMS.items():
            with self.subTest(program=name):
                result = run(executable, "--help")
                usage, sentence, *rest = result.stdout.decode().split("\n")
                self.assertEqual(usage, f"usage: {name} [--help | --version]")
                self.assertRegex(sentence, r"^[A-Z][^\n]* [^\n]*\.$")
                self.assertEqual(rest, [""])
                self.assertEqual((result.returncode, result.stderr), (0, b""))

    def test_version_gives_name_suite_and_version(self):
        for name, executable in PROGRAMS.items():
            with self.subTest(program=name):
                result = run(executable, "--version")
                self.assertEqual(result.stdout.decode(), f"{name} (consolegames) {VERSION}\n")
                self.assertEqual((result.returncode, result.stderr), (0, b""))

    def test_any_other_command_line_gets_the_usage_line_on_standard_error_and_2(self):
        refused = [["-h"], ["--hel"], ["--help=x"], ["help"], ["--verbose"], [""],
                   ["--help", "--version"], ["--version", "x"]]
        for name, executable in PROGRAMS.items():
            for arguments in refused:
                with self.subTest(program=name, arguments=arguments):
                    result = run(executable, *arguments)
                    self.assertEqual(result.stderr.decode(), f"usage: {name} [--help | --version]\n")
                    self.assertEqual((result.returncode, result.stdout), (2, b""))

    def test_help_that_cannot_be_written_gives_the_system_error(self):
        # A closed standard output refuses the text: EBADF, not success.
        for name, executable in PROGRAMS.items():
            with self.subTest(program=name):
                result = subprocess.run(command(executable, "--help"), stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        timeout=DEADLINE, preexec_fn=lambda: os.close(1))
                self.assertEqual(result.returncode, 9)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
