#!/usr/bin/python3
"""The stale-check command: which facts it lists as due for a new check."""

import importlib.machinery
import importlib.util
import io
import os
import contextlib
import tempfile
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
loader = importlib.machinery.SourceFileLoader("stale_checks", os.path.join(ROOT, "tools", "facts", "stale-checks"))
spec = importlib.util.spec_from_loader("stale_checks", loader)
stale_checks = importlib.util.module_from_spec(spec)
loader.exec_module(stale_checks)

FIXTURE = """# two sources, three facts
source a
body: Body A
title: Page A
address: https://a.example/page
source b
body: Body B
title: Page B
address: https://b.example/page
fact 0
FACT:
One
two.


source: a
checked: 2024-03-01
fact 1
FACT:
Three
four.


source: b
checked: 2024-02-29
fact 2
FACT:
Five
six.


source: a
checked: 2025-06-30
"""


class StaleChecks(unittest.TestCase):
    def run_on(self, today):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "facts.txt")
            with open(path, "w", encoding="utf-8") as f:
                f.write(FIXTURE)
            out = io.StringIO()
            with contextlib.redirect_stdout(out):
                status = stale_checks.main(["--today", today, path])
            return status, out.getvalue().splitlines()

    def test_lists_checks_older_than_two_years_with_line_and_page(self):
        status, lines = self.run_on("2026-03-01")
        self.assertEqual(status, 0, "stale facts are reported, not a failure")
        # Fact 0 was checked exactly two years ago: not yet stale.
        self.assertEqual(len(lines), 2, lines)
        self.assertTrue(lines[0].endswith(":25: fact 1 last checked 2024-02-29 against b (https://b.example/page)"),
                        lines[0])
        self.assertEqual(lines[1], "1 fact(s) checked before 2024-03-01")

    def test_counts_every_fact_once_all_are_old_and_none_when_all_are_fresh(self):
        for today, stale in (("2030-01-01", 3), ("2025-07-01", 0)):
            _, lines = self.run_on(today)
            self.assertEqual(len(lines) - 1, stale, lines)

    def test_the_shipped_file_is_read_whole(self):
        checks = stale_checks.read_checks(os.path.join(ROOT, "assets", "facts", "facts.txt"))
        self.assertEqual([c[0] for c in checks], list(range(51)))
        self.assertTrue(all(c[4].startswith("https://") for c in checks))


if __name__ == "__main__":
    unittest.main()
