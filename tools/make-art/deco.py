"""Shared decoration: the awareness ribbon, the pastel backdrop, sparkles,
confetti and headings, so every screen speaks the same look."""

import math
import random

import glyphs
import symbols
from svgkit import numop, Doc, darken, lighten, mix, num, poly, heart_path, circle_path, round_rect_path

PINK = "#FF4F9A"
DEEP = "#D81B60"      # the theme's deep pink; every transition closes on it
ROSE = "#FF8FC0"
BLUSH = "#FFD6E8"
PLUM = "#5A1046"
# Behind the game's texts: dark enough that its magenta, red and white
# words reach 4.5:1 and its teal shadows 3:1 (tests/golden/contrast_test).
INK_PLATE = "#22061E"
INK_PLATE_TOP = "#26081F"
PLATE_RIM = "#FF8FC0"
CREAM = "#FFF6FA"


def ribbon(doc, cx, cy, s, rot=0.0, col=PINK, edge=None, width=0.34, op=1.0):
    """The pink awareness ribbon: a loop on top and two crossed tails.
    The right-going band is drawn last so it crosses over the other."""
    edge = edge or darken(col, 0.45)
    xf = symbols.Xf(cx, cy, s, rot)
    # centre line: left tail up through the crossing, round the loop, then
    # down the right tail. It is cut on the loop's left side, well above the
    # crossing, so that the second piece (drawn last) lies over the first
    # where they cross, and the cut itself shows no seam.
    p0, p1, p2, p3 = (0, -0.98), (-0.33, -0.98), (-0.46, -0.56), (-0.13, -0.05)

    def mid(a, b):
        return ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
    q0, q1, q2 = mid(p0, p1), mid(p1, p2), mid(p2, p3)
    r0, r1 = mid(q0, q1), mid(q1, q2)
    m = mid(r0, r1)
    seg1 = "M%s L%s C%s %s %s C%s %s %s" % (xf.p(-0.52, 1.0), xf.p(0.13, -0.05),
                                            xf.p(0.46, -0.56), xf.p(0.33, -0.98), xf.p(*p0),
                                            xf.p(*q0), xf.p(*r0), xf.p(*m))
    seg2 = "M%s C%s %s %s L%s" % (xf.p(*m), xf.p(*r1), xf.p(*q2), xf.p(*p3), xf.p(0.52, 1.0))
    w = width * s
    o = max(1.2, s * 0.06)
    sop = ' stroke-opacity="%s"' % numop(op) if op != 1 else ""
    hl = lighten(col, 0.45)
    for seg in (seg1, seg2):
        doc.add('<path d="%s" fill="none" stroke="%s"%s stroke-width="%s"/>' % (seg, edge, sop, num(w + 2 * o)))
        doc.add('<path d="%s" fill="none" stroke="%s"%s stroke-width="%s"/>' % (seg, col, sop, num(w)))
    # a soft highlight along the crossing band
    hx = symbols.Xf(cx, cy, s, rot)
    doc.add('<path d="M%s L%s" fill="none" stroke="%s" stroke-opacity="%s" stroke-width="%s" stroke-linecap="round"/>'
            % (hx.p(-0.05, 0.1), hx.p(0.38, 0.8), hl, numop(0.7 * op), num(w * 0.22)))
    lo = [(x - 0.07, y + 0.02) for x, y in (p0, q0, r0, m)]
    doc.add('<path d="M%s C%s %s %s" fill="none" stroke="%s" stroke-opacity="%s" stroke-width="%s" stroke-linecap="round"/>'
            % (hx.p(*lo[0]), hx.p(*lo[1]), hx.p(*lo[2]), hx.p(*lo[3]), hl, numop(0.6 * op), num(w * 0.18)))


def sparkle(doc, x, y, s, col="#FFFFFF", op=1.0):
    """Four-point twinkle."""
    pts = [(x, y - s), (x + s * 0.22, y - s * 0.22), (x + s, y), (x + s * 0.22, y + s * 0.22),
           (x, y + s), (x - s * 0.22, y + s * 0.22), (x - s, y), (x - s * 0.22, y - s * 0.22)]
    doc.path(poly(pts), fill=col, op=op)


