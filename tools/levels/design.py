#!/usr/bin/env python3
"""Level design tool: draws each level's board from its plan (a shape, its
kinds and blocks), colours candidates backwards from a clear, plays them with
quick player models and keeps the first that meets the level's aims; every
kept board is proven clearable by tuvis-solve, for every spawner draw.

    tools/levels/design.py --solver build/release/tuvis-solve [--levels 5-9] [--jobs 2]
    tools/levels/design.py --recolour        only choose each board's kinds again

The aims, per level: the careful player clears about its curve's share and at
least twice as often as the random tapper (from level 11), the lookahead
player at least as often; teaching levels need their block; every third level
from 15 holds a trap; spawner draws stay within 2x of each other. The kinds of
a board are chosen last, from the colour groups whose tiles do not look alike.
The same command writes the same files.
"""
import argparse
import json
import math
import multiprocessing
import os
import random
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "make-art"))
import levelgen as g  # noqa: E402

try:
    import palette  # noqa: E402
except Exception:  # the colour tool needs the rendered sprites; design can go on without it
    palette = None

QUICK = 240          # quick play-throughs a player and candidate
PLAYOUTS = 1000      # random play-throughs of the solver's figure
SEED = 7             # board-picking seeds; the measuring tools use others
MAX_NODES = 400000   # a kept level must be solved within this many boards a draw
BATCH = 16
MAX_BATCHES = 12

TUTORIAL_PAGES = {1, 2, 3, 4, 10, 20}
FIRST_BOMB, FIRST_WILD, FIRST_MOVABLE, FIRST_SPAWNER = 10, 13, 20, 24
TEACHES = {FIRST_BOMB: "b", FIRST_WILD: "w", FIRST_MOVABLE: "<>v", FIRST_SPAWNER: "15"}
SPAWNER_LEVELS = {24: "1", 33: "1", 39: "1", 46: "1", 52: "1", 58: "1", 64: "1", 69: "1",
                  73: "1", 81: "1", 88: "1", 94: "1", 99: "1"}
FINALE = 75

# Hand-drawn boards: the first three tutorials, whose pages talk about them.
FIXED = {
    # Pairs standing on pairs: they fall together, so every order clears.
    1: [".......", ".......", ".......", ".......", ".......", ".......", ".......",
        ".......", ".CC....", ".BB.CC.", ".AA.AA."],
    # One right first move (the finger's): the others strand a tile.
    2: [".......", ".......", ".......", ".......", ".......", "...B...", "..CC...",
        "..AB...", "..AC...", "..BC...", "..BA..."],
    3: [".......", ".......", ".......", ".......", ".......", ".......", "....C..",
        ".A..C..", ".A..A..", ".BCCA..", ".BAAC.."],
}

# The finale: a heart on a brick stand.
HEART = [
    ".xx.xx.",
    "xxxxxxx",
    "xxxxxxx",
    "xxxxxxx",
    "xxxxxxx",
    ".xxxxx.",
    "#.xxx.#",
    ".#.x.#.",
    "..#x#..",
]


# ---- the curve -------------------------------------------------------------------

def careful_aim(n):
    """Share of careful play-throughs that should clear level n: a staircase
    of five-level steps, each ending on a peak with an easier level after it;
    the first level of a new block is easier than its neighbours."""
    if n <= 9:
        return 1.0
    if n in TEACHES or n == FIRST_SPAWNER:
        return 0.97
    step = (n - 11) // 5 if n <= 75 else (n - 76) // 5 + 10
    pos = (n - 11) % 5 if n <= 75 else (n - 76) % 5
    base = 0.97 - 0.012 * step
    return round(base + (0.02, 0.0, 0.0, -0.02, -0.06)[pos], 3)


