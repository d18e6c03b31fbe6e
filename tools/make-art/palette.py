#!/usr/bin/python3
"""How far apart the tile colours look, for players with normal colour vision
and for the two common red-green colour blindnesses.

    /usr/bin/python3 tools/make-art/palette.py            the matrix and the groups
    /usr/bin/python3 tools/make-art/palette.py --groups 6 every clash-free set of 6
    ... --sprites DIR   measure the tiles of another sprite folder (an old checkout)

MAIN is each kind's main colour as the tile is drawn: the tile sprites are
rendered at their board size with rsvg-convert (librsvg2-bin) and the body
colour is read off the strips beside the symbol. Differences are CIEDE2000
between CIELAB (D65) colours; colour blindness is simulated with the
Machado, Oliveira and Fernandes (2009) matrices at full severity, applied in
linear light.

Two kinds clash when a player could take one for the other: CIEDE2000 below
25 with normal vision, or below 12 for a deuteranope or a protanope. Kinds
that share a board must not clash (the symbols stay the second cue).

Used by the level tools:  import palette; palette.board_problems("ABCDE")
"""

import itertools
import math
import os
import struct
import subprocess
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SPRITES = os.path.join(ROOT, "assets", "sprites")

KINDS = "ABCDEFGHIJKLMNOPQ"
VISIONS = ("normal", "deutan", "protan")
LIMITS = {"normal": 25.0, "deutan": 12.0, "protan": 12.0}
TILE = 60  # board cell size in logical pixels

# ------------------------------------------------------------ colour maths


def to_linear(c8):
    c = c8 / 255.0
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def to_srgb8(v):
    v = min(1.0, max(0.0, v))
    c = v * 12.92 if v <= 0.0031308 else 1.055 * v ** (1 / 2.4) - 0.055
    return c * 255.0


_XYZ = ((0.4124564, 0.3575761, 0.1804375),
        (0.2126729, 0.7151522, 0.0721750),
        (0.0193339, 0.1191920, 0.9503041))
_WHITE = (0.95047, 1.0, 1.08883)  # D65


def lab(rgb):
    """8-bit sRGB (0..255, floats allowed) to CIELAB, D65 white."""
    lin = [to_linear(c) for c in rgb]
    xyz = [sum(m * v for m, v in zip(row, lin)) for row in _XYZ]

    def f(t):
        return t ** (1 / 3) if t > 216 / 24389 else (24389 / 27 * t + 16) / 116

    fx, fy, fz = (f(v / w) for v, w in zip(xyz, _WHITE))
    return (116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz))


def ciede2000(lab1, lab2):
    """CIEDE2000 colour difference, kL = kC = kH = 1."""
    L1, a1, b1 = lab1
    L2, a2, b2 = lab2
    cbar = (math.hypot(a1, b1) + math.hypot(a2, b2)) / 2
    g = 0.5 * (1 - math.sqrt(cbar ** 7 / (cbar ** 7 + 25.0 ** 7)))
    a1p, a2p = a1 * (1 + g), a2 * (1 + g)
    c1p, c2p = math.hypot(a1p, b1), math.hypot(a2p, b2)
    h1p = math.degrees(math.atan2(b1, a1p)) % 360 if c1p else 0.0
    h2p = math.degrees(math.atan2(b2, a2p)) % 360 if c2p else 0.0

    dLp = L2 - L1
    dCp = c2p - c1p
    if c1p * c2p == 0:
        dhp = 0.0
    else:
        dhp = h2p - h1p
        if dhp > 180:
            dhp -= 360
        elif dhp < -180:
            dhp += 360
    dHp = 2 * math.sqrt(c1p * c2p) * math.sin(math.radians(dhp / 2))

    Lbp = (L1 + L2) / 2
    Cbp = (c1p + c2p) / 2
    if c1p * c2p == 0:
        hbp = h1p + h2p
    elif abs(h1p - h2p) <= 180:
        hbp = (h1p + h2p) / 2
    elif h1p + h2p < 360:
        hbp = (h1p + h2p + 360) / 2
    else:
        hbp = (h1p + h2p - 360) / 2

    t = (1 - 0.17 * math.cos(math.radians(hbp - 30)) + 0.24 * math.cos(math.radians(2 * hbp))
         + 0.32 * math.cos(math.radians(3 * hbp + 6)) - 0.20 * math.cos(math.radians(4 * hbp - 63)))
    dtheta = 30 * math.exp(-(((hbp - 275) / 25) ** 2))
    rc = 2 * math.sqrt(Cbp ** 7 / (Cbp ** 7 + 25.0 ** 7))
    sl = 1 + 0.015 * (Lbp - 50) ** 2 / math.sqrt(20 + (Lbp - 50) ** 2)
    sc = 1 + 0.045 * Cbp
    sh = 1 + 0.015 * Cbp * t
    rt = -math.sin(math.radians(2 * dtheta)) * rc
    return math.sqrt((dLp / sl) ** 2 + (dCp / sc) ** 2 + (dHp / sh) ** 2
                     + rt * (dCp / sc) * (dHp / sh))


