"""Board generator for the level design tool.

Boards are built backwards from a cleared board: every step puts back what one
tap takes away (a tile group, a bomb with the lonely tiles around it, a wild
block, a movable block that had turned into a brick), so the taps read in the
other order clear the board. The solver checks every board again anyway.

Grids are lists of 11 rows of 7 one-character cells, top row first, as in the
level files.
"""
import random

COLS, ROWS = 7, 11
EMPTY, BOMB, WILD, BRICK = ".", "b", "w", "#"
MOVABLES = "<>v"


def is_tile(ch):
    return "A" <= ch <= "Q"


def falls(ch):
    return is_tile(ch) or ch == BOMB


def is_fixed(ch):
    return ch not in (EMPTY,) and not falls(ch)


def empty_grid():
    return [[EMPTY] * COLS for _ in range(ROWS)]


def copy(grid):
    return [row[:] for row in grid]


def to_rows(grid):
    return ["".join(r) for r in grid]


def from_rows(rows):
    return [list(r) for r in rows]


def settle(grid):
    """Lets tiles and bombs fall onto whatever is solid beneath them."""
    for c in range(COLS):
        landing = ROWS - 1
        for r in range(ROWS - 1, -1, -1):
            k = grid[r][c]
            if k == EMPTY:
                continue
            if falls(k):
                if landing != r:
                    grid[landing][c] = k
                    grid[r][c] = EMPTY
                landing -= 1
            else:
                landing = r - 1
    return grid


class Segment:
    """The part of a column between two fixed blocks (or the floor and the
    top of the board): its fallers stand stacked on its base row."""

    def __init__(self, col, base, top):
        self.col = col
        self.base = base  # lowest row of the segment
        self.top = top    # highest row of the segment (smallest number)
        self.fallers = 0

    @property
    def room(self):
        return self.base - self.top + 1

    def row_of(self, index):
        return self.base - index

    def on_floor(self):
        return self.base == ROWS - 1


def segments(grid, col):
    segs = []
    seg = None
    for r in range(ROWS - 1, -1, -1):
        k = grid[r][col]
        if is_fixed(k):
            if seg is not None:
                seg.top = r + 1
                segs.append(seg)
            seg = None
            continue
        if seg is None:
            seg = Segment(col, r, 0)
        if falls(k):
            seg.fallers += 1
    if seg is not None:
        seg.top = 0
        segs.append(seg)
    return segs


def segment_at(grid, col, row):
    for s in segments(grid, col):
        if s.top <= row <= s.base:
            return s
    return None


def insert_run(grid, seg, pos, cells):
    """Puts the cells (bottom first) into the segment's stack at index pos,
    lifting the fallers above them."""
    n = len(cells)
    col = seg.col
    for i in range(seg.fallers - 1, pos - 1, -1):
        grid[seg.row_of(i + n)][col] = grid[seg.row_of(i)][col]
    for j, ch in enumerate(cells):
        grid[seg.row_of(pos + j)][col] = ch


def neighbours(c, r):
    for dc, dr in ((0, 1), (0, -1), (1, 0), (-1, 0)):
        nc, nr = c + dc, r + dr
        if 0 <= nc < COLS and 0 <= nr < ROWS:
            yield nc, nr


def group_of(grid, c, r):
    k = grid[r][c]
    seen = {(c, r)}
    todo = [(c, r)]
    while todo:
        x, y = todo.pop()
        for nx, ny in neighbours(x, y):
            if (nx, ny) not in seen and grid[ny][nx] == k:
                seen.add((nx, ny))
                todo.append((nx, ny))
    return seen


def tile_count(grid):
    return sum(1 for row in grid for ch in row if is_tile(ch))


def pick_column(grid, rng, columns, max_height):
    """A column, the emptier the likelier, so that the board fills evenly."""
    cols = list(columns)
    weights = []
    for c in cols:
        used = sum(1 for r in range(ROWS - max_height, ROWS) if grid[r][c] != EMPTY)
        weights.append((max_height - used + 1) ** 2)
    return rng.choices(cols, weights)[0]


