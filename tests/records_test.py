#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-2-Clause
"""Each built program is what its record, <program>/program.json, says:
--help writes the record's sentence and a stop names the record's module.
A copy of the suite whose records give one module number twice does not
configure, and says which two records do. (The answers a record gives
the end-to-end tests are checked in-process, by answers_test.)

Run as: records_test.py SOURCE_DIR CMAKE NAME=EXECUTABLE ...
"""
import json
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from launch import command  # noqa: E402  (tests/launch.py)

SOURCE_DIR = Path(sys.argv[1])
CMAKE = sys.argv[2]
PROGRAMS = dict(argument.split("=", 1) for argument in sys.argv[3:])
if not PROGRAMS:
    sys.exit("no programs given: nothing would be tested")
STOP = re.compile(rb"Runtime error 106 at ([0-9A-F]{4}):[0-9A-F]{4}\.\n\Z")


def record(program, root=SOURCE_DIR):
    return json.loads((root / program / "program.json").read_text(encoding="utf-8"))


def run(command, given=b""):
    return subprocess.run(command, input=given, capture_output=True, timeout=300)


class Programs(unittest.TestCase):
    def test_help_writes_the_records_sentence(self):
        for program, executable in PROGRAMS.items():
            with self.subTest(program=program):
                sentence = run(command(executable, "--help")).stdout.decode().split("\n")[1]
                self.assertEqual(sentence, record(program)["help"])

    def test_a_stop_names_the_records_module(self):
        for program, executable in PROGRAMS.items():
            with self.subTest(program=program):
                lead_in = record(program)["to_a_number"]
                if lead_in is None:
                    self.skipTest(f"{program} reads no number")
                result = run(command(executable), lead_in.encode() + b"abc\n")
                stop = STOP.search(result.stdout)
                self.assertIsNotNone(stop, result.stdout[-200:])
                self.assertEqual(stop.group(1).decode(), f"{record(program)['module']:04X}")


class Build(unittest.TestCase):
    def test_two_records_with_one_module_stop_the_configuration(self):
        first, second = list(PROGRAMS)[:2]
        with tempfile.TemporaryDirectory() as scratch:
            # The records are checked as the build begins: the build files
            # and the records are all the copy needs.
            copy = Path(scratch) / "suite"
            shutil.copytree(SOURCE_DIR / "cmake", copy / "cmake")
            shutil.copy(SOURCE_DIR / "CMakeLists.txt", copy)
            for program in PROGRAMS:
                (copy / program).mkdir()
                facts = record(program)
                if program == second:
                    facts["module"] = record(first)["module"]
                (copy / program / "program.json").write_text(json.dumps(facts), encoding="utf-8")
            result = run([CMAKE, "-S", copy, "-B", Path(scratch) / "build", "-DBUILD_TESTING=OFF"])
        self.assertNotEqual(result.returncode, 0)
        self.assertIn(f"{first}/program.json and {second}/program.json both give module "
                      f"{record(first)['module']}", result.stderr.decode().replace("\n  ", " "))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
