#!/usr/bin/env python3
"""Level design tool: builds candidate boards for each level from its plan,
measures them with tuvis-solve and keeps the one nearest the level's target
difficulty.

    tools/levels/design.py --solver build/release/tuvis-solve [--levels 5-9]

Difficulty is the share of random play-throughs that clear the board (each
step taps one of the board's distinct moves, chosen uniformly; 1000 trials,
seed 1). Every kept board is proven clearable, for every spawner draw.
The same command writes the same files.
"""
import argparse
import json
import math
import os
import random
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import levelgen as g  # noqa: E402

KINDS = "ABCDEFGHIJKLMNOPQ"
PLAYOUTS = 1000
SEED = 1
MAX_NODES = 400000       # a kept level must be solved within this many boards a draw
LAST_DESIGNED = 75       # levels above repeat earlier boards

TUTORIAL_PAGES = {1, 2, 3, 4, 10, 20}


def target_share(n):
    """Wanted share of random play-throughs that clear level n: falls steadily,
    with an easier level after each tutorial and every fifth level a bump."""
    anchors = [(1, 1.0), (3, 0.75), (5, 0.55), (10, 0.3), (15, 0.2), (20, 0.12), (30, 0.07),
               (40, 0.04), (50, 0.022), (60, 0.012), (75, 0.005)]
    for (a, sa), (b, sb) in zip(anchors, anchors[1:]):
        if a <= n <= b:
            t = (n - a) / (b - a)
            share = math.exp(math.log(sa) * (1 - t) + math.log(sb) * t)
            break
    if n % 5 == 0:
        share *= 0.7
    elif n % 5 == 1 and n > 1:
        share *= 1.5
    return min(1.0, share)


def tiles_for(n):
    """Tile count: grows with the level so that the score keeps ahead of the
    restart price (5 x the level)."""
    if n <= 3:
        return {1: 8, 2: 10, 3: 12}[n]
    return round(10 + 50 * ((n - 1) / 74) ** 0.9)


def kinds_for(n):
    for top, k in ((4, 3), (9, 4), (19, 5), (34, 5), (49, 6), (64, 7), (100, 8)):
        if n <= top:
            return k
    return 8


def width_for(n, tiles):
    if n <= 3:
        return 4
    if n <= 6:
        return 5
    if n <= 9:
        return 6
    return 7


def plan_for(n):
    """The ingredients of level n."""
    tiles = tiles_for(n)
    k = kinds_for(n)
    w = width_for(n, tiles)
    start = (7 - w) // 2
    cols = range(start, start + w)
    height = min(11, math.ceil(tiles / w) + 2 + (1 if n > 40 else 0))
    r = random.Random(1000 + n)
    bombs = wild = movables = bricks = shelves = spare_wild = 0
    spawners = 0
    if 6 <= n:
        bricks = r.choice((0, 1, 1, 2)) if n < 30 else r.choice((0, 1, 2, 2, 3))
    if 8 <= n:
        shelves = r.choice((0, 0, 1)) if n < 25 else r.choice((0, 1, 1, 2))
    if n == 10:
        bombs = 2
    elif n > 10:
        bombs = r.choice((0, 1, 1, 2)) if n < 40 else r.choice((0, 1, 2, 2, 3))
    if n == 13:
        wild = 2
    elif n > 13:
        wild = r.choice((0, 0, 1)) if n < 40 else r.choice((0, 1, 1, 2))
        spare_wild = 1 if n % 7 == 0 else 0
    if n == 20:
        movables = 2
    elif n > 20:
        movables = r.choice((0, 1, 1, 2)) if n < 45 else r.choice((0, 1, 2, 2, 3))
    # Spawner levels: how many, and of which kind ('1' draws A-C, '5' A-D).
    spawners, spawner = {24: (1, "1"), 33: (1, "5"), 39: (3, "1"), 46: (2, "5"), 52: (1, "1"),
                         58: (2, "1"), 64: (1, "1"), 69: (2, "5"), 73: (1, "5")}.get(n, (0, "1"))
    sizes = (2, 2, 3, 3, 4) if k <= 5 else (2, 2, 2, 3, 3, 4)
    if n <= 4:
        sizes = (2, 2, 3)
    plan = g.Plan(KINDS[:k], tiles, cols, height, sizes=sizes, bombs=bombs, wild=wild,
                  movables=movables, bricks=bricks, shelves=shelves, spare_wild=spare_wild)
    plan.spawners = spawners
    plan.spawner = spawner
    plan.bombs = max(plan.bombs, spawners)
    return plan


def add_spawners(grid, count, rng, spawner="1"):
    """Puts spawners where tiles they can draw stand; the tile then comes
    from the spawner."""
    pool = "ABC" if spawner == "1" else "ABCD"
    cells = [(c, r) for r in range(g.ROWS) for c in range(g.COLS) if grid[r][c] in pool]
    # Next to a bomb, whatever the spawner draws can still be blown away.
    near_bomb = [(c, r) for c, r in cells
                 if any(grid[y][x] == g.BOMB for x, y in g.neighbours(c, r))]
    if len(near_bomb) >= count:
        cells = near_bomb
    if len(cells) < count:
        return None
    out = g.copy(grid)
    for c, r in rng.sample(cells, count):
        out[r][c] = spawner
    return out


