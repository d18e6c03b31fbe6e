"""Board blocks: the 17 tuvi tiles and the special blocks."""

import math

import symbols
from svgkit import Doc, darken, lighten, mix, num, round_rect_path, poly, circle_path

INK = "#3B1030"      # deep plum used for eyes and dark lines
BLUSH = "#FF6FA8"

# kind: (base colour, symbol, face?)
# The colours are chosen for boards, not one by one: A-E stand on nearly every
# board, so they are far apart, also to colour-blind eyes. The other kinds come
# in three families, one kind of each may join A-E: greens (F, M), teals (H, Q)
# and blues and violets (G, I, J, K, L, N, O, P). Kinds of one family look alike
# and never share a board. palette.py measures all this from the drawn tiles;
# rerun it after touching a colour.
KINDS = {
    "A": ("#42F8C4", "circle", True),
    "B": ("#FE997F", "heart", True),
    "C": ("#FFE633", "star", True),
    "D": ("#FB1987", "ribbon", False),
    "E": ("#F9B6F4", "triangle", True),
    "F": ("#60A800", "clover", False),
    "G": ("#5B93EE", "cloud", True),
    "H": ("#01938F", "moon", False),
    "I": ("#8A6BFB", "cross", True),
    "J": ("#7A7AD5", "drop", True),
    "K": ("#9666FC", "flower", True),
    "L": ("#777FFA", "diamond", True),
    "M": ("#57A611", "bell", True),
    "N": ("#4784DD", "bolt", False),
    "O": ("#6876FB", "crown", False),
    "P": ("#6E8EF5", "square", True),
    "Q": ("#1D9387", "note", False),
}

# where a face sits on each symbol (dx, dy in unit box, scale)
FACE_AT = {
    "circle": (0, 0.05, 1.0), "heart": (0, -0.1, 1.0), "star": (0, 0.14, 0.8),
    "triangle": (0, 0.28, 0.85), "cloud": (0.02, 0.15, 1.0), "cross": (0, 0.0, 0.8),
    "drop": (0, 0.32, 0.95), "flower": (0, 0.0, 0.72), "diamond": (0, 0.0, 0.85),
    "bell": (0, -0.05, 0.9), "square": (0, 0.0, 1.0),
}


def block_body(doc, base, x=3, y=3, w=54, h=54, r=12, rim=None, shadow=True):
    """A soft rounded block with a drop shadow, a top gloss and a rim."""
    rim = rim or darken(base, 0.45)
    if shadow:
        # soft shadow: two offset layers, fainter and wider
        doc.rect(x + 0.5, y + 2.5, w, h, r, fill="#4A0A3A", op=0.10)
        doc.rect(x + 0.5, y + 1.5, w - 1, h, r, fill="#4A0A3A", op=0.16)
    g = doc.lin(0, y, 0, y + h, [(0, lighten(base, 0.45)), (0.45, base), (1, darken(base, 0.22))])
    doc.rect(x, y, w, h, r, fill=g, stroke=rim, sw=1.6)
    # lower bevel: a darker band just inside the bottom edge
    doc.path("M%s %s" % (num(x + 4), num(y + h - 7)) +
             "Q%s %s %s %s" % (num(x + w / 2), num(y + h - 2), num(x + w - 4), num(y + h - 7)),
             stroke=darken(base, 0.3), sw=2, sop=0.35, extra=' stroke-linecap="round"')
    # gloss
    gl = doc.lin(0, y + 2, 0, y + 20, [(0, "#FFFFFF", 0.75), (1, "#FFFFFF", 0)])
    doc.rect(x + 5, y + 3, w - 10, 17, 8.5, fill=gl)
    doc.circle(x + 9, y + 8, 2.2, fill="#FFFFFF", op=0.8)


def face(doc, cx, cy, k, ink=INK):
    """Two eyes with glints, a small smile and blush, scaled by k."""
    ex = 5.2 * k
    er = 2.3 * k
    for sx in (-1, 1):
        doc.ellipse(cx + sx * ex, cy, er, er * 1.15, fill=ink)
        doc.circle(cx + sx * ex + 0.7 * k, cy - 0.9 * k, 0.8 * k, fill="#FFFFFF")
        doc.ellipse(cx + sx * (ex + 3.2 * k), cy + 3.6 * k, 2.1 * k, 1.3 * k, fill=BLUSH, op=0.55)
    doc.path("M%s %sQ%s %s %s %s" % (num(cx - 2.6 * k), num(cy + 3.1 * k), num(cx), num(cy + 5.8 * k),
                                     num(cx + 2.6 * k), num(cy + 3.1 * k)),
             stroke=ink, sw=1.4 * k, extra=' stroke-linecap="round"')