# Machado, Oliveira & Fernandes 2009, severity 1.0, on linear RGB.
CVD = {
    "deutan": ((0.367322, 0.860646, -0.227968),
               (0.280085, 0.672501, 0.047413),
               (-0.011820, 0.042940, 0.968881)),
    "protan": ((0.152286, 1.052583, -0.204868),
               (0.114503, 0.786281, 0.099216),
               (-0.003882, -0.048116, 1.051998)),
}


def simulate(rgb, vision):
    """The colour as a viewer with `vision` sees it, as 8-bit sRGB floats
    (clamped to what a screen can show)."""
    if vision == "normal":
        return tuple(float(c) for c in rgb)
    lin = [to_linear(c) for c in rgb]
    return tuple(to_srgb8(sum(m * v for m, v in zip(row, lin))) for row in CVD[vision])


# ------------------------------------------------------------ measuring the tiles


def read_png(data):
    """Decode an 8-bit RGBA or RGB, non-interlaced PNG: (width, height, rows of
    (r, g, b, a) tuples). Enough for what rsvg-convert writes."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, head = 8, [], None
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            head = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        pos += 12 + n
    w, h, depth, ctype, _comp, _filt, interlace = head
    if depth != 8 or ctype not in (2, 6) or interlace:
        raise ValueError("PNG kind not handled: depth %d, colour type %d" % (depth, ctype))
    bpp = 4 if ctype == 6 else 3
    raw = zlib.decompress(b"".join(idat))
    stride = w * bpp
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(h):
        ftype, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if ftype == 1:
                line[x] = (line[x] + a) & 255
            elif ftype == 2:
                line[x] = (line[x] + b) & 255
            elif ftype == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[x] = (line[x] + pred) & 255
        rows.append([tuple(line[x:x + bpp]) + ((255,) if bpp == 3 else ())
                     for x in range(0, stride, bpp)])
        prev = line
    return w, h, rows


def render(svg_path, size=TILE):
    try:
        out = subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), svg_path],
                             check=True, capture_output=True).stdout
    except FileNotFoundError:
        raise RuntimeError("rsvg-convert not found: install librsvg2-bin") from None
    return read_png(out)


# The tile body shows its colour in two strips beside the symbol, below the
# gloss and above the lower bevel.
STRIP_X = tuple(range(5, 9)) + tuple(range(52, 56))
STRIP_Y = tuple(range(26, 48))


def main_colour(rows):
    """Mean colour (averaged in linear light) of the body strips of a
    rendered 60 x 60 tile."""
    px = [rows[y][x] for y in STRIP_Y for x in STRIP_X]
    if any(p[3] < 250 for p in px):
        raise ValueError("tile body strips are not opaque")
    mean = [sum(to_linear(p[i]) for p in px) / len(px) for i in range(3)]
    rgb = tuple(int(round(to_srgb8(v))) for v in mean)
    # the strips must be plain body: a symbol or face poking in would show up here
    worst = max(ciede2000(lab(p[:3]), lab(rgb)) for p in px)
    if worst > 12:
        raise ValueError("tile body strips are not one colour (a pixel %.1f away)" % worst)
    return rgb


def measure(sprites=SPRITES):
    return {k: main_colour(render(os.path.join(sprites, "tile_" + k, "0.svg"))[2]) for k in KINDS}


MAIN = measure()

# ------------------------------------------------------------ clashes


def _colour(x):
    return MAIN[x] if isinstance(x, str) else x


def delta_e(a, b):
    """CIEDE2000 between two kinds (or two (r, g, b) colours), as seen with
    normal vision and under simulated deuteranopia and protanopia."""
    ca, cb = _colour(a), _colour(b)
    return {v: ciede2000(lab(simulate(ca, v)), lab(simulate(cb, v))) for v in VISIONS}


def _clashes(d):
    return any(d[v] < LIMITS[v] for v in VISIONS)


def clash(a, b):
    return _clashes(delta_e(a, b))


class Palette:
    """The pairwise figures of one set of main colours."""

    def __init__(self, main):
        self.main = main
        self.kinds = "".join(sorted(main))
        self.de = {}
        for a, b in itertools.combinations(self.kinds, 2):
            d = {v: ciede2000(lab(simulate(main[a], v)), lab(simulate(main[b], v))) for v in VISIONS}
            self.de[a, b] = self.de[b, a] = d
        self.ok = {p: not _clashes(d) for p, d in self.de.items()}

    def problems(self, kinds):
        kinds = _kind_list(kinds)
        out = []
        for a, b in itertools.combinations(kinds, 2):
            d = self.de[a, b]
            bad = ["%s %.1f < %g" % (v, d[v], LIMITS[v]) for v in VISIONS if d[v] < LIMITS[v]]
            if bad:
                out.append("%s and %s look alike: %s" % (a, b, ", ".join(bad)))
        return out

    def margin(self, kinds):
        """Worst pair of the set, as a share of its limit (>= 1 is clash-free)."""
        return min(self.de[a, b][v] / LIMITS[v]
                   for a, b in itertools.combinations(kinds, 2) for v in VISIONS)

    def worst(self, kinds):
        """Smallest CIEDE2000 per vision over the pairs of kinds."""
        return {v: min(self.de[a, b][v] for a, b in itertools.combinations(kinds, 2))
                for v in VISIONS}

    def groups(self, k, containing=""):
        """Every clash-free set of k kinds (with all of `containing`), the
        widest margin first."""
        need = _kind_list(containing)
        rest = [x for x in self.kinds if x not in need]
        if not all(self.ok[a, b] for a, b in itertools.combinations(need, 2)):
            return []
        found = []

        def grow(chosen, start):
            if len(chosen) == k:
                found.append("".join(sorted(chosen)))
                return
            for i in range(start, len(rest)):
                x = rest[i]
                if all(self.ok[x, y] for y in chosen):
                    grow(chosen + [x], i + 1)

        grow(list(need), 0)
        found.sort(key=lambda g: (-self.margin(g), g))
        return found


def _kind_list(kinds):
    out = []
    for x in kinds:
        if x not in KINDS:
            raise ValueError("not a tile kind: %r" % x)
        if x not in out:
            out.append(x)
    return out


_PAL = Palette(MAIN)


def board_problems(kinds):
    """Why kinds can't share a board: one line per clashing pair, [] when fine."""
    return _PAL.problems(kinds)