def level_text(n, rows, places=(), note=""):
    lines = [f"# Level {n}" + (f": {note}" if note else ""), f"level {n}", "board"]
    lines += rows
    lines.append("end")
    for kind, x, y in places:
        lines.append(f"place {kind} {x} {y}")
    return "\n".join(lines) + "\n"


def measure(solver, boards, first_moves=False):
    """Runs the solver on boards (lists of rows); returns its JSON answers."""
    with tempfile.TemporaryDirectory() as tmp:
        files = []
        for i, rows in enumerate(boards):
            path = os.path.join(tmp, f"cand_{i}.txt")
            with open(path, "w") as f:
                f.write(level_text(1, rows))
            files.append(path)
        args = [solver, "--json", "--playouts", str(PLAYOUTS), "--seed", str(SEED),
                "--max-nodes", str(MAX_NODES), "--first-failure"]
        if first_moves:
            args.append("--first-moves")
        jobs = max(1, min(len(files), os.cpu_count() or 1))
        procs = [subprocess.Popen(args + files[k::jobs], stdout=subprocess.PIPE, text=True)
                 for k in range(jobs)]
        res = [None] * len(boards)
        for p in procs:
            out, _ = p.communicate()
            for line in out.splitlines():
                j = json.loads(line)
                i = int(os.path.basename(j["file"])[5:-4])
                res[i] = j
        return res


def share_of(j):
    ds = j["draws"]
    return sum(d["playouts"]["cleared"] for d in ds) / (PLAYOUTS * len(ds))


def candidates(n, count, plan):
    out = []
    for i in range(count * 4):
        if len(out) >= count:
            break
        rng = random.Random(n * 100003 + i)
        res = g.build(plan, rng)
        if res is None:
            continue
        grid, _ = res
        if getattr(plan, "spawners", 0):
            grid = add_spawners(grid, plan.spawners, rng, plan.spawner)
            if grid is None:
                continue
        out.append(g.to_rows(grid))
    return out


def pick(n, measured, target):
    best = None
    for rows, j in measured:
        if j is None or j["outcome"] != "solved":
            continue
        if max(d["nodes"] for d in j["draws"]) > MAX_NODES:
            continue
        s = share_of(j)
        # distance in log space; a board that random play never clears counts
        # as a share of a tenth of a trial
        dist = abs(math.log(max(s, 0.1 / PLAYOUTS)) - math.log(target))
        key = (round(dist, 2), j["nodes"])
        if best is None or key < best[0]:
            best = (key, rows, j)
    return best


# ---- tutorial levels -------------------------------------------------------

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
        places.append(finger)
    elif finger is not None:
        places.append(bubble_near(finger[1], finger[2]))
        places.append(finger)
    else:
        places.append(("helpbubble", 120, 150))
    places.append(("tutfrost", 0, 0))
    places.append(("tut_blackbar", 0, 570 if n == 3 else 510))
    places.append(("tut_next_lvl1", 0, 0))
    return places


# Pairs standing on pairs: they fall together, so every order clears.
LEVEL_1 = [".......", ".......", ".......", ".......", ".......", ".......", ".......",
           ".......", ".CC....", ".BB.CC.", ".AA.AA."]


def centred(rows):
    """The board moved sideways so that its blocks stand in the middle."""
    used = [c for c in range(g.COLS) if any(row[c] != "." for row in rows)]
    shift = (g.COLS - (used[-1] - used[0] + 1)) // 2 - used[0]
    out = []
    for row in rows:
        cells = ["."] * g.COLS
        for c, ch in enumerate(row):
            if ch != ".":
                cells[c + shift] = ch
        out.append("".join(cells))
    return out


def towers(i):
    """A few random towers of A, B and C on the floor."""
    rng = random.Random(2 * 100003 + i)
    grid = g.empty_grid()
    ncol = rng.choice((2, 3, 3, 4))
    for c in range(ncol):
        for k in range(rng.randint(3, 6)):
            grid[10 - k][c] = rng.choice("ABC")
    return centred(g.to_rows(grid))


def design_level_2(solver):
    """Exactly one first tap keeps the board clearable, and the finger can
    point at it above the page's bar."""
    cands = [towers(i) for i in range(8000)]
    meas = measure(solver, cands, first_moves=True)
    best = None
    for rows, j in zip(cands, meas):
        if j is None or j["outcome"] != "solved" or not 10 <= j["tiles"] <= 14:
            continue
        fm = j["draws"][0]["first_moves"]
        if fm["winning"] != 1 or fm["unknown"] or fm["total"] < 4:
            continue
        c, r = fm["winners"][0]
        if r > 6:
            continue
        key = (-fm["total"], abs(j["tiles"] - 11), share_of(j))
        if best is None or key < best[0]:
            best = (key, rows, j, (c, r))
    if best is None:
        raise SystemExit("level 2: no candidate has exactly one right first move")
    _, rows, j, (c, r) = best
    return rows, j, tutorial_places(2, finger_above(c, r))


