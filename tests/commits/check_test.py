#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-2-Clause
"""The commit check's verdicts on a table of subjects and messages."""
import importlib.machinery
import importlib.util
import pathlib
import unittest

loader = importlib.machinery.SourceFileLoader("check", str(pathlib.Path(__file__).with_name("check")))
check = importlib.util.module_from_spec(importlib.util.spec_from_loader("check", loader))
loader.exec_module(check)

BODY = "\n\nThe fault, and why this fix and not the other one.\n"


class Subjects(unittest.TestCase):
    def test_verdicts(self):
        cases = [  # subject, the problem's first words or None
            ("Console: write a full pipe as far as it takes bytes", None),
            ("Add the layout and the lint the sources are held to", None),
            ("Console on Windows: name the courier's bytes for both ways they go", None),
            ("README, HACKING: tell of the Windows edition", None),
            ("consolegames(6): list Linux's common error numbers", None),
            ("Add tests/style/check: the layout and the lint", None),
            ("Fix a read past the buffer; seed the fuzzers", None),
            ("Embed the record; bring the page along; press on", None),
            ("Web tests: the modules' type looked for in a browser context", "the subject begins with"),
            ("Tests: one helper for a program's input in a file", "the subject begins with"),
            ("Web: on phones no key hints", "the subject begins with"),
            ("Adds the layout", "the subject begins with"),
            ("Console: fixed the write", "the subject begins with"),
            ("Adding a game with the record", "the subject begins with"),
            ("Console's header named after it", "the subject begins with"),
            ("The stop jumps back", "the subject begins with"),
            ("A test of the stop", "the subject begins with"),
            ("shipping.cmake: drop the file names", "the subject begins with a file's name"),
            ("web/screenshots.mjs: take pictures of the site", "the subject begins with a file's name"),
            ("Console: ", "the subject says nothing"),
        ]
        for subject, problem in cases:
            with self.subTest(subject=subject):
                problems = check.subject_problems(subject)
                if problem is None:
                    self.assertEqual(problems, [])
                else:
                    self.assertTrue(problems and problems[0].startswith(problem), problems)

    def test_the_longest_subject_allowed(self):
        subject = "Add " + "x" * (check.MOST - 4)
        self.assertEqual(check.subject_problems(subject), [])
        self.assertEqual(check.subject_problems(subject + "x"), ["the subject has 73 characters, more than 72"])


class Messages(unittest.TestCase):
    def test_verdicts(self):
        cases = [  # message, changes documentation only, the problem's first words or None
            ("Add the check" + BODY, False, None),
            ("Add the check\n", False, "no body"),
            ("Tell of the check in HACKING\n", True, None),
            ("Add the check\nwhy, on the second line\n", False, "the second line is not empty"),
            ("Add the check\n\n" + "word " * 15 + "\n", False, "line 3 is longer than 72"),
            ("Add the check\n\nWhy:\n\n    " + "an_indented_command " * 5 + "\n", False, None),
        ]
        for message, documentation, problem in cases:
            with self.subTest(message=message):
                problems = check.message_problems(message, documentation)
                if problem is None:
                    self.assertEqual(problems, [])
                else:
                    self.assertTrue(problems and problems[0].startswith(problem), problems)

    def test_documentation_is_told_by_its_names(self):
        for name, documentation in [("HACKING.md", True), ("NEWS", True), ("lobshot/lobshot.6", True),
                                    ("debian/changelog", True), ("console/console.cpp", False),
                                    ("lobshot/transcripts/sample_target.txt", False), ("run-tests", False)]:
            with self.subTest(name=name):
                self.assertEqual(check.DOCUMENTATION.search(name) is not None, documentation)


if __name__ == "__main__":
    unittest.main()