def backdrop(doc, w=440, h=800, seed=1, top="#FFF5FA", bottom="#FFDDEC", blobs=True, sprinkle=26,
             keep_clear=None):
    """Soft pastel gradient with blurred blobs and a light sprinkle of hearts.
    keep_clear: list of (x0, y0, x1, y1) boxes where no sprinkle lands."""
    g = doc.lin(0, 0, 0, h, [(0, top), (1, bottom)])
    doc.rect(0, 0, w, h, fill=g)
    rnd = random.Random(seed)
    if blobs:
        for (bx, by, br, col, op) in ((w * 0.05, h * 0.12, 170, "#FFB3D6", 0.45),
                                      (w * 0.98, h * 0.38, 190, "#E9C6FF", 0.4),
                                      (w * 0.1, h * 0.78, 200, "#FFC2DD", 0.4),
                                      (w * 0.9, h * 0.97, 170, "#FFD1B8", 0.35)):
            rg = doc.rad(bx, by, br, [(0, col, op), (1, col, 0)])
            doc.circle(bx, by, br, fill=rg)
    keep_clear = keep_clear or []
    placed = 0
    tries = 0
    while placed < sprinkle and tries < sprinkle * 20:
        tries += 1
        x, y = rnd.uniform(8, w - 8), rnd.uniform(8, h - 8)
        if any(x0 - 10 <= x <= x1 + 10 and y0 - 10 <= y <= y1 + 10 for x0, y0, x1, y1 in keep_clear):
            continue
        placed += 1
        kind = rnd.random()
        s = rnd.uniform(5, 11)
        col = rnd.choice(["#FF7AB6", "#F59AD8", "#C9A2F5", "#FF9AB0"])
        op = rnd.uniform(0.16, 0.3)
        if kind < 0.5:
            doc.path(heart_path(x, y, s), fill=col, op=op)
        elif kind < 0.8:
            doc.circle(x, y, s * 0.45, fill=col, op=op)
        else:
            sparkle(doc, x, y, s, col="#FFFFFF", op=0.7)


def heading(doc, text, cx, baseline, size, fill_top="#FF5FAA", fill_bot="#C8106E", outline="#8E0E4E",
            white=True, per_glyph=None, shadow=True):
    """A big title: gradient fill, white inner rim, deep outer rim, soft shadow."""
    import i18n
    text = i18n.T(text)
    f = glyphs.font()
    cap = f.cap * size / f.upm
    g = doc.lin(0, baseline - cap, 0, baseline, [(0, fill_top), (1, fill_bot)])
    fine = size < 30
    d = f.text_d(text, size, cx, baseline, "middle", 0, fine, per_glyph)
    ow = max(2.0, size * 0.075)
    if shadow:
        ds = f.text_d(text, size, cx + 1, baseline + size * 0.07, "middle", 0, fine, per_glyph)
        doc.add('<path d="%s" fill="%s" fill-opacity=".3" stroke="%s" stroke-opacity=".3" stroke-width="%s" stroke-linejoin="round"/>'
                % (ds, PLUM, PLUM, num(ow * 2 + (size * 0.1 if white else 0))))
    if white:
        doc.add('<path d="%s" fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>'
                % (d, outline, outline, num(ow * 2 + size * 0.1)))
        doc.add('<path d="%s" fill="#FFFFFF" stroke="#FFFFFF" stroke-width="%s" stroke-linejoin="round"/>'
                % (d, num(size * 0.1)))
    else:
        doc.add('<path d="%s" fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>'
                % (d, outline, outline, num(ow * 2)))
    doc.add('<path d="%s" fill="%s"/>' % (d, g))
    # a gloss band on the upper half of the letters
    return f.width(text, size)


def ink_plate(doc, x, y, w, h, r=18, rim=PLATE_RIM, shadow=True):
    """A deep plum plate with a pink rim, the restart dialog's look, for
    the game's drawn texts to stand on."""
    if shadow:
        doc.rect(x + 1, y + 4, w, h, r, fill="#000000", op=0.18)
    doc.rect(x - 2, y - 2, w + 4, h + 4, r + 2, fill=rim, stroke="#FFD6E8", sw=1.2)
    g = doc.lin(0, y, 0, y + h, [(0, INK_PLATE_TOP), (1, INK_PLATE)])
    doc.rect(x + 1.5, y + 1.5, w - 3, h - 3, max(1, r - 1.5), fill=g)


def soft_panel(doc, x, y, w, h, r=22, fill="#FFFFFF", op=0.72, edge="#FFB3D4", shadow=True):
    if shadow:
        doc.rect(x + 1, y + 5, w, h, r, fill=PLUM, op=0.07)
        doc.rect(x, y + 3, w, h, r, fill=PLUM, op=0.07)
    doc.rect(x, y, w, h, r, fill=fill, op=op, stroke=edge, sw=2)
