#!/usr/bin/env python3
"""scripts/gtest-run against stand-in programs: each writes a report (or none) and ends with a
status, and the run must be judged as the report says, never by the status alone."""

import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

GTEST_RUN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                         "gtest-run")


def report(*cases, tests=None, failures=0):
    body = "".join(cases)
    count = len(cases) if tests is None else tests
    return (f'<?xml version="1.0" encoding="UTF-8"?>\n<testsuites tests="{count}" '
            f'failures="{failures}" disabled="0" errors="0" name="AllTests">\n'
            f'<testsuite name="S" tests="{count}">{body}</testsuite>\n</testsuites>\n')


def case(name, status="run", result="completed", failure=False):
    inner = '<failure message="x" type=""/>' if failure else ""
    return (f'<testcase name="{name}" status="{status}" result="{result}" '
            f'classname="S">{inner}</testcase>')


PASSED = report(case("a"), case("b"))
# name, the report the program writes (None: none), its exit status, passes, what is said
CASES = [
    ("a whole run that passed", PASSED, 0, True, "2 of 2 tests ran and passed"),
    ("ended early with status 0", None, 0, False, "wrote no report"),
    ("ended early by a crash", None, 139, False, "wrote no report"),
    ("a report cut off while written", PASSED[:60], 0, False, "cannot be read"),
    ("a failed test", report(case("a"), case("b", failure=True), failures=1), 1, False,
     "S.b failed"),
    ("a skipped test", report(case("a"), case("b", result="skipped")), 0, False,
     "S.b was skipped"),
    ("a test left out", report(case("a"), case("b", status="notrun", result="suppressed")), 0,
     False, "S.b did not run"),
    ("no test at all", report(), 0, False, "ran no test"),
    ("fewer tests than it counts", report(case("a"), tests=3), 0, False, "counts 3"),
    ("all passed but a failing status", PASSED, 3, False, "ended with status 3"),
]


class GtestRun(unittest.TestCase):
    def test_judged_by_the_report(self):
        with tempfile.TemporaryDirectory() as folder:
            for name, text, status, passes, said in CASES:
                with self.subTest(name):
                    program = os.path.join(folder, "program")
                    xml = os.path.join(folder, "report.in")
                    with open(xml, "w", encoding="utf-8") as out:
                        out.write(text or "")
                    write = "" if text is None else f'cp "{xml}" "${{last#--gtest_output=xml:}}"'
                    with open(program, "w", encoding="utf-8") as out:
                        out.write(textwrap.dedent(f"""\
                            #!/bin/sh
                            for last; do :; done
                            {write}
                            exit {status}
                            """))
                    os.chmod(program, 0o755)
                    run = subprocess.run([GTEST_RUN, program], capture_output=True, text=True)
                    self.assertEqual(run.returncode == 0, passes, run.stdout + run.stderr)
                    self.assertIn(said, run.stdout + run.stderr)

    def test_program_arguments_come_before_the_report_flag(self):
        with tempfile.TemporaryDirectory() as folder:
            program = os.path.join(folder, "program")
            seen = os.path.join(folder, "seen")
            with open(program, "w", encoding="utf-8") as out:
                out.write(f'#!/bin/sh\necho "$@" > "{seen}"\necho "$TMPDIR" >> "{seen}"\n'
                          f'pwd >> "{seen}"\nexit 0\n')
            os.chmod(program, 0o755)
            subprocess.run([GTEST_RUN, program, "--", "--gtest_filter=A.*"], capture_output=True)
            with open(seen, encoding="utf-8") as lines:
                arguments, tmpdir, working = lines.read().splitlines()
            self.assertEqual(arguments, "--gtest_filter=A.* --gtest_output=xml:report.xml")
            # The program worked in a folder of its own, which is gone afterwards.
            self.assertEqual(tmpdir, working)
            self.assertFalse(os.path.exists(working))


if __name__ == "__main__":
    unittest.main()
