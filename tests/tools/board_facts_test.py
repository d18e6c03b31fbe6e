#!/usr/bin/python3
"""The level tools' board facts: read from the game's headers, they say what
the game itself does (every level's blocks stand where and as the built
driver shows them), and a header the reader cannot follow is an error."""

import json
import os
import subprocess
import sys
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "levels"))

import board_facts  # noqa: E402
from board_facts import FACTS as F, Facts, HeaderError  # noqa: E402

LEVELS_H = """
namespace shared {
inline constexpr int kLevelCount = 120;
inline constexpr int kLastPlayedLevel = 90;
}
"""

CELLS_H = """
inline constexpr int kBoardColumns = 8;
inline constexpr int kBoardRows = 12;
inline constexpr int kCellSize = 50;
inline constexpr int kBoardLeft = 20;
inline constexpr int kBoardTop = 70;
enum CellTrait : unsigned {
  kFalls = 1u << 0,        // drops
  kGoesAtClear = 1u << 1,
  kSetsOff = 1u << 4,
};
inline constexpr CellStep kBeside[] = {{0, 1}, {0, -1}};
inline constexpr CellStep kRowSteps[] = {
    {-2, 0}, {-1, 0},
    {1, 0}, {2, 0}};
inline constexpr Reach kNoReach{};
inline constexpr Reach kGroup{kBeside};
inline constexpr Reach kRow{kRowSteps, true};
inline constexpr char kEmptyCell = '_';
inline constexpr CellKind kCellKinds[] = {
    {'A', "A", kFalls, kGroup},
    // a comment line in the table
    {'r', "rowbomb", kFalls | kSetsOff | kGoesAtClear, kRow},
    {'<', "moveleft", kGoesAtClear, kNoReach, {-1, 0}},
    {'w', "wild"},  // no traits
};
"""


def level_board(n):
    with open(os.path.join(ROOT, "assets", "levels", f"level_{n}.txt"), encoding="utf-8") as f:
        lines = f.read().split("\n")
    i = lines.index("board")
    return lines[i + 1:lines.index("end", i)]


class ReadsHeaders(unittest.TestCase):
    def test_a_made_up_board_is_read_as_written(self):
        f = Facts(LEVELS_H, CELLS_H)
        self.assertEqual((f.level_count, f.last_played), (120, 90))
        self.assertEqual((f.columns, f.rows, f.cell_size, f.left, f.top), (8, 12, 50, 20, 70))
        self.assertEqual(f.empty, "_")
        self.assertEqual(f.kinds, {"A": "A", "r": "rowbomb", "<": "moveleft", "w": "wild"})
        self.assertEqual(f.traits["r"], {"falls", "sets_off", "goes_at_clear"})
        self.assertEqual(f.traits["w"], set())
        self.assertEqual(f.reach["A"], (((0, 1), (0, -1)), False))
        self.assertEqual(f.reach["r"], (((-2, 0), (-1, 0), (1, 0), (2, 0)), True))
        self.assertEqual((f.reach["w"], f.way["<"], f.way["r"]), (((), False), (-1, 0), (0, 0)))
        self.assertEqual((f.cells_with("falls"), f.tiles, f.cell_of("rowbomb")), ("Ar", "A", "r"))
        self.assertEqual(f.cell_origin(2, 3), (120, 220))

    def test_a_header_it_cannot_follow_is_an_error(self):
        cases = [
            ("a constant gone", LEVELS_H.replace("kLastPlayedLevel", "kLastLevel"), CELLS_H, "kLastPlayedLevel"),
            ("a constant twice", LEVELS_H + "inline constexpr int kLevelCount = 3;", CELLS_H, "twice"),
            ("geometry gone", LEVELS_H, CELLS_H.replace("kCellSize", "kCell"), "kCellSize"),
            ("an unknown trait", LEVELS_H, CELLS_H.replace("kFalls, kGroup}", "kSinks, kGroup}"), "kSinks"),
            ("a row not read", LEVELS_H, CELLS_H.replace('{\'w\', "wild"}', "WILD_ROW"), "WILD_ROW"),
            ("an unknown reach", LEVELS_H, CELLS_H.replace("kGroup}", "kGroups}"), "kGroups"),
            ("a reach of unknown steps", LEVELS_H, CELLS_H.replace("kRow{kRowSteps", "kRow{kSteps"), "kSteps"),
            ("a cell twice", LEVELS_H, CELLS_H.replace("{'w'", "{'A'"), "twice"),
            ("no table", LEVELS_H, CELLS_H.replace("kCellKinds[]", "kCells[]"), "kCellKinds"),
        ]
        for what, levels, cells, named in cases:
            with self.subTest(what):
                with self.assertRaisesRegex(HeaderError, named):
                    Facts(levels, cells, "levels.h", "cells.h")

    def test_the_house_headers_are_read(self):
        # The real headers, so that an edit the reader cannot follow fails here.
        f = board_facts.read()
        self.assertEqual(vars(f), vars(F))
        self.assertTrue(f.tiles and f.cells_with("falls") and f.cells_with("movable"))