def groups(k, containing=""):
    """Clash-free sets of k kinds (k = 2..7 are the useful ones) as strings,
    best-separated first; `containing` keeps only sets with those kinds."""
    return _PAL.groups(k, containing)


# ------------------------------------------------------------ report


def report(pal, out=sys.stdout):
    w = out.write
    w("main colours (measured from the rendered tiles)\n")
    for k in pal.kinds:
        w("  %s  #%02X%02X%02X\n" % ((k,) + tuple(pal.main[k])))
    for v in VISIONS:
        w("\nCIEDE2000, %s vision (* = below %g)\n    " % (v, LIMITS[v]))
        w("".join("%5s" % k for k in pal.kinds) + "\n")
        for a in pal.kinds:
            cells = []
            for b in pal.kinds:
                if a == b:
                    cells.append("    .")
                else:
                    d = pal.de[a, b][v]
                    cells.append("%4.0f%s" % (d, "*" if d < LIMITS[v] else " "))
            w("  %s " % a + "".join(cells) + "\n")
    w("\nclashing pairs: %d of %d\n" % (sum(1 for p, ok in pal.ok.items() if not ok) // 2,
                                        len(pal.ok) // 2))
    w("\nsets of kinds          clash-free  worst normal deutan protan\n")
    for s in ("ABC", "ABCD", "ABCDE", "ABCDEF", "ABCDEFG", "ABCDEFGH"):
        d = pal.worst(s)
        w("  %-20s %-11s %7.1f %6.1f %6.1f\n" % (s, "yes" if not pal.problems(s) else "no",
                                               d["normal"], d["deutan"], d["protan"]))
    w("\nclash-free groups        count  best group  its worst normal deutan protan\n")
    for k in range(2, 9):
        gs = pal.groups(k)
        if not gs:
            w("  %d kinds                 %5d\n" % (k, 0))
            continue
        d = pal.worst(gs[0])
        w("  %d kinds                 %5d  %-10s  %17.1f %6.1f %6.1f\n"
          % (k, len(gs), gs[0], d["normal"], d["deutan"], d["protan"]))
        with_abcde = pal.groups(k, "ABCDE") if k >= 5 else []
        if with_abcde:
            d = pal.worst(with_abcde[0])
            w("    with A-E             %5d  %-10s  %17.1f %6.1f %6.1f\n"
              % (len(with_abcde), with_abcde[0], d["normal"], d["deutan"], d["protan"]))


def main(argv):
    import argparse
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--sprites", help="sprite folder to measure (default: this checkout's)")
    ap.add_argument("--groups", type=int, metavar="K", help="list every clash-free set of K kinds")
    ap.add_argument("--containing", default="", metavar="KINDS", help="with --groups: sets holding these")
    args = ap.parse_args(argv)
    pal = Palette(measure(args.sprites)) if args.sprites else _PAL
    if args.groups:
        for g in pal.groups(args.groups, args.containing):
            d = pal.worst(g)
            print("%s  %5.1f %5.1f %5.1f" % (g, d["normal"], d["deutan"], d["protan"]))
    else:
        report(pal)


if __name__ == "__main__":
    main(sys.argv[1:])
