"""The board's facts as the game states them, read from its own headers.

The level count, the last played level, the board's geometry and the table
of cells with their kinds and traits live once, in src/shared/levels.h and
src/shared/cells.h; the level tools read them from there instead of keeping
copies. A header this reader cannot follow is an error, never a guess.
"""

import os
import re

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SHARED = os.path.join(ROOT, "src", "shared")

_INT = re.compile(r"^\s*inline\s+constexpr\s+int\s+(k\w+)\s*=\s*(-?\d+)\s*;", re.M)
_CHAR = re.compile(r"^\s*inline\s+constexpr\s+char\s+(k\w+)\s*=\s*'([^'\\])'\s*;", re.M)
_TRAIT = re.compile(r"^\s*(k\w+)\s*=\s*1u\s*<<\s*(\d+)\s*,", re.M)
_TABLE = re.compile(r"CellKind\s+kCellKinds\[\]\s*=\s*\{(.*?)\n\};", re.S)
_STEPS = re.compile(r"^\s*inline\s+constexpr\s+CellStep\s+(k\w+)\[\]\s*=\s*\{(.*?)\};", re.M | re.S)
_STEP = re.compile(r"\{\s*(-?\d+)\s*,\s*(-?\d+)\s*\}")
_REACH = re.compile(r"^\s*inline\s+constexpr\s+Reach\s+(k\w+)\s*\{\s*(?:(k\w+)\s*(?:,\s*(true|false)\s*)?)?\}\s*;", re.M)
_ROW = re.compile(r"\{'([^'\\])',\s*\"([^\"]*)\"(?:,\s*([^,{}]*?))?(?:,\s*(k\w+))?"
                  r"(?:,\s*\{\s*(-?\d+)\s*,\s*(-?\d+)\s*\})?\s*\}")


class HeaderError(ValueError):
    pass


def _snake(name):
    """kGoesAtClear -> goes_at_clear."""
    return re.sub(r"(?<!^)([A-Z])", r"_\1", name[1:]).lower()


def _ints(text, path):
    found = {}
    for name, value in _INT.findall(text):
        if name in found:
            raise HeaderError(f"{path}: {name} stated twice")
        found[name] = int(value)
    return found


def _need(found, name, path):
    if name not in found:
        raise HeaderError(f"{path}: no '{name}'")
    return found[name]


class Facts:
    """What levels.h and cells.h say, by the tools' names."""

    def __init__(self, levels_text, cells_text, levels_path="levels.h", cells_path="cells.h"):
        ints = _ints(levels_text, levels_path)
        self.level_count = _need(ints, "kLevelCount", levels_path)
        self.last_played = _need(ints, "kLastPlayedLevel", levels_path)

        ints = _ints(cells_text, cells_path)
        self.columns = _need(ints, "kBoardColumns", cells_path)
        self.rows = _need(ints, "kBoardRows", cells_path)
        self.cell_size = _need(ints, "kCellSize", cells_path)
        self.left = _need(ints, "kBoardLeft", cells_path)
        self.top = _need(ints, "kBoardTop", cells_path)
        chars = dict(_CHAR.findall(cells_text))
        self.empty = _need(chars, "kEmptyCell", cells_path)

        bits = {}
        for name, shift in _TRAIT.findall(cells_text):
            bits[name] = 1 << int(shift)
        if not bits:
            raise HeaderError(f"{cells_path}: no cell traits")
        steps = {name: tuple((int(dc), int(dr)) for dc, dr in _STEP.findall(body))
                 for name, body in _STEPS.findall(cells_text)}
        reaches = {}
        for name, of, any_kind in _REACH.findall(cells_text):
            if of and of not in steps:
                raise HeaderError(f"{cells_path}: reach {name} of unknown steps '{of}'")
            reaches[name] = (steps[of] if of else (), any_kind == "true")
        table = _TABLE.search(cells_text)
        if not table:
            raise HeaderError(f"{cells_path}: no kCellKinds table")
        self.kinds = {}    # cell character -> block kind
        self.traits = {}   # cell character -> set of trait names ("falls", ...)
        self.reach = {}    # cell character -> (steps (dc, dr) its removal takes, of any kind?)
        self.way = {}      # cell character -> (dc, dr) a tap moves it; (0, 0) for none
        for line in table.group(1).splitlines():
            code = line.split("//")[0].strip()
            if not code:
                continue
            row = _ROW.fullmatch(code.rstrip(","))
            if not row:
                raise HeaderError(f"{cells_path}: cannot read the table row '{code}'")
            cell, kind, expr, reach, dc, dr = row.groups()
            if cell in self.kinds:
                raise HeaderError(f"{cells_path}: cell '{cell}' listed twice")
            names = set()
            for word in filter(None, (w.strip() for w in (expr or "").split("|"))):
                if word not in bits:
                    raise HeaderError(f"{cells_path}: unknown trait '{word}' of '{cell}'")
                names.add(_snake(word))
            if reach and reach not in reaches:
                raise HeaderError(f"{cells_path}: unknown reach '{reach}' of '{cell}'")
            self.kinds[cell] = kind
            self.traits[cell] = names
            self.reach[cell] = reaches[reach] if reach else ((), False)
            self.way[cell] = (int(dc), int(dr)) if dc else (0, 0)
        if not self.kinds:
            raise HeaderError(f"{cells_path}: the kCellKinds table is empty")
        # The tiles are the kinds named by their own one letter.
        self.tiles = "".join(c for c, k in self.kinds.items() if k == c)

    def cells_with(self, trait):
        """The cell characters of the kinds with a trait, in the table's order."""
        return "".join(c for c in self.kinds if trait in self.traits[c])

    def cell_of(self, kind):
        for c, k in self.kinds.items():
            if k == kind:
                return c
        raise KeyError(kind)

    def cell_origin(self, c, r):
        """The screen pixels of cell (c, r)'s top-left corner."""
        return self.left + self.cell_size * c, self.top + self.cell_size * r


def read(shared=SHARED):
    paths = [os.path.join(shared, n) for n in ("levels.h", "cells.h")]
    texts = []
    for p in paths:
        with open(p, encoding="utf-8") as f:
            texts.append(f.read())
    return Facts(texts[0], texts[1], paths[0], paths[1])


FACTS = read()
