#!/usr/bin/python3
"""The level targets tool on made-up measurements: each target's miss is
named by level and figure, the exceptions of the curve hold, and the shape
test tells a heap from a drawn board."""

import os
import sys
import tempfile
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "levels"))

import targets as t  # noqa: E402

EMPTY = "......."


def board(*bottom):
    return [EMPTY] * (11 - len(bottom)) + list(bottom)


SMALL = board("AB.....", "BA.....")


def level(n, shares, draws=None, tiles=20, trap=False):
    """A measured level: (random, careful, lookahead) shares, or one such
    triple a draw."""
    draws = draws or [shares]
    ds = []
    for d in draws:
        ds.append({"draw": "", "outcome": "solved", "moves": [[0, 10]],
                   "players": {p: {"n": 2000, "clears": int(2000 * s), "share": s}
                               for p, s in zip(("random", "careful", "lookahead"), d)},
                   "traps": {"steps": [{"step": 0}] if trap else [], "unknown": 0}})
    players = {}
    for i, p in enumerate(("random", "careful", "lookahead")):
        col = [d[i] for d in draws]
        players[p] = {"share": sum(col) / len(col), "worst": min(col), "best": max(col)}
    return {"level": n, "tiles": tiles, "outcome": "solved", "players": players, "draws": ds}


class NoClash:
    @staticmethod
    def board_problems(kinds):
        return []


class Targets(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.boards = {}
        self.saved = t.load_palette
        t.load_palette = lambda: NoClash

    def tearDown(self):
        t.load_palette = self.saved
        self.dir.cleanup()

    def evaluate(self, levels, runs=None, first_new=None):
        for n in levels:
            rows = self.boards.get(n, SMALL)
            with open(t.level_path(self.dir.name, n), "w") as f:
                f.write(f"level {n}\nboard\n" + "\n".join(rows) + "\nend\n")
        meas = {"levels": levels, "runs": runs, "first_new": first_new or {}}
        return t.evaluate(meas, self.dir.name, list(levels)).misses

    def test_thought_pays_from_level_eleven_on(self):
        misses = self.evaluate({
            10: level(10, (0.5, 0.6, 0.6)),      # before the target: no miss
            11: level(11, (0.5, 0.6, 0.6)),      # careful not twice random
            12: level(12, (0.2, 0.5, 0.45)),     # lookahead trails beyond the dice
            13: level(13, (0.2, 0.5, 0.49)),     # within the dice
        })
        self.assertEqual(misses, [
            "level 11: careful / random = 60.0% / 50.0% (target >= 2x)",
            "level 12: lookahead vs careful = 45.0% vs 50.0% (target >= careful)",
        ])

    def test_spawner_draws_may_differ_twofold_at_most(self):
        fair = level(30, None, draws=[(0.1, 0.3, 0.3), (0.1, 0.2, 0.2)])
        unfair = level(31, None, draws=[(0.1, 0.3, 0.3), (0.1, 0.1, 0.1), (0.1, 0.2, 0.2)])
        lost = level(32, None, draws=[(0.0, 0.2, 0.2), (0.0, 0.0, 0.0)])
        misses = [m for m in self.evaluate({30: fair, 31: unfair, 32: lost}) if "spread" in m]
        self.assertEqual(misses, ["level 31: careful spread over draws = 3.00x (target <= 2x)",
                                  "level 32: careful spread over draws = infx (target <= 2x)"])

    def test_curve_steps_and_the_easy_first_level_of_a_block(self):
        # 22 is the first level with a new block: easier than both
        # neighbours, and 23 is measured against 21, not against it.
        shares = {20: 0.40, 21: 0.30, 22: 0.80, 23: 0.16, 24: 0.07}
        levels = {n: level(n, (s / 4, s, s)) for n, s in shares.items()}
        misses = [m for m in self.evaluate(levels, first_new={"wild": 22}) if "step" in m]
        self.assertEqual(misses, ["level 24: step from 23 = 16.0% -> 7.0% (target <= 2x harder)"])
        levels[22] = level(22, (0.05, 0.2, 0.2))
        misses = [m for m in self.evaluate(levels, first_new={"wild": 22}) if "new block" in m]
        self.assertEqual(len(misses), 1)
        self.assertTrue(misses[0].startswith("level 22: new block easier than neighbours"))

    def test_whole_runs_against_their_targets(self):
        runs = {"careful": {"share": 0.3, "median_end": 76},
                "lookahead": {"share": 0.45, "median_end": 76},
                "random": {"share": 0.0, "median_end": 9}}
        self.assertEqual(self.evaluate({1: level(1, (1, 1, 1))}, runs=runs),
                         ["runs: lookahead finish = 45.0% (target >= 50.0%)"])
        runs["careful"] = {"share": 0.2, "median_end": 40}
        self.assertEqual(self.evaluate({1: level(1, (1, 1, 1))}, runs=runs)[:2],
                         ["runs: careful finish = 20.0% (target >= 25.0%)",
                          "runs: careful median end = 40 (target >= 50)"])


class Shapes(unittest.TestCase):
    def test_heaps_and_drawn_boards(self):
        cases = [
            ("heap", board("ABCDEAB", "CDEABCD", "BCAEDAB", "DEBACDE", "ACDBEAC")),
            ("silhouette", board("...A...", "..BBB..", ".CCCDD.", "AAEEEDD")),
            ("silhouette", board("ABCDEAB", "CDEABCD")),   # too low
            ("mirrored", board("ABCDCBA", "CDEAEDC", "BCAEACB", "DEBABED", "ACDBDCA")),
            ("bands", board("AAAAAAB", "BBBBBBC", "CCCCCCD", "DDDDDDE", "AEBCDEA")),
        ]
        for want, rows in cases:
            with self.subTest(want=want, top=rows[-5]):
                self.assertEqual(t.shape_of(rows), want)

    def test_the_board_settles_before_it_is_judged(self):
        # Tiles hanging in the air fall onto a brick or the floor.
        self.assertEqual(t.settle(board("A......", ".......", "#B.....", ".......")),
                         board(".......", "A......", "#......", ".B....."))
        self.assertEqual(t.lonely_tiles(board("A......", "AB.....")), 1)


if __name__ == "__main__":
    unittest.main()