def insert_group(grid, kind, size, rng, columns, max_height):
    """Puts back a group of `size` tiles of `kind` that one tap would take.
    Returns the new grid and the tapped cell, or None."""
    min_row = ROWS - max_height
    runs = {}  # col -> [segment, pos, count]
    c = pick_column(grid, rng, columns, max_height)
    segs = [s for s in segments(grid, c) if s.fallers < s.room]
    if not segs:
        return None
    seg = rng.choice(segs)
    pos = rng.randint(0, seg.fallers)
    runs[c] = [seg, pos, 1]
    placed = 1
    tries = 0
    while placed < size and tries < 40:
        tries += 1
        col = rng.choice(list(runs))
        seg, pos, n = runs[col]
        if rng.random() < 0.45:
            # one more on top of this column's run
            if seg.fallers + n + 1 <= seg.room and seg.row_of(seg.fallers + n) >= min_row:
                runs[col][2] += 1
                placed += 1
            continue
        side = col + rng.choice((-1, 1))
        if side not in columns or side in runs:
            continue
        row = seg.row_of(pos + rng.randint(0, n - 1))
        sseg = segment_at(grid, side, row)
        if sseg is None:
            continue
        spos = sseg.base - row
        if spos > sseg.fallers or sseg.fallers + 1 > sseg.room:
            continue
        if sseg.row_of(sseg.fallers) < min_row:
            continue
        runs[side] = [sseg, spos, 1]
        placed += 1
    if placed < size:
        return None
    out = copy(grid)
    cells = []
    for col, (seg, pos, n) in runs.items():
        if seg.row_of(seg.fallers + n - 1) < min_row:
            return None
        insert_run(out, seg, pos, [kind] * n)
        cells += [(col, seg.row_of(pos + j)) for j in range(n)]
    group = group_of(out, *cells[0])
    if group != set(cells):
        return None
    tap = min(cells, key=lambda cr: (cr[1], cr[0]))
    return out, tap


def insert_bomb(grid, rng, kinds, columns, max_height):
    """Puts back a bomb and the lonely tiles that its blast takes."""
    min_row = ROWS - max_height
    c = pick_column(grid, rng, columns, max_height)
    segs = [s for s in segments(grid, c) if s.fallers + 1 <= s.room]
    if not segs:
        return None
    seg = rng.choice(segs)
    pos = rng.randint(0, seg.fallers)
    run = []
    below = pos > 0 or not seg.on_floor()
    above = pos < seg.fallers
    if below:
        run.append("?")
    run.append(BOMB)
    if above:
        run.append("?")
    if seg.fallers + len(run) > seg.room:
        return None
    out = copy(grid)
    insert_run(out, seg, pos, run)
    bomb_row = seg.row_of(pos + (1 if below else 0))
    if seg.row_of(seg.fallers + len(run) - 1) < min_row:
        return None
    # Whatever stands right above the bomb must be a new tile or nothing.
    if not above and bomb_row - 1 >= 0 and out[bomb_row - 1][c] != EMPTY:
        return None
    new_cells = []
    if below:
        new_cells.append((c, bomb_row + 1))
    if above:
        new_cells.append((c, bomb_row - 1))
    for side in (c - 1, c + 1):
        if not 0 <= side < COLS:
            continue
        ch = out[bomb_row][side]
        if is_fixed(ch):
            return None
        sseg = segment_at(out, side, bomb_row)
        spos = sseg.base - bomb_row
        if falls(ch) or (spos == sseg.fallers and side in columns and rng.random() < 0.5):
            if sseg.fallers + 1 > sseg.room or sseg.row_of(sseg.fallers) < min_row:
                return None
            insert_run(out, sseg, spos, ["?"])
            new_cells.append((side, bomb_row))
    # Give each new tile a kind that no neighbour has, so the blast takes it alone.
    for (x, y) in new_cells:
        taken = {out[ny][nx] for nx, ny in neighbours(x, y)}
        free = [k for k in kinds if k not in taken]
        if not free:
            return None
        out[y][x] = rng.choice(free)
    for (x, y) in new_cells:
        for nx, ny in neighbours(x, y):
            if out[ny][nx] == out[y][x]:
                return None
    return out, (c, bomb_row)


