#!/usr/bin/env python3
"""The example sessions of the README and of each manual page are sessions
of the program: each stands, line for line, in one of its transcripts, with
the typed lines shown as the terminal shows them. Trailing blanks, which
neither a page nor a code block shows, do not count.

Run as: examples_test.py SOURCE_DIR PROGRAM...
"""
import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import transcript  # noqa: E402

SOURCE_DIR, *PROGRAMS = sys.argv[1:]
ROFF_ESCAPES = {"\\-": "-", "\\e": "\\", "\\&": "", "\\ ": " "}


def readme_sessions():
    """(program, lines) of every code block under "## Playing" in the
    README; each belongs to the program named in bold before it."""
    with open(os.path.join(SOURCE_DIR, "README.md")) as f:
        text = f.read()
    playing = text.split("\n## Playing\n", 1)[1].split("\n## ", 1)[0]
    sessions, program = [], None
    for part in re.split(r"(\*\*\w+\.\*\*|```\n.*?```)", playing, flags=re.S):
        if part.startswith("**"):
            program = part.strip("*.")
        elif part.startswith("```"):
            sessions.append((program, part[4:-3].split("\n")[:-1]))
    return sessions


def unescaped(line):
    text = re.sub(r"\\.", lambda m: ROFF_ESCAPES[m.group(0)], line)
    return text


def page_sessions(program):
    """The lines of every no-fill block of the page's EXAMPLES."""
    with open(os.path.join(SOURCE_DIR, program, program + ".6")) as f:
        page = f.read()
    examples = page.split("\n.SH EXAMPLES\n", 1)[1].split("\n.SH ", 1)[0]
    return [[unescaped(line) for line in block.split("\n")]
            for block in re.findall(r"^\.nf\n(.*?)\n\.fi$", examples, flags=re.S | re.M)]


def screens(program):
    """Each transcript of the program as lines the terminal shows."""
    cases = transcript.cases(os.path.join(SOURCE_DIR, program, "transcripts"))
    return {case.name: [line.rstrip(" ") for line in case.as_typed().split("\n")] for case in cases}


def found_in(session, screen):
    wanted = [line.rstrip(" ") for line in session]
    return any(screen[i:i + len(wanted)] == wanted for i in range(len(screen) - len(wanted) + 1))


class Examples(unittest.TestCase):
    def assert_in_a_transcript(self, program, session):
        self.assertIn(program, PROGRAMS)
        self.assertTrue(session, "an empty example")
        held = [name for name, screen in screens(program).items() if found_in(session, screen)]
        self.assertTrue(held, "no transcript of %s holds:\n%s" % (program, "\n".join(session)))

    def test_readme_sessions_stand_in_transcripts(self):
        sessions = readme_sessions()
        self.assertTrue(sessions, "the README shows no session")
        for program, session in sessions:
            with self.subTest(program=program, first=session[0]):
                self.assert_in_a_transcript(program, session)

    def test_page_sessions_stand_in_transcripts(self):
        for program in PROGRAMS:
            sessions = page_sessions(program)
            with self.subTest(program=program):
                self.assertTrue(sessions, "the page shows no session")
            for session in sessions:
                with self.subTest(program=program, first=session[0]):
                    self.assert_in_a_transcript(program, session)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
