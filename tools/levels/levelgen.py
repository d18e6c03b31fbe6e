"""Board plans, shapes and the generator of the level design tool.

A board is drawn first: a shape says which cells the falling blocks fill at
the start (a staircase, a pyramid, towers, a ribbon of shelves...) and which
bricks hold them. The generator then colours it backwards from a cleared
board: every step puts back what one tap takes away (a tile group, a bomb with
the lonely tiles around it, a wild block, a movable block that had turned into
a brick), so the taps read in the other order clear the board. The solver
checks every board again anyway.

Grids are lists of 11 rows of 7 one-character cells, top row first, as in the
level files.
"""

from board_facts import FACTS as F

COLS, ROWS = F.columns, F.rows
EMPTY, BOMB, WILD, BRICK = F.empty, F.cell_of("bomb"), F.cell_of("wild"), F.cell_of("brick")
MOVABLES = F.cells_with("movable")
_FALLING = frozenset(F.cells_with("falls"))
_TILES = frozenset(F.tiles)


def is_tile(ch):
    return ch in _TILES


def falls(ch):
    return ch in _FALLING


def is_fixed(ch):
    return ch != EMPTY and not falls(ch)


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


# ---- shapes ----------------------------------------------------------------

class Shape:
    """Where the falling blocks stand when the level starts (`cells`), and the
    fixed blocks that hold them (`skeleton`)."""

    def __init__(self, name, cells, skeleton=None):
        self.name = name
        self.cells = set(cells)
        self.skeleton = skeleton or empty_grid()

    def size(self):
        return len(self.cells)

    def columns(self):
        return sorted({c for c, _ in self.cells})


def from_heights(name, heights, base=None, bricks=()):
    """Stacks of the given heights on the floor (or on a brick at row base[c])."""
    cells = set()
    sk = empty_grid()
    for c, h in enumerate(heights):
        bottom = ROWS - 1 if base is None or base[c] is None else base[c]
        if bottom < ROWS - 1:
            sk[bottom + 1][c] = BRICK
        for k in range(h):
            cells.add((c, bottom - k))
    for c, r in bricks:
        sk[r][c] = BRICK
    return Shape(name, cells, sk)


def from_picture(name, picture):
    """A shape drawn as rows: 'x' a falling block, '#' a brick, '.' nothing.
    The picture stands on the floor: its last row is row 10."""
    pic = list(picture)
    pad = ROWS - len(pic)
    cells = set()
    sk = empty_grid()
    for r, row in enumerate(pic):
        for c, ch in enumerate(row):
            if ch == "x":
                cells.add((c, r + pad))
            elif ch == "#":
                sk[r + pad][c] = BRICK
    return Shape(name, cells, sk)


def scale_heights(profile, tiles):
    """Column heights in the proportions of profile adding up to about tiles."""
    total = sum(profile)
    hs = [max(0, round(p * tiles / total)) for p in profile]
    hs = [min(h, ROWS) for h in hs]
    # mend the rounding on the tallest columns, keeping the profile's symmetry
    # where the difference is even
    while sum(hs) > tiles:
        i = max(range(COLS), key=lambda c: (hs[c], -abs(c - 3)))
        hs[i] -= 1
    while sum(hs) < tiles:
        room = [c for c in range(COLS) if profile[c] and hs[c] < ROWS]
        if not room:
            break  # the shape is full: fewer tiles
        i = min(room, key=lambda c: (hs[c] / profile[c], abs(c - 3)))
        hs[i] += 1
    return hs


PROFILES = {
    "stairs up": [1, 2, 3, 4, 5, 6, 7],
    "stairs down": [7, 6, 5, 4, 3, 2, 1],
    "pyramid": [1, 2, 3, 4, 3, 2, 1],
    "valley": [4, 3, 2, 1, 2, 3, 4],
    "towers": [1, 0, 1, 0, 1, 0, 1],
    "twin towers": [0, 1, 1, 0, 1, 1, 0],
    "castle": [3, 2, 3, 2, 3, 2, 3],
    "mirrored halves": [3, 4, 2, 0, 2, 4, 3],
    "wall": [1, 1, 1, 1, 1, 1, 1],
    "arrow": [1, 2, 3, 3, 3, 2, 1],
}