def tiles_for(n):
    """Tile count: grows with the level so that the score keeps ahead of the
    restart price (5 x the level), to about 50 on the late boards."""
    if n in TEACHES:
        return {10: 18, 13: 20, 20: 22, 24: 22}[n]
    if n <= 9:
        return {4: 12, 5: 14, 6: 15, 7: 16, 8: 18, 9: 19}[n]
    if n <= 75:
        return min(44, round(20 + 26 * ((n - 10) / 55) ** 0.8))
    return 40 + n % 5


def kinds_for(n):
    for top, k in ((4, 3), (9, 4), (23, 4), (40, 5), (75, 5), (100, 5)):
        if n <= top:
            return k
    return 5


# Boards are drawn as one or two figures side by side with a free column
# between them, each with kinds of its own: a slip in one figure does not
# spoil the other, and thinking pays on each. A figure is (columns, relative
# heights, kinds).
LAYOUTS = {
    "mirrored halves": [((0, 1, 2), (2, 3, 4), 3), ((4, 5, 6), (4, 3, 2), 2)],
    "twin towers": [((0, 1), (4, 4), 3), ((5, 6), (4, 4), 2)],
    "pyramids": [((0, 1, 2), (2, 3, 2), 3), ((4, 5, 6), (2, 3, 2), 2)],
    "stairs": [((0, 1, 2), (1, 2, 3), 3), ((4, 5, 6), (4, 5, 6), 2)],
    "valley": [((0, 1, 2), (3, 2, 1), 3), ((4, 5, 6), (1, 2, 3), 2)],
    "tower and stairs": [((3, 4, 5, 6), (1, 2, 3, 4), 3), ((0, 1), (4, 4), 2)],
    "stairs and tower": [((0, 1, 2, 3), (4, 3, 2, 1), 3), ((5, 6), (4, 4), 2)],
    # single figures, for the levels with a trap
    "tower": [((2, 3, 4), (1, 1, 1), 3)],
    "pyramid": [((1, 2, 3, 4, 5), (1, 2, 3, 2, 1), 3)],
    "staircase": [((1, 2, 3, 4), (1, 2, 3, 4), 3)],
    "arrow": [((1, 2, 3, 4, 5), (1, 2, 2, 2, 1), 3)],
    "wall": [((0, 1, 2, 3, 4, 5, 6), (1, 1, 1, 1, 1, 1, 1), 3)],
}
PAIRS = ["mirrored halves", "twin towers", "pyramids", "stairs", "valley", "tower and stairs",
         "stairs and tower"]
SINGLES = ["tower", "pyramid", "staircase", "arrow"]


def shape_name(n):
    if n <= 9:
        return {4: "tower", 5: "pyramid", 6: "staircase", 7: "arrow", 8: "pyramid", 9: "staircase"}[n]
    return None