def insert_wild(grid, rng, columns, max_height):
    """Puts back a wild block that held up the tiles above it."""
    min_row = ROWS - max_height
    c = rng.choice(list(columns))
    seg = rng.choice(segments(grid, c))
    k = rng.randint(0, seg.fallers)  # fallers that stay below the wild block
    upper = seg.fallers - k
    lowest_wild = seg.row_of(k)
    highest_wild = seg.top + upper
    highest_wild = max(highest_wild, min_row + upper)
    if highest_wild > lowest_wild:
        return None
    w = rng.randint(highest_wild, lowest_wild)
    out = copy(grid)
    upper_cells = [grid[seg.row_of(i)][c] for i in range(k, seg.fallers)]
    for i in range(k, seg.fallers):
        out[seg.row_of(i)][c] = EMPTY
    out[w][c] = WILD
    for j, ch in enumerate(upper_cells):
        out[w - 1 - j][c] = ch
    return out, (c, w)


def insert_movable(grid, rng, columns, max_height):
    """Turns a brick back into the movable block that became it."""
    min_row = ROWS - max_height
    bricks = [(c, r) for r in range(ROWS) for c in range(COLS) if grid[r][c] == BRICK]
    rng.shuffle(bricks)
    for (tc, tr) in bricks:
        options = []
        if tc - 1 >= 0:
            options.append((">", tc - 1, tr))
        if tc + 1 < COLS:
            options.append(("<", tc + 1, tr))
        if tr - 1 >= 0:
            options.append(("v", tc, tr - 1))
        rng.shuffle(options)
        for kind, sc, sr in options:
            if sc not in columns:
                continue
            out = copy(grid)
            out[tr][tc] = EMPTY
            if kind == "v":
                # the stack on the brick stood one cell higher on the movable
                seg = segment_at(grid, tc, tr - 1)
                if seg is None or seg.base != tr - 1:
                    continue
                if seg.fallers + 1 > seg.room or seg.row_of(seg.fallers) < min_row:
                    continue
                insert_run(out, seg, 0, [kind])
                return out, (sc, sr)
            # sideways: nothing may fall into the freed target cell
            if tr - 1 >= 0 and falls(grid[tr - 1][tc]):
                continue
            src = grid[sr][sc]
            if is_fixed(src):
                continue
            seg = segment_at(grid, sc, sr)
            k = sum(1 for i in range(seg.fallers) if seg.row_of(i) > sr)
            upper = seg.fallers - k
            if sr - upper < max(seg.top, min_row):
                continue
            cells = [grid[seg.row_of(i)][sc] for i in range(k, seg.fallers)]
            for i in range(k, seg.fallers):
                out[seg.row_of(i)][sc] = EMPTY
            out[sr][sc] = kind
            for j, ch in enumerate(cells):
                out[sr - 1 - j][sc] = ch
            return out, (sc, sr)
    return None