def tile(kind):
    doc = Doc(60, 60)
    draw_tile(doc, kind)
    return doc.text()


def draw_tile(doc, kind, shadow=True):
    """Draw tile `kind` into doc in a 0..60 box (wrap in a <g transform> to place it)."""
    base, sym, has_face = KINDS[kind]
    block_body(doc, base, shadow=shadow)
    dark = darken(base, 0.62)
    cx, cy, s = 30, 31, 17.5
    symbols.draw(doc, sym, cx, cy, s, fill="#FFFFFF", outline=dark, ow=1.7,
                 shadow=darken(base, 0.7), sdy=2.0, sop=0.35)
    if sym == "flower":
        doc.circle(cx, cy, 0.45 * s, fill=lighten("#FFE066", 0.2), stroke=dark, sw=1.2)
    if has_face:
        fx, fy, fk = FACE_AT[sym]
        face(doc, cx + fx * s, cy + fy * s, fk, ink=darken(base, 0.8, "#1A0010"))


# ------------------------------------------------------------ special blocks

def bomb():
    doc = Doc(60, 60)
    doc.ellipse(30, 54, 20, 3.5, fill="#4A0A3A", op=0.18)
    cx, cy, r = 28, 35, 19
    g = doc.rad(cx - 6, cy - 7, r * 1.5, [(0, "#8A5A84"), (0.45, "#4A2446"), (1, "#1E0A1C")])
    doc.circle(cx, cy, r, fill=g, stroke="#16061A", sw=1.5)
    # a pink heart badge so the bomb belongs to the set
    doc.path(symbol_heart(cx, cy + 2, 7.5), fill="#FF5FA0", stroke="#FFD0E6", sw=1.2)
    # gloss
    doc.ellipse(cx - 7, cy - 9, 6, 3.5, fill="#FFFFFF", op=0.45, extra=' transform="rotate(-30 %s %s)"' % (num(cx - 7), num(cy - 9)))
    # cap and fuse
    doc.rect(33, 12, 11, 8, 2, fill="#6A4A66", stroke="#16061A", sw=1.2,
             extra=' transform="rotate(40 38.5 16)"')
    doc.path("M41 12Q45 4 51 7", stroke="#8A6A40", sw=2.4, extra=' stroke-linecap="round"')
    # spark
    doc.path(poly([(51 + 5.5 * math.cos(a) * (1 if k % 2 == 0 else 0.45),
                    7 + 5.5 * math.sin(a) * (1 if k % 2 == 0 else 0.45))
                   for k, a in ((k, math.radians(-90 + 36 * k)) for k in range(10))]),
             fill="#FFE14D", stroke="#FF8A00", sw=1)
    doc.circle(51, 7, 1.6, fill="#FFFFFF")
    return doc.text()


def symbol_heart(cx, cy, s):
    from svgkit import heart_path
    return heart_path(cx, cy, s)


def wild():
    """A soap bubble in a glass block: no colour of any tile and no face, so
    it matches nothing; a bubble, so one tap pops it."""
    doc = Doc(60, 60)
    doc.rect(3.5, 5.5, 54, 54, 12, fill="#4A0A3A", op=0.12)
    doc.rect(3.5, 4.5, 53, 54, 12, fill="#4A0A3A", op=0.16)
    glass = doc.lin(0, 3, 0, 57, [(0, "#F4F0F8"), (1, "#CFC6DA")])
    doc.rect(3, 3, 54, 54, 12, fill=glass, stroke="#7A6A8C", sw=1.6)
    doc.rect(3, 3, 54, 54, 12, fill="none", stroke="#FFFFFF", sw=1.2, sop=0.6,
             extra=' transform="translate(0 1)"')
    # the bubble: clear in the middle, a thin rainbow sheen at its rim
    cx, cy, r = 29, 32, 18
    sheen = doc.rad(cx, cy, r, [(0, "#FFFFFF", 0.0), (0.72, "#FFFFFF", 0.08),
                                (0.86, "#B8E6FF", 0.55), (0.93, "#FFC2E8", 0.7),
                                (1, "#FFF3B0", 0.9)])
    doc.circle(cx, cy, r, fill=sheen, stroke="#8C7AA6", sw=1.3)
    # glints
    doc.path("M%s %sA%s %s 0 0 1 %s %s" % (num(cx - 11), num(cy - 4), num(r - 5), num(r - 5),
                                           num(cx - 3), num(cy - 12)),
             stroke="#FFFFFF", sw=3.2, sop=0.95, extra=' stroke-linecap="round"')
    doc.circle(cx + 9, cy + 9, 2.2, fill="#FFFFFF", op=0.85)
    # pop marks: the bubble is about to burst at a touch
    for a in (-70, -40, -10):
        t = math.radians(a)
        x1, y1 = cx + (r + 3) * math.cos(t), cy + (r + 3) * math.sin(t)
        x2, y2 = cx + (r + 8) * math.cos(t), cy + (r + 8) * math.sin(t)
        doc.path("M%s %sL%s %s" % (num(x1), num(y1), num(x2), num(y2)),
                 stroke="#7A4A9A", sw=2.4, extra=' stroke-linecap="round"')
    return doc.text()