class LevelPlan:
    override = {}  # drawings changed because the plan's blocks did not fit

    def __init__(self, n):
        self.n = n
        self.tiles = tiles_for(n)
        self.sizes = (2, 3, 3, 4) if n > 4 else (2, 2, 3)
        self.bombs = self.wild = self.movables = 0
        self.spawner = SPAWNER_LEVELS.get(n)
        self.trap = n >= 15 and n % 3 == 0
        self.teaches = TEACHES.get(n)
        r = random.Random(SEED * 1000 + n)
        if n == FINALE:
            self.shape = "heart"
        elif n <= 9 or self.teaches:
            self.shape = shape_name(n) or ["pyramid", "staircase", "tower", "arrow"][n % 4]
        elif self.trap:
            self.shape = SINGLES[(n // 3) % len(SINGLES)]
            self.tiles = min(self.tiles, 30)
        else:
            self.shape = LevelPlan.override.get(n, PAIRS[n % len(PAIRS)])
        if n <= 4:
            self.k = 3
        elif n <= 9:
            self.k = 4
        else:
            self.k = None
        if n == FIRST_BOMB:
            self.bombs = 2
        elif n > FIRST_BOMB:
            self.bombs = r.choice((0, 1, 1, 2))
        if n == FIRST_WILD:
            self.wild, self.bombs = 2, 0
        elif n > FIRST_WILD:
            self.wild = r.choice((0, 0, 1))
        if n == FIRST_MOVABLE:
            self.movables, self.bombs, self.wild = 2, 0, 0
        elif n > FIRST_MOVABLE:
            self.movables = r.choice((0, 1, 1, 2))
        if n == FIRST_SPAWNER:
            self.bombs = self.wild = self.movables = 0

    def figures(self):
        """(cells, kinds) of each figure, the specials going to the first."""
        figs = LAYOUTS[self.shape] if self.n != FINALE else None
        out = []
        if figs is None:
            return [(g.from_picture("heart", HEART), 5)]
        if self.n == FIRST_MOVABLE:
            # a pyramid on a shelf, so that the movable blocks stand where the finger reaches
            return [(g.from_heights("pyramid", [0, 3, 4, 6, 4, 3, 0],
                                    [None, 6, 6, 6, 6, 6, None]), 3)]
        weight = sum(sum(h) for _, h, _ in figs)
        left = self.tiles + self.bombs
        sized = []
        for i, (cols, hs, k) in enumerate(figs):
            share = round((self.tiles + self.bombs) * sum(hs) / weight) if i < len(figs) - 1 else left
            left -= share
            heights = g.scale_heights([hs[cols.index(c)] if c in cols else 0 for c in range(g.COLS)],
                                      share)
            sized.append((share, i, heights))
        # The largest figure comes first: it takes the special blocks and the
        # spawner, and the most kinds.
        sized.sort(key=lambda t: (-t[0], t[1]))
        kinds = [k for _, _, k in figs]
        kinds.sort(reverse=True)
        if self.k and len(figs) == 1:
            kinds = [self.k]
        return [(g.from_heights(self.shape, h), k) for (_, _, h), k in zip(sized, kinds)]


# ---- candidates --------------------------------------------------------------------

def add_spawner(grid, rng, spawner):
    """A spawner in place of a tile it can draw, at the top of its column, so
    that whatever it draws stands where the tile stood."""
    pool = "ABC" if spawner == "1" else "ABCD"
    tops = []
    for c in range(g.COLS):
        for r in range(g.ROWS):
            ch = grid[r][c]
            if ch != g.EMPTY:
                if ch in pool:
                    tops.append((c, r))
                break
    if not tops:
        return None
    c, r = rng.choice(tops)
    out = g.copy(grid)
    out[r][c] = spawner
    return out


def draws_of(rows):
    cells = [(c, r) for r in range(g.ROWS) for c in range(g.COLS) if rows[r][c] in "15"]
    out = [""]
    for c, r in cells:
        pool = "ABC" if rows[r][c] == "1" else "ABCD"
        out = [d + k for d in out for k in pool]
    return out


def with_draw(rows, draw):
    out = [list(r) for r in rows]
    i = 0
    for r in range(g.ROWS):
        for c in range(g.COLS):
            if out[r][c] in "15":
                out[r][c] = draw[i]
                i += 1
    return ["".join(r) for r in out]


def quick_figures(rows, seed, trials=QUICK):
    figures = {"random": [], "careful": [], "lookahead": []}
    for d in draws_of(rows):
        s = g.board_of(with_draw(rows, d))
        players = g.Players()
        for who in figures:
            share, _ = players.play(s, who, trials, seed + len(d) + ord(d[-1:] or "a"))
            figures[who].append(share)
    return figures


def figure_candidate(args):
    """One candidate of figure i of level n, with its quick figures."""
    n, fig, index, shape_name_ = args
    plan = LevelPlan(n)
    plan.shape = shape_name_
    shape, k = plan.figures()[fig]
    rng = random.Random(n * 1000003 + fig * 100019 + index * 7919 + SEED)
    first = fig == 0
    kinds = "ABCDEFG"[:k]
    res = g.build(g.Plan(shape, kinds, sizes=plan.sizes,
                         bombs=plan.bombs if first else 0, wild=plan.wild if first else 0,
                         movables=plan.movables if first else 0), rng)
    if res is None:
        return None
    grid = res[0]
    if plan.spawner and first:
        grid = add_spawner(grid, rng, plan.spawner)
        if grid is None:
            return None
    rows = g.to_rows(grid)
    return {"index": index, "rows": rows, "figures": quick_figures(rows, index * 31)}


def figure_key(c):
    f = c["figures"]
    careful = min(f["careful"])
    rand = max(f["random"])
    look = min(f["lookahead"])
    spread = max(f["careful"]) / max(careful, 1e-3)
    return (-(careful + 0.3 * min(look, careful) - 0.5 * rand - 0.3 * (spread > 1.6)), c["index"])


def combine(parts, offsets):
    """The figures on one board, each with its own kinds."""
    grid = g.empty_grid()
    for rows, off in zip(parts, offsets):
        for r in range(g.ROWS):
            for c in range(g.COLS):
                ch = rows[r][c]
                if ch == g.EMPTY:
                    continue
                if g.is_tile(ch):
                    ch = chr(ord(ch) + off)
                grid[r][c] = ch
    return g.to_rows(grid)


def candidate(args):
    """Kept for one-figure plans: see design_one."""
    n, index = args
    c = figure_candidate((n, 0, index, LevelPlan(n).shape))
    return c


# ---- the solver --------------------------------------------------------------------

def level_text(n, rows, places=(), note=""):
    lines = [f"# Level {n}" + (f": {note}" if note else ""), f"level {n}", "board"]
    lines += rows
    lines.append("end")
    for kind, x, y in places:
        lines.append(f"place {kind} {x} {y}")
    return "\n".join(lines) + "\n"


def run_solver(solver, boards, extra=()):
    """tuvis-solve --json on boards (lists of rows); its answers in order."""
    with tempfile.TemporaryDirectory() as tmp:
        files = []
        for i, rows in enumerate(boards):
            path = os.path.join(tmp, f"cand_{i}.txt")
            with open(path, "w") as f:
                f.write(level_text(1, rows))
            files.append(path)
        args = [solver, "--json", "--max-nodes", str(MAX_NODES)] + list(extra)
        out = subprocess.run(args + files, stdout=subprocess.PIPE, text=True).stdout
        res = [None] * len(boards)
        for line in out.splitlines():
            j = json.loads(line)
            res[int(os.path.basename(j["file"])[5:-4])] = j
        return res


def solved(j):
    return j is not None and j["outcome"] == "solved" and all(
        d["outcome"] == "solved" for d in j["draws"])


def bricked(rows, blocks):
    return ["".join("#" if ch in blocks else ch for ch in row) for row in rows]


def traps_on_line(solver, rows, moves):
    """Steps of the clearing line where more than one tap is open and only
    the line's keeps a clear."""
    boards = []
    s = g.from_rows(g.settle(g.from_rows(rows)))
    for c, r in moves:
        boards.append(g.to_rows(s))
        s = g.tap(s, c, r)
    res = run_solver(solver, boards, ["--first-moves"])
    steps = []
    for i, j in enumerate(res):
        if j is None or not j["draws"]:
            continue
        fm = j["draws"][0].get("first_moves", {})
        if fm.get("total", 0) > 1 and fm.get("winning") == 1 and not fm.get("unknown"):
            steps.append(i)
    return steps


def proven(plan, c, solver):
    """The solver's checks of a candidate: clearable for every draw, teaching
    levels not without their block, a trap where one is wanted. Returns the
    solver's answer or None."""
    rows = c["rows"]
    if plan.spawner:
        j = run_solver(solver, [rows], ["--first-failure"])[0]
        # the solver draws the spawners itself
    else:
        j = run_solver(solver, [rows])[0]
    if not solved(j) or max(d["nodes"] for d in j["draws"]) > MAX_NODES:
        return None
    if plan.teaches:
        jb = run_solver(solver, [bricked(rows, plan.teaches)])[0]
        if jb is None or jb["outcome"] != "unsolvable":
            return None
    if plan.trap or plan.n == FINALE:
        c["traps"] = traps_on_line(solver, with_draw(rows, draws_of(rows)[0]),
                                   j["draws"][0]["moves"])
    return j


def finger_cell(plan, rows):
    """The block the page talks about, high enough for the finger above it to
    stand clear of the page's bar."""
    if plan.n not in (FIRST_BOMB, FIRST_MOVABLE):
        return True
    want = "b" if plan.n == FIRST_BOMB else "<>v"
    b = g.settle(g.from_rows(rows))
    for r in range(g.ROWS):
        for c in range(g.COLS):
            if b[r][c] in want and 1 <= r <= 7:
                return (c, r)
    return None


def level_four_ok(rows):
    """A lonely block is the puzzle: a kind of three with one tile apart."""
    b = g.settle(g.from_rows(rows))
    counts = {}
    for row in b:
        for ch in row:
            if g.is_tile(ch):
                counts[ch] = counts.get(ch, 0) + 1
    for r in range(g.ROWS):
        for c in range(g.COLS):
            k = b[r][c]
            if g.is_tile(k) and counts[k] == 3 and len(g.group_of(b, c, r)) == 1:
                return True
    return False


def quick_ok(plan, c):
    f = c["figures"]
    careful = min(f["careful"])
    if careful < min(0.6, careful_aim(plan.n)):
        return False
    if plan.n >= 11:
        if careful < 2.2 * max(f["random"]):
            return False
        if sum(f["lookahead"]) < sum(f["careful"]) - 0.02 * len(f["careful"]):
            return False
    if len(f["careful"]) > 1 and max(f["careful"]) > 1.7 * careful:
        return False
    return True


def quick_key(plan, c):
    f = c["figures"]
    careful = sum(f["careful"]) / len(f["careful"])
    rand = sum(f["random"]) / len(f["random"])
    return (round(abs(careful - careful_aim(plan.n)) + 0.3 * rand, 4), c["index"])


FIGURE_BATCHES = 4
KEEP = 3


def best_figures(plan, fig, pool):
    """The few best candidates of one figure of the plan."""
    found = []
    for batch in range(FIGURE_BATCHES):
        idx = [(plan.n, fig, batch * BATCH + i, plan.shape) for i in range(BATCH)]
        found += [c for c in pool.map(figure_candidate, idx) if c is not None]
        if plan.n == 4:
            found = [c for c in found if level_four_ok(c["rows"])]
        if fig == 0 and plan.n in (FIRST_BOMB, FIRST_MOVABLE):
            found = [c for c in found if finger_cell(plan, c["rows"])]
        found.sort(key=figure_key)
        top = found[:KEEP]
        if len(top) == KEEP and all(min(c["figures"]["careful"]) >= 0.97 for c in top):
            break
    if not found and batch < 3 * FIGURE_BATCHES:
        return best_figures_more(plan, fig, pool)
    return found[:KEEP] if len(plan.figures()) > 1 else found[:8]


def best_figures_more(plan, fig, pool):
    found = []
    for batch in range(FIGURE_BATCHES, 4 * FIGURE_BATCHES):
        idx = [(plan.n, fig, batch * BATCH + i, plan.shape) for i in range(BATCH)]
        found += [c for c in pool.map(figure_candidate, idx) if c is not None]
        if plan.n == 4:
            found = [c for c in found if level_four_ok(c["rows"])]
        if fig == 0 and plan.n in (FIRST_BOMB, FIRST_MOVABLE):
            found = [c for c in found if finger_cell(plan, c["rows"])]
        if len(found) >= KEEP:
            break
    found.sort(key=figure_key)
    return found[:KEEP] if len(plan.figures()) > 1 else found[:8]


def design_one(n, solver, pool):
    """The best board that meets every aim, made of the best candidates of
    each of its figures."""
    plan = LevelPlan(n)
    figs = plan.figures()
    tops = [best_figures(plan, i, pool) for i in range(len(figs))]
    if any(not t for t in tops) and plan.shape in PAIRS:
        # this drawing does not take the plan's blocks: the next one in turn
        plan.shape = PAIRS[(PAIRS.index(plan.shape) + 1) % len(PAIRS)]
        LevelPlan.override[n] = plan.shape
        return design_one(n, solver, pool)
    if any(not t for t in tops):
        raise SystemExit(f"level {n}: a figure could not be built")
    offsets = []
    off = 0
    for _, k in figs:
        offsets.append(off)
        off += k
    combos = [[]]
    for t in tops:
        combos = [c + [x] for c in combos for x in t]
    boards = []
    for i, parts in enumerate(combos):
        rows = combine([p["rows"] for p in parts], offsets)
        boards.append({"index": i, "rows": rows,
                       "figures": quick_figures(rows, 17 + i, QUICK // 2) if len(parts) > 1
                       else parts[0]["figures"]})
    boards.sort(key=lambda c: (not quick_ok(plan, c), quick_key(plan, c)))
    first = None
    for c in boards:
        j = proven(plan, c, solver)
        if j is None:
            continue
        if first is None:
            first = (plan, c, j)
        if not (plan.trap or n == FINALE) or c.get("traps") or not quick_ok(plan, c):
            break
    if first is None and plan.teaches:
        print(f"level {n}: no board needs its block", file=sys.stderr)
        plan.teaches = None
        for c in boards:
            j = proven(plan, c, solver)
            if j is not None:
                first = (plan, c, j)
                break
    if first is None:
        raise SystemExit(f"level {n}: no candidate is proven clearable")
    plan, c, j = first if not (plan.trap and c.get("traps") and quick_ok(plan, c)) else (plan, c, j)
    if not quick_ok(plan, c):
        print(f"level {n}: no candidate met every aim; kept the nearest", file=sys.stderr)
    if (plan.trap or n == FINALE) and not c.get("traps"):
        print(f"level {n}: no trap on the kept board", file=sys.stderr)
    return plan, c, j


# ---- tutorial pieces -------------------------------------------------------------

def cell_xy(c, r):
    return 10 + 60 * c, 60 + 60 * r


def finger_above(c, r):
    """The finger points down at the cell below it."""
    x, y = cell_xy(c, r)
    return ("pointing_finger", x, y - 60)


def bubble_near(x, y):
    bx = x + 70 if x < 220 else x - 210
    by = max(140, y - 130)
    return ("helpbubble", max(0, min(240, bx)), min(680, by))


def tutorial_places(n, finger=None):
    places = []
    if n == 3:
        # The finger is down at the restart button, under the page's text.
        places.append(("helpbubble", 220, 440))
        places.append(("pointing_finger", 340, 690))
    elif finger is not None:
        places.append(bubble_near(finger[1], finger[2]))
        places.append(finger)
    else:
        places.append(("helpbubble", 120, 150))
    places.append(("tutfrost", 0, 0))
    places.append(("tut_blackbar", 0, 570 if n == 3 else 510))
    places.append(("tut_next_lvl1", 0, 0))
    return places


def places_for(n, rows, solver):
    if n not in TUTORIAL_PAGES:
        return []
    if n == 2:
        j = run_solver(solver, [rows], ["--first-moves"])[0]
        c, r = j["draws"][0]["first_moves"]["winners"][0]
        # the winning group's highest cell, which the finger can reach
        b = g.settle(g.from_rows(rows))
        cells = sorted(g.group_of(b, c, r), key=lambda cr: (cr[1], cr[0]))
        return tutorial_places(2, finger_above(*cells[0]))
    if n in (FIRST_BOMB, FIRST_MOVABLE):
        plan = LevelPlan(n)
        return tutorial_places(n, finger_above(*finger_cell(plan, rows)))
    return tutorial_places(n)


# ---- colours -------------------------------------------------------------------------

# Until the colour tool can measure the tiles: kinds of different hues.
FALLBACK = "ABCDHJGF"


def colour_groups(k, containing):
    if palette is not None:
        try:
            found = palette.groups(k, containing)
            if found:
                return found
        except Exception:
            pass
    rest = [x for x in FALLBACK if x not in containing]
    return ["".join(sorted(containing + "".join(rest[:k - len(containing)])))]


def recolour(n, rows):
    """Gives the board's abstract kinds (A, B, C... in order of first use by
    the builder) colours that do not look alike. Spawner levels keep A-D,
    which is what their spawners draw."""
    used = sorted({ch for row in rows for ch in row if g.is_tile(ch)})
    keep = ""
    if any(ch in "15" for row in rows for ch in row):
        keep = "ABCD" if any("5" in row for row in rows) else "ABC"
    abstract = [k for k in used if k not in keep]
    k = len(set(used) | set(keep))
    options = colour_groups(k, keep)
    group = options[n % min(len(options), 5)]
    free = [x for x in group if x not in keep]
    mapping = {a: free[i] for i, a in enumerate(abstract)}
    for x in keep:
        mapping[x] = x
    return g.relabel(rows, mapping)


def abstract_kinds(rows):
    """The board's kinds renamed A, B, C... in reading order (spawner kinds A-D kept)."""
    keep = ""
    if any(ch in "15" for row in rows for ch in row):
        keep = "ABCD" if any("5" in row for row in rows) else "ABC"
    mapping = {x: x for x in keep}
    nxt = iter(k for k in "ABCDEFGHIJKLMNOPQ" if k not in keep)
    for row in rows:
        for ch in row:
            if g.is_tile(ch) and ch not in mapping:
                mapping[ch] = next(nxt)
    return g.relabel(rows, mapping)


# ---- the command -------------------------------------------------------------------

def parse_range(s):
    out = []
    for part in s.split(","):
        if "-" in part:
            a, b = part.split("-")
            out += range(int(a), int(b) + 1)
        else:
            out.append(int(part))
    return out


def read_level(path):
    with open(path) as f:
        lines = f.read().splitlines()
    i = lines.index("board")
    rows = lines[i + 1:i + 12]
    places = [tuple(ln.split()[1:2]) + tuple(int(v) for v in ln.split()[2:4])
              for ln in lines[i + 13:] if ln.startswith("place ")]
    note = lines[0].split(": ", 1)[1] if ": " in lines[0] else ""
    return rows, places, note


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--solver", default="build/release/tuvis-solve")
    ap.add_argument("--out", default="assets/levels")
    ap.add_argument("--levels", default="1-100")
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--recolour", action="store_true",
                    help="keep the boards, choose their kinds again")
    args = ap.parse_args()
    levels = parse_range(args.levels)
    if args.recolour:
        for n in levels:
            if n in FIXED:
                continue
            path = os.path.join(args.out, f"level_{n}.txt")
            rows, places, note = read_level(path)
            with open(path, "w") as f:
                f.write(level_text(n, recolour(n, abstract_kinds(rows)), places, note))
        return
    with multiprocessing.Pool(args.jobs) as pool:
        for n in levels:
            path = os.path.join(args.out, f"level_{n}.txt")
            if n in FIXED:
                rows = FIXED[n]
                note = "tutorial"
            else:
                plan, c, j = design_one(n, args.solver, pool)
                rows = recolour(n, c["rows"])
                note = plan.shape
                f = c["figures"]
                mean = {w: sum(v) / len(v) for w, v in f.items()}
                print(f"level {n}: {plan.shape}, {j['tiles']} tiles, quick shares random "
                      f"{mean['random']:.2f} careful {mean['careful']:.2f} lookahead "
                      f"{mean['lookahead']:.2f} (aim {careful_aim(n):.2f})"
                      + (f", traps at {c['traps']}" if c.get("traps") else ""), flush=True)
            with open(path, "w") as fh:
                fh.write(level_text(n, rows, places_for(n, rows, args.solver), note))


if __name__ == "__main__":
    main()