def ribbon(tiles, thickness=3, rising=True):
    """A band of shelves climbing across the board, each column's stack on a
    brick one row above its neighbour's."""
    cols = list(range(COLS))
    per = [thickness] * COLS
    extra = tiles - thickness * COLS
    i = 3
    while extra > 0:
        per[i] += 1
        extra -= 1
        i = (i + 2) % COLS
    while extra < 0:
        j = max(cols, key=lambda c: (per[c], c))
        per[j] -= 1
        extra += 1
    base = []
    for c in cols:
        step = c if rising else COLS - 1 - c
        base.append(ROWS - 1 - (step * 2) // 3 if step else ROWS - 1)
    base = [None if b == ROWS - 1 else b for b in base]
    s = from_heights("ribbon", per, base)
    return s


def shape_for(name, tiles):
    if name == "ribbon":
        return ribbon(tiles)
    if name == "heap":
        h = scale_heights([1] * 7, tiles)
        return from_heights("heap", h)
    return from_heights(name, scale_heights(PROFILES[name], tiles))


# ---- the backward builder ----------------------------------------------------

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


class Builder:
    def __init__(self, shape, rng):
        self.shape = shape
        self.rng = rng
        self.cols = shape.columns()

    def cap(self, seg):
        """How many fallers the segment may hold inside the shape."""
        n = 0
        while n < seg.room and (seg.col, seg.base - n) in self.shape.cells:
            n += 1
        return n

    def free(self, grid, col):
        return sum(max(0, self.cap(s) - s.fallers) for s in segments(grid, col))

    def pick_column(self, grid):
        """A column, the emptier the likelier, so that the board fills evenly."""
        weights = [self.free(grid, c) ** 2 for c in self.cols]
        if not any(weights):
            return None
        return self.rng.choices(self.cols, weights)[0]

    def insert_group(self, grid, kind, size):
        """Puts back a group of `size` tiles of `kind` that one tap would take.
        Returns the new grid and the tapped cell, or None."""
        rng = self.rng
        c = self.pick_column(grid)
        if c is None:
            return None
        segs = [s for s in segments(grid, c) if s.fallers < self.cap(s)]
        if not segs:
            return None
        seg = rng.choice(segs)
        pos = rng.randint(0, seg.fallers)
        runs = {c: [seg, pos, 1]}
        placed = 1
        tries = 0
        while placed < size and tries < 40:
            tries += 1
            col = rng.choice(list(runs))
            seg, pos, n = runs[col]
            if rng.random() < 0.45:
                if seg.fallers + n + 1 <= self.cap(seg):
                    runs[col][2] += 1
                    placed += 1
                continue
            side = col + rng.choice((-1, 1))
            if side not in self.cols or side in runs:
                continue
            row = seg.row_of(pos + rng.randint(0, n - 1))
            sseg = segment_at(grid, side, row)
            if sseg is None:
                continue
            spos = sseg.base - row
            if spos > sseg.fallers or sseg.fallers + 1 > self.cap(sseg):
                continue
            runs[side] = [sseg, spos, 1]
            placed += 1
        if placed < size:
            return None
        out = copy(grid)
        cells = []
        for col, (seg, pos, n) in runs.items():
            if seg.fallers + n > self.cap(seg):
                return None
            insert_run(out, seg, pos, [kind] * n)
            cells += [(col, seg.row_of(pos + j)) for j in range(n)]
        group = group_of(out, *cells[0])
        if group != set(cells):
            return None
        tap = min(cells, key=lambda cr: (cr[1], cr[0]))
        return out, tap

    def insert_bomb(self, grid, kinds, alone=None):
        """Puts back a bomb and the lonely tiles that its blast takes; with
        `alone`, the first of them is of that kind, which no tap can match."""
        rng = self.rng
        c = self.pick_column(grid)
        if c is None:
            return None
        # The blast must stay inside the figure (or hit a wall).
        if any(0 <= side < COLS and side not in self.cols for side in (c - 1, c + 1)):
            return None
        segs = [s for s in segments(grid, c) if s.fallers + 1 <= self.cap(s)]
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
        if seg.fallers + len(run) > self.cap(seg):
            return None
        out = copy(grid)
        insert_run(out, seg, pos, run)
        bomb_row = seg.row_of(pos + (1 if below else 0))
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
            if falls(ch) or (spos == sseg.fallers and side in self.cols and rng.random() < 0.5):
                if sseg.fallers + 1 > self.cap(sseg):
                    return None
                insert_run(out, sseg, spos, ["?"])
                new_cells.append((side, bomb_row))
        if alone is not None and not new_cells:
            return None
        for i, (x, y) in enumerate(new_cells):
            taken = {out[ny][nx] for nx, ny in neighbours(x, y)}
            free = [alone] if alone is not None and i == 0 else [k for k in kinds if k not in taken]
            if not free:
                return None
            out[y][x] = rng.choice(free)
        for (x, y) in new_cells:
            for nx, ny in neighbours(x, y):
                if out[ny][nx] == out[y][x]:
                    return None
        return out, (c, bomb_row)

    def insert_wild(self, grid):
        """Puts back a wild block that held up the tiles above it."""
        rng = self.rng
        c = self.pick_column(grid)
        if c is None:
            return None
        seg = rng.choice(segments(grid, c))
        if seg.fallers + 1 > self.cap(seg):
            return None
        k = rng.randint(0, seg.fallers)  # fallers that stay below the wild block
        w = seg.row_of(k)
        out = copy(grid)
        upper = [grid[seg.row_of(i)][c] for i in range(k, seg.fallers)]
        for i in range(k, seg.fallers):
            out[seg.row_of(i)][c] = EMPTY
        out[w][c] = WILD
        for j, ch in enumerate(upper):
            out[w - 1 - j][c] = ch
        return out, (c, w)

    def insert_movable(self, grid):
        """Turns a brick back into the movable block that became it."""
        rng = self.rng
        bricks = [(c, r) for r in range(ROWS) for c in range(COLS) if grid[r][c] == BRICK
                  and self.shape.skeleton[r][c] != BRICK]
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
                if sc not in self.cols:
                    continue
                out = copy(grid)
                out[tr][tc] = EMPTY
                if kind == "v":
                    seg = segment_at(grid, tc, tr - 1)
                    if seg is None or seg.base != tr - 1:
                        continue
                    if seg.fallers + 1 > seg.room:
                        continue
                    insert_run(out, seg, 0, [kind])
                    return out, (sc, sr)
                if tr - 1 >= 0 and falls(grid[tr - 1][tc]):
                    continue
                if is_fixed(grid[sr][sc]):
                    continue
                seg = segment_at(grid, sc, sr)
                k = sum(1 for i in range(seg.fallers) if seg.row_of(i) > sr)
                upper = seg.fallers - k
                if sr - upper < seg.top:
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
    """Plays one tap forward, by the cell table's traits and reaches; returns
    the new grid, or None when the tap does nothing."""
    k = grid[r][c]
    traits = F.traits.get(k, set())
    out = copy(grid)
    if "matches" in traits or "goes_at_tap" in traits:
        if "matches" in traits and not any(grid[ny][nx] == k for nx, ny in neighbours(c, r)):
            return None
        for x, y in removal(grid, c, r):
            out[y][x] = EMPTY
    elif "movable" in traits:
        dc, dr = F.way[k]
        tc, tr = c + dc, r + dr
        if not (0 <= tc < COLS and 0 <= tr < ROWS) or grid[tr][tc] != EMPTY:
            return None
        out[r][c] = EMPTY
        out[tr][tc] = BRICK
    else:
        return None
    return settle(out)


def removal(grid, c, r):
    """The cells a removal starting at (c, r) takes: each block what its
    kind's reach takes."""
    gone = {(c, r)}
    todo = [(c, r)]
    while todo:
        x, y = todo.pop()
        here = grid[y][x]
        steps, any_kind = F.reach.get(here, ((), False))
        for dc, dr in steps:
            nx, ny = x + dc, y + dr
            if not (0 <= nx < COLS and 0 <= ny < ROWS) or (nx, ny) in gone:
                continue
            there = grid[ny][nx]
            if there == EMPTY:
                continue
            if any_kind or there == here or "set_off_beside" in F.traits.get(there, ()):
                gone.add((nx, ny))
                todo.append((nx, ny))
    return gone


class Plan:
    """What a generated board holds: its shape, its kinds (abstract letters,
    given their colours later), the sizes of the groups a tap takes and the
    special blocks."""

    def __init__(self, shape, kinds, sizes=(2, 3, 3, 4), bombs=0, wild=0, movables=0,
                 alone=None):
        self.alone = alone  # a kind that only a bomb can take (one tile a bomb)
        self.shape = shape
        self.kinds = kinds
        self.sizes = sizes
        self.bombs = bombs
        self.wild = wild
        self.movables = movables


def build(plan, rng, attempts=300):
    """A board that fills the plan's shape and the taps that clear it, or None."""
    b = Builder(plan.shape, rng)
    grid = copy(plan.shape.skeleton)
    # A movable block ends as a brick: put those bricks in first, under the shape.
    for _ in range(plan.movables):
        spots = [(c, r) for (c, r) in plan.shape.cells
                 if (c, r + 1) not in plan.shape.cells and grid[r][c] == EMPTY
                 and (r == ROWS - 1 or is_fixed(grid[r + 1][c]))]
        if not spots:
            return None
        c, r = rng.choice(sorted(spots))
        grid[r][c] = BRICK
    taps = []  # backwards
    todo = ["bomb"] * plan.bombs + ["wild"] * plan.wild + ["movable"] * plan.movables
    kinds = list(plan.kinds)
    kind_turn = 0
    fails = 0
    cells = plan.shape.cells

    def remaining(g):
        return sum(1 for (c, r) in cells if g[r][c] == EMPTY)

    while remaining(grid) > 0 or todo:
        if fails > attempts:
            return None
        left = remaining(grid)
        special = todo and (left <= 3 or rng.random() < len(todo) / (len(todo) + left / 3))
        if special:
            op = rng.choice(todo)
            if op == "bomb":
                alone = None
                done = plan.bombs - todo.count("bomb")
                if plan.alone and done < len(plan.alone):
                    alone = plan.alone[done]
                res = b.insert_bomb(grid, kinds, alone)
            elif op == "wild":
                res = b.insert_wild(grid)
            else:
                res = b.insert_movable(grid)
            if res is None:
                fails += 1
                continue
            todo.remove(op)
        else:
            size = rng.choice(plan.sizes)
            size = min(size, left)
            if left - size == 1:
                size = size + 1 if size < left else size - 1
            if size < 2:
                fails += 1
                continue
            kind = kinds[kind_turn % len(kinds)] if kind_turn < len(kinds) else rng.choice(kinds)
            res = b.insert_group(grid, kind, size)
            if res is None:
                fails += 1
                continue
            kind_turn += 1
        grid, t = res
        taps.append(t)
    # Every faller inside the shape, but for the lift of a wild or movable block.
    outside = sum(1 for r in range(ROWS) for c in range(COLS)
                  if falls(grid[r][c]) and (c, r) not in cells)
    if outside > plan.wild + plan.movables:
        return None
    taps.reverse()
    check = copy(grid)
    for c, r in taps:
        check = tap(check, c, r)
        if check is None:
            raise AssertionError("generated taps do not replay")
    if tile_count(check) != 0:
        raise AssertionError("generated taps leave tiles")
    return grid, taps


def relabel(rows, mapping):
    return ["".join(mapping.get(ch, ch) for ch in row) for row in rows]