def brick():
    doc = Doc(60, 60)
    doc.rect(3.5, 4.5, 53, 54, 6, fill="#3A1A30", op=0.2)
    mortar = "#C9AEB9"
    doc.rect(3, 3, 54, 54, 6, fill=mortar, stroke="#6E4E5E", sw=1.4)
    rows = [(5, 13), (19, 13), (33, 13), (47, 8)]
    shades = ["#B98E9E", "#C79AAA", "#AE8494", "#BD92A2", "#C49BAA", "#B38898"]
    k = 0
    for ri, (y, h) in enumerate(rows):
        xs = [5, 31] if ri % 2 == 0 else [5, 18, 44]
        ws = [24, 24] if ri % 2 == 0 else [11, 24, 11]
        for x, w in zip(xs, ws):
            col = shades[k % len(shades)]
            k += 1
            g = doc.lin(0, y, 0, y + h, [(0, lighten(col, 0.25)), (1, darken(col, 0.12))])
            doc.rect(x, y, w, h, 2.5, fill=g)
            doc.rect(x + 1.5, y + 1, w - 3, 2.5, 1.2, fill="#FFFFFF", op=0.3)
    # a light sheen across the wall
    doc.rect(3, 3, 54, 54, 6, fill="none", stroke="#FFFFFF", sw=1, sop=0.35,
             extra="")
    return doc.text()


def arrow_block(direction):
    doc = Doc(60, 60)
    base = "#FFB3D4"
    block_body(doc, base, rim="#A0386A")
    # dotted track hints that the block slides
    # big arrow pointing right, then rotated by direction
    rot = {"right": 0, "left": 180, "down": 90}[direction]
    pts = [(-0.95, -0.3), (0.05, -0.3), (0.05, -0.75), (0.95, 0), (0.05, 0.75), (0.05, 0.3), (-0.95, 0.3)]
    xf = symbols.Xf(30, 30.5, 21, rot)
    d = "M" + " L".join(xf.p(x, y) for x, y in pts) + "Z"
    xs = symbols.Xf(30, 32.5, 21, rot)
    ds = "M" + " L".join(xs.p(x, y) for x, y in pts) + "Z"
    doc.path(ds, fill="#6A0A40", op=0.3, stroke="#6A0A40", sop=0.3, sw=4,
             extra=' stroke-linejoin="round"')
    doc.path(d, fill="#E0177A", stroke="#FFFFFF", sw=2.6, extra=' stroke-linejoin="round"')
    return doc.text()


def random_spot():
    """The spawner's mark, drawn over the tile it made: a "?" tag in the
    tile's top corner says its colour was drawn at random."""
    doc = Doc(60, 60)
    cx, cy, r = 45, 15, 13
    doc.circle(cx, cy + 1.5, r, fill="#4A0A3A", op=0.3)
    doc.circle(cx, cy, r, fill="#E0177A", stroke="#FFFFFF", sw=2.4)
    import glyphs
    glyphs.label(doc, "?", 22, cx, cy + 8, fill="#FFFFFF")
    return doc.text()


MAKERS = {"tile_" + k: (lambda i, n, w, h, k=k: tile(k)) for k in KINDS}
MAKERS.update({
    "spr_bomb": lambda i, n, w, h: bomb(),
    "spr_wild": lambda i, n, w, h: wild(),
    "spr_brick": lambda i, n, w, h: brick(),
    "spr_moveleft": lambda i, n, w, h: arrow_block("left"),
    "spr_moveright": lambda i, n, w, h: arrow_block("right"),
    "spr_movedown": lambda i, n, w, h: arrow_block("down"),
    "spr_random": lambda i, n, w, h: random_spot(),
})