def design_tutorial(solver, n, plan, want, pieces):
    """want(rows, json) -> (ok, key, finger cell or None)."""
    cands = candidates(n, 200, plan)
    meas = measure(solver, cands)
    best = None
    target = target_share(n)
    for rows, j in zip(cands, meas):
        if j is None or j["outcome"] != "solved":
            continue
        ok, finger_cell = want(rows, j)
        if not ok:
            continue
        s = share_of(j)
        key = abs(math.log(max(s, 0.1 / PLAYOUTS)) - math.log(target))
        if best is None or key < best[0]:
            best = (key, rows, j, finger_cell)
    if best is None:
        raise SystemExit(f"level {n}: no candidate fits")
    _, rows, j, cell = best
    finger = finger_above(*cell) if cell else None
    if n == 3:
        finger = ("pointing_finger", 340, 690)  # over the restart button
    return rows, j, pieces(finger)


def first_cell(rows, ch, max_row):
    for r, row in enumerate(rows):
        for c, x in enumerate(row):
            if x == ch and r <= max_row:
                return c, r
    return None


def lonely_tiles(rows):
    n = 0
    for r in range(g.ROWS):
        for c in range(g.COLS):
            k = rows[r][c]
            if g.is_tile(k) and all(rows[y][x] != k for x, y in g.neighbours(c, r)):
                n += 1
    return n


def design(n, solver, count):
    if n == 1:
        rows = LEVEL_1
        return rows, measure(solver, [rows])[0], tutorial_places(1)
    if n == 2:
        return design_level_2(solver)
    if n == 3:
        plan = g.Plan("ABC", 12, range(1, 5), 6, sizes=(2, 2, 3))
        return design_tutorial(solver, 3, plan, lambda rows, j: (True, None),
                               lambda f: tutorial_places(3, f))
    if n == 4:
        plan = g.Plan("ABC", 13, range(1, 6), 6, sizes=(2, 3, 3))
        return design_tutorial(solver, 4, plan,
                               lambda rows, j: (lonely_tiles(rows) >= 4, None),
                               lambda f: tutorial_places(4, f))
    if n == 10:
        plan = plan_for(10)
        plan.max_height = 6
        return design_tutorial(solver, 10, plan,
                               lambda rows, j: (first_cell(rows, "b", 6) is not None,
                                                first_cell(rows, "b", 6)),
                               lambda f: tutorial_places(10, f))
    if n == 20:
        plan = plan_for(20)
        plan.max_height, plan.shelves, plan.bricks, plan.bombs = 8, 3, 0, 1

        def want(rows, j):
            cell = None
            for ch in "<>v":
                cell = cell or first_cell(rows, ch, 6)
            return cell is not None, cell
        return design_tutorial(solver, 20, plan, want, lambda f: tutorial_places(20, f))
    plan = plan_for(n)
    cands = candidates(n, count, plan)
    meas = measure(solver, cands)
    best = pick(n, list(zip(cands, meas)), target_share(n))
    if best is None:
        raise SystemExit(f"level {n}: no candidate solved")
    _, rows, j = best
    return rows, j, []


def parse_range(s):
    out = []
    for part in s.split(","):
        if "-" in part:
            a, b = part.split("-")
            out += range(int(a), int(b) + 1)
        else:
            out.append(int(part))
    return out


def read_rows(path):
    rows = []
    with open(path) as f:
        lines = f.read().splitlines()
    i = lines.index("board")
    return lines[i + 1:i + 12]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--solver", default="build/release/tuvis-solve")
    ap.add_argument("--out", default="assets/levels")
    ap.add_argument("--levels", default="1-100")
    ap.add_argument("--candidates", type=int, default=40)
    args = ap.parse_args()
    for n in parse_range(args.levels):
        path = os.path.join(args.out, f"level_{n}.txt")
        if n > LAST_DESIGNED:
            src = n - 50
            rows = read_rows(os.path.join(args.out, f"level_{src}.txt"))
            with open(path, "w") as f:
                f.write(level_text(n, rows, note=f"the board of level {src}"))
            print(f"level {n}: board of level {src}")
            continue
        rows, j, places = design(n, args.solver, args.candidates)
        with open(path, "w") as f:
            f.write(level_text(n, rows, places))
        print(f"level {n}: {j['tiles']} tiles, share {share_of(j):.3f} "
              f"(target {target_share(n):.3f}), {j['seconds']:.3f} s, "
              f"{len(j['draws'])} draws", flush=True)


if __name__ == "__main__":
    main()
