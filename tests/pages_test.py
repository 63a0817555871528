#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-2-Clause
"""The limits each manual page states hold for its program: every example
the page lists under its answers, an answer typed and what the game makes
of it, is played against the built program; the prose of a game's page
keeps no copy of a line the game writes, which the refresh would leave
behind when the text changes (its EXAMPLES, which the refresh rewrites,
show the texts); and every text the suite's page, consolegames(6), quotes is
one that every program writes. "reads as Y"
must give the session Y gives, at the same clock reading; "stops the game
with exit status N" must end the game with the stop message and N.

Run as: pages_test.py SOURCE_DIR NAME=EXECUTABLE ..., with CLOCK_LIBRARY in
the environment: the path of the library that sets the programs' clock.
"""
import json
import os
import re
import subprocess
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
import transcript  # noqa: E402
from launch import command  # noqa: E402
from preload import preloaded  # noqa: E402

SOURCE_DIR = sys.argv[1]
PROGRAMS = dict(argument.split("=", 1) for argument in sys.argv[2:])
if not PROGRAMS:
    sys.exit("no programs given: nothing would be tested")



def answers_to_a_number(program):
    """The answers that lead to the program's first number question, at which
    the page's examples are typed (None: it reads no number)."""
    with open(os.path.join(SOURCE_DIR, program, "program.json")) as f:
        answers = json.load(f)["to_a_number"]
    return None if answers is None else answers.encode()


LEAD_IN = {program: answers_to_a_number(program) for program in PROGRAMS if answers_to_a_number(program) is not None}
EXAMPLE = re.compile(r"^\.TP(?: \d+)?\n\.B (\S+)\n(?:\(.*?\) )?"
                     r"(?:reads as (\S+)|stops the game with exit status (\d+))$", re.M)
CLOCK = os.environ["CLOCK_LIBRARY"]  # tests/support/clock_readings.c, as built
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
    environment = dict(os.environ, TZ="UTC", CLOCK_READINGS="10:11:12.34", LD_PRELOAD=preloaded(CLOCK))
    result = subprocess.run(command(PROGRAMS[program]), input=LEAD_IN[program] + answer.encode() + b"\n",
                            capture_output=True, env=environment, timeout=10)
    return result.returncode, result.stdout


# A quoted text; one that holds a request (.IR N) or a build variable stands
# for many and is left out.
QUOTE = re.compile(r"\\\(lq(.*?)\\\(rq", re.S)
PLACEHOLDER = re.compile(r"\n\.|@")


def quoted_dialogue(page_path):
    with open(page_path) as f:
        page = f.read()
    return [unescaped(text).replace("\\ ", " ").replace("\n", " ")
            for text in QUOTE.findall(page) if not PLACEHOLDER.search(text)]


def dialogue_written(program):
    """All the program writes in its transcripts, the typed answers left out."""
    return "".join(case.output.decode()
                   for case in transcript.cases(Path(SOURCE_DIR, program, "transcripts")))


def lines_written(program):
    """Each line the program writes in its transcripts that has words in it,
    a question without the answer typed after it."""
    screens = (case.screen for case in transcript.cases(Path(SOURCE_DIR, program, "transcripts")))
    lines = (transcript.TYPED.sub("", line) for screen in screens for line in screen.split("\n"))
    return {" ".join(line.split()) for line in lines if len(re.findall(r"[A-Za-z]", line)) >= 4}


def prose(page_path):
    """The words of a page as a reader sees them, its EXAMPLES left out: the
    requests dropped, the escapes undone, one blank between words."""
    with open(page_path) as f:
        page = re.sub(r"^\.SH EXAMPLES\n.*?(?=^\.SH |\Z)", "", f.read(), flags=re.S | re.M)
    page = re.sub(r"^\.\\\".*$|^\.[A-Za-z]+", "", page, flags=re.M)
    page = re.sub(r"\\\((lq|rq)|\\f[BIRP]|\\c", "", unescaped(page).replace("\\ ", " "))
    return " ".join(page.split())


class PageQuotes(unittest.TestCase):
    def test_no_game_page_keeps_a_copy_of_what_the_game_writes(self):
        for program in PROGRAMS:
            text = prose(os.path.join(SOURCE_DIR, program, program + ".6"))
            for line in lines_written(program):
                with self.subTest(program=program, line=line):
                    self.assertNotIn(line, text, "a copy that goes stale when the game's text changes: "
                                                 "say it in words, EXAMPLES shows the text")

    def test_each_text_the_suite_page_quotes_is_one_every_program_writes(self):
        for text in quoted_dialogue(os.path.join(SOURCE_DIR, "console", "consolegames.6")):
            for program in PROGRAMS:
                with self.subTest(program=program, text=text):
                    self.assertTrue(text in dialogue_written(program), f"{text!r} is in no transcript")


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
