#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-2-Clause
"""The example sessions of the README and of the manual pages come from the
transcripts. Each stands under a line that names its source, in the README

    <!-- session: lobshot/transcripts/sample_target.txt, lines 9 to 21 -->

and on a page, in front of its .nf,

    .\\" session: lobshot/transcripts/sample_target.txt, lines 9 to 21

and shows those lines of the transcript's screen as the terminal shows them,
typed lines as plain text, without trailing blanks. The README also lists
the games, each with the summary of its record, between

    <!-- games: ... -->
    <!-- end of games -->

and so does the package's description in debian/control, between comment
lines

    # games: ...
    # end of games

The test checks that every example session has its source and shows it,
and that each list is the games'; with --refresh it writes each example
from its source, and the lists from the records, instead.

Run as: examples_test.py [--refresh] SOURCE_DIR PROGRAM...
"""
import json
import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import transcript  # noqa: E402

REFRESH = len(sys.argv) > 1 and sys.argv[1] == "--refresh"
SOURCE_DIR, *PROGRAMS = sys.argv[2:] if REFRESH else sys.argv[1:]
SOURCE = r"session: (\S+), lines (\d+) to (\d+)"
# Each list of the games: where it stands, its bounds, and how a game's line
# reads there.
LISTS = {
    "README.md": (re.compile(r"^(<!-- games: .*? -->\n)(.*?)^(?=<!-- end of games -->$)", re.S | re.M),
                  "- `{program}`: {summary}\n"),
    "debian/control": (re.compile(r"^(# games: .*?\n)(.*?)^(?=# end of games$)", re.S | re.M),
                       "  - {program}, {summary}\n"),
}


class Document:
    """A document with example sessions: the section they stand in, its
    pattern, how a block and an example with its source look there, and how
    it writes a line."""

    def __init__(self, path, section, part, block, sourced, write):
        self.path, self.section, self.write = path, section, write
        self.part, self.block, self.sourced = (re.compile(p, re.S | re.M) for p in (part, block, sourced))


def documents():
    yield Document("README.md", "Playing", r"^## Playing\n.*?(?=^## )", r"^```\n.*?^```$",
                   r"<!-- " + SOURCE + r" -->\n```\n(.*?)```$", str)
    for program in PROGRAMS:
        yield Document(os.path.join(program, program + ".6"), "EXAMPLES", r"^\.SH EXAMPLES\n.*?(?=^\.SH |\Z)",
                       r"^\.nf\n.*?^\.fi$", r'^\.\\" ' + SOURCE + r"\n\.nf\n(.*?)^\.fi$", roff)


def excerpt(path, first, last):
    """Lines `first` to `last` of a transcript's screen, as shown."""
    screen = transcript.parse(os.path.join(SOURCE_DIR, path)).as_typed().split("\n")
    return [line.rstrip(" ") for line in screen[int(first) - 1:int(last)]]


def roff(line):
    """A line as a page's no-fill block writes it."""
    line = line.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + line if line.startswith((".", "'")) else line


def shown(example, write):
    """The block an example with its source must show."""
    path, first, last = example.group(1, 2, 3)
    return "".join(write(line) + "\n" for line in excerpt(path, first, last))


def games_listed(line):
    """A list of the games: each one's name and summary, as `line` reads."""
    lines = []
    for program in PROGRAMS:
        with open(os.path.join(SOURCE_DIR, program, "program.json")) as f:
            lines.append(line.format(program=program, summary=json.load(f)["summary"]))
    return "".join(lines)


def examples_written(document, text):
    """A document's text with each example written from its source."""
    return document.sourced.sub(
        lambda m: text[m.start():m.start(4)] + shown(m, document.write) + text[m.end(4):m.end()], text)


def list_written(path, text):
    """A file's text with its list of the games written from the records."""
    bounds, line = LISTS[path]
    return bounds.sub(lambda m: m.group(1) + games_listed(line), text)


def refresh():
    sourced = {document.path: document for document in documents()}
    for path in sorted({*sourced, *LISTS}):
        with open(os.path.join(SOURCE_DIR, path)) as f:
            text = f.read()
        new = examples_written(sourced[path], text) if path in sourced else text
        new = list_written(path, new) if path in LISTS else new
        if new != text:
            with open(os.path.join(SOURCE_DIR, path), "w") as f:
                f.write(new)
            print(f"refreshed {path}")


class GamesLists(unittest.TestCase):
    def test_each_list_of_the_games_has_every_game_with_its_summary(self):
        for path, (bounds, line) in LISTS.items():
            with self.subTest(path):
                with open(os.path.join(SOURCE_DIR, path)) as f:
                    found = bounds.search(f.read())
                self.assertIsNotNone(found, "no list of the games")
                self.assertEqual(found.group(2), games_listed(line), "./run-tests --refresh writes it")


class Examples(unittest.TestCase):
    def test_every_example_shows_its_source(self):
        for document in documents():
            with open(os.path.join(SOURCE_DIR, document.path)) as f:
                found = document.part.search(f.read())
            with self.subTest(document.path):
                self.assertIsNotNone(found, f"no section {document.section}")
            if found is None:
                continue
            part = found.group(0)
            sourced = list(document.sourced.finditer(part))
            with self.subTest(document.path):
                self.assertTrue(sourced, "no example session")
                self.assertEqual(len(sourced), len(document.block.findall(part)), "an example without its source")
            for example in sourced:
                with self.subTest(document.path, source=example.group(1, 2, 3)):
                    self.assertEqual(example.group(4), shown(example, document.write),
                                     "./run-tests --refresh writes it")


if __name__ == "__main__":
    if REFRESH:
        refresh()
    else:
        unittest.main(argv=sys.argv[:1], verbosity=2)
