# SPDX-License-Identifier: BSD-2-Clause
"""The Python transcript reader on the made-up cases that every reader of
the suite is tested on, tests/transcript_cases.json."""
import json
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import transcript  # noqa: E402

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "transcript_cases.json"), encoding="utf-8") as f:
    CASES = json.load(f)["cases"]


class FormatCases(unittest.TestCase):
    def test_each_case_reads_as_given(self):
        for expected in CASES:
            with self.subTest(expected["name"]):
                if expected.get("error"):
                    with self.assertRaises(ValueError):
                        transcript.parse_text(expected["transcript"])
                    continue
                case = transcript.parse_text(expected["transcript"])
                self.assertEqual(case.comments, expected["comments"])
                self.assertEqual(case.wanted, expected["wanted"])
                self.assertEqual(case.readings, expected["readings"])
                self.assertEqual(case.exit_code, expected["exit"])
                self.assertEqual(case.input, expected["input"].encode())
                self.assertEqual(case.output, expected["output"].encode())


if __name__ == "__main__":
    unittest.main()