class AgreesWithTheGame(unittest.TestCase):
    def test_every_level_file_fits_the_board(self):
        for n in range(1, F.level_count + 1):
            rows = level_board(n)
            with self.subTest(level=n):
                self.assertEqual(len(rows), F.rows)
                for row in rows:
                    self.assertEqual(len(row), F.columns)
                    self.assertLessEqual(set(row), set(F.kinds) | {F.empty})

    @unittest.skipUnless(os.environ.get("TUVIS_SIM"), "needs TUVIS_SIM (ctest sets it)")
    def test_the_driver_knows_every_kind_of_the_table(self):
        # Kinds no shipped level holds yet are checked here, one at a time.
        x, y = F.cell_origin(3, 5)
        script = "goto room_game_level_1\n" + "".join(
            f"wipe\nspawn {k} {x} {y}\nentities {k}\n" for k in F.kinds.values()) + "quit\n"
        run = subprocess.run([os.environ["TUVIS_SIM"], "--seed", "1"], input=script,
                             capture_output=True, text=True, timeout=60)
        answers = [json.loads(line) for line in run.stdout.splitlines()]
        self.assertEqual(len(answers), len(F.kinds), run.stderr)
        for kind, answer in zip(F.kinds.values(), answers):
            with self.subTest(kind=kind):
                self.assertEqual([(e["x"], e["y"]) for e in answer["entities"]], [(x, y)])

    @unittest.skipUnless(os.environ.get("TUVIS_SIM"), "needs TUVIS_SIM (ctest sets it)")
    def test_the_driver_puts_every_block_where_the_facts_say(self):
        levels = range(1, F.level_count + 1)
        script = "".join(f"goto room_game_level_{n}\nentities\n" for n in levels)
        script += f"goto room_game_level_{F.level_count + 1}\nquit\n"
        run = subprocess.run([os.environ["TUVIS_SIM"], "--seed", "1"], input=script,
                             capture_output=True, text=True, timeout=120)
        answers = [json.loads(line) for line in run.stdout.splitlines()]
        self.assertEqual(len(answers), F.level_count + 1, run.stderr)
        self.assertEqual(answers[-1]["error"], f"no such screen: room_game_level_{F.level_count + 1}")
        block_kinds = set(F.kinds.values())
        for n, answer in zip(levels, answers):
            with self.subTest(level=n):
                seen = answer["entities"]
                want = sorted((F.kinds[ch], *F.cell_origin(c, r))
                              for r, row in enumerate(level_board(n))
                              for c, ch in enumerate(row) if ch != F.empty)
                got = sorted((e["kind"], e["x"], e["y"]) for e in seen if e["kind"] in block_kinds)
                # A spawner draws its first tile on its own cell as the level starts.
                for kind, x, y in want:
                    if "spawner" in F.traits[F.cell_of(kind)]:
                        drawn = [g for g in got if g[1:] == (x, y) and g[0] in F.tiles]
                        self.assertEqual(len(drawn), 1, f"the tile of the spawner at {x}, {y}")
                        got.remove(drawn[0])
                self.assertEqual(got, want)
                floor = [(e["x"], e["y"]) for e in seen if e["kind"] == "board_floor"]
                self.assertEqual(floor, [(F.left, F.top + F.rows * F.cell_size)])
                walls = sorted(e["x"] for e in seen if e["kind"] == "board_wall")
                self.assertEqual(walls, [F.left - F.cell_size, F.left + F.columns * F.cell_size])


if __name__ == "__main__":
    unittest.main()