def tap(grid, c, r):
    """Plays one tap forward; returns the new grid, or None when the tap does
    nothing."""
    k = grid[r][c]
    out = copy(grid)
    if is_tile(k) or k == BOMB:
        if is_tile(k) and not any(grid[ny][nx] == k for nx, ny in neighbours(c, r)):
            return None
        gone = {(c, r)}
        todo = [(c, r)]
        while todo:
            x, y = todo.pop()
            here = grid[y][x]
            if not (is_tile(here) or here == BOMB):
                continue
            for nx, ny in neighbours(x, y):
                if (nx, ny) in gone or grid[ny][nx] == EMPTY:
                    continue
                if here == BOMB or grid[ny][nx] == here:
                    gone.add((nx, ny))
                    todo.append((nx, ny))
        for x, y in gone:
            out[y][x] = EMPTY
    elif k == WILD:
        out[r][c] = EMPTY
    elif k in MOVABLES:
        tc, tr = {"<": (c - 1, r), ">": (c + 1, r), "v": (c, r + 1)}[k]
        if not (0 <= tc < COLS and 0 <= tr < ROWS) or grid[tr][tc] != EMPTY:
            return None
        out[r][c] = EMPTY
        out[tr][tc] = BRICK
    else:
        return None
    return settle(out)


class Plan:
    """What a generated board holds."""

    def __init__(self, kinds, tiles, columns, max_height, sizes=(2, 2, 3, 3, 4),
                 bombs=0, wild=0, movables=0, bricks=0, shelves=0, spare_wild=0):
        self.kinds = kinds
        self.tiles = tiles
        self.columns = list(columns)
        self.max_height = max_height
        self.sizes = sizes
        self.bombs = bombs
        self.wild = wild
        self.movables = movables
        self.bricks = bricks      # bricks standing on the floor
        self.shelves = shelves    # bricks standing in the air
        self.spare_wild = spare_wild  # wild blocks left standing at the end


def skeleton(plan, rng):
    grid = empty_grid()
    cols = plan.columns
    for _ in range(plan.bricks + plan.movables):
        c = rng.choice(cols)
        segs = segments(grid, c)
        grid[segs[0].base][c] = BRICK if segs[0].base >= ROWS - 3 else grid[segs[0].base][c]
    for _ in range(plan.shelves):
        c = rng.choice(cols)
        r = rng.randint(ROWS - plan.max_height + 2, ROWS - 3)
        if grid[r][c] == EMPTY:
            grid[r][c] = BRICK
    for _ in range(plan.spare_wild):
        c = rng.choice(cols)
        r = rng.randint(ROWS - plan.max_height + 2, ROWS - 1)
        if grid[r][c] == EMPTY:
            grid[r][c] = WILD
    return grid


def build(plan, rng, attempts=400):
    """A board following the plan and the taps that clear it, or None."""
    grid = skeleton(plan, rng)
    taps = []  # backwards
    todo = (["bomb"] * plan.bombs + ["wild"] * plan.wild + ["movable"] * plan.movables)
    kinds = list(plan.kinds)
    kind_turn = 0
    fails = 0
    while tile_count(grid) < plan.tiles or todo:
        if fails > attempts:
            return None
        remaining = plan.tiles - tile_count(grid)
        special = todo and (remaining <= 0 or rng.random() < len(todo) / (len(todo) + remaining / 3))
        if special:
            op = rng.choice(todo)
            if op == "bomb":
                res = insert_bomb(grid, rng, kinds, plan.columns, plan.max_height)
            elif op == "wild":
                res = insert_wild(grid, rng, plan.columns, plan.max_height)
            else:
                res = insert_movable(grid, rng, plan.columns, plan.max_height)
            if res is None:
                fails += 1
                continue
            todo.remove(op)
        else:
            size = rng.choice(plan.sizes)
            size = max(2, min(size, remaining)) if remaining >= 2 else 2
            kind = kinds[kind_turn % len(kinds)] if kind_turn < len(kinds) else rng.choice(kinds)
            res = insert_group(grid, kind, size, rng, plan.columns, plan.max_height)
            if res is None:
                fails += 1
                continue
            kind_turn += 1
        grid, t = res
        taps.append(t)
    taps.reverse()
    # Play the taps forward as a check of the construction.
    check = copy(grid)
    for c, r in taps:
        check = tap(check, c, r)
        if check is None:
            raise AssertionError("generated taps do not replay")
    if tile_count(check) != 0:
        raise AssertionError("generated taps leave tiles")
    return grid, taps
