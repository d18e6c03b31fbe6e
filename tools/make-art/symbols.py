"""The 17 tile symbols, each a distinct silhouette so that the kinds can be
told apart by shape alone, plus small shared shapes (ribbon, arrow).

A symbol is a list of parts in a unit box about -1..1:
  ('fill', d)          a filled outline
  ('line', d, width)   a stroked centre line (ends cut square)
Parts are drawn as one union: an outline pass of every part, then a fill
pass of every part on top, so overlaps show no inner seams.
"""

import math

from svgkit import numop, num


class Xf:
    """Unit-box to pixel mapping: centre, scale and rotation in degrees."""

    def __init__(self, cx, cy, s, rot=0.0):
        self.cx, self.cy, self.s = cx, cy, s
        self.ca, self.sa = math.cos(math.radians(rot)), math.sin(math.radians(rot))

    def p(self, x, y):
        x, y = x * self.ca - y * self.sa, x * self.sa + y * self.ca
        return "%s %s" % (num(self.cx + x * self.s), num(self.cy + y * self.s))


def _poly(xf, pts):
    return "M" + " L".join(xf.p(x, y) for x, y in pts) + "Z"


def _circle(xf, x, y, r):
    rr = num(r * xf.s)
    return "M%sA%s %s 0 1 0 %sA%s %s 0 1 0 %sZ" % (
        xf.p(x - r, y), rr, rr, xf.p(x + r, y), rr, rr, xf.p(x - r, y))


def _ellipse(xf, x, y, rx, ry, rot=0.0):
    """Ellipse as four cubic arcs (keeps rotation simple)."""
    k = 0.5523
    ca, sa = math.cos(math.radians(rot)), math.sin(math.radians(rot))

    def q(u, v):
        return xf.p(x + u * ca - v * sa, y + u * sa + v * ca)
    return ("M%s C%s %s %s C%s %s %s C%s %s %s C%s %s %sZ" % (
        q(rx, 0), q(rx, k * ry), q(k * rx, ry), q(0, ry),
        q(-k * rx, ry), q(-rx, k * ry), q(-rx, 0),
        q(-rx, -k * ry), q(-k * rx, -ry), q(0, -ry),
        q(k * rx, -ry), q(rx, -k * ry), q(rx, 0)))


def _rrect(xf, x, y, w, h, r):
    """Rounded rectangle built from cubic corners (rotates with xf)."""
    k = 0.4477 * r
    return ("M%s L%s C%s %s %s L%s C%s %s %s L%s C%s %s %s L%s C%s %s %sZ" % (
        xf.p(x + r, y), xf.p(x + w - r, y), xf.p(x + w - k, y), xf.p(x + w, y + k), xf.p(x + w, y + r),
        xf.p(x + w, y + h - r), xf.p(x + w, y + h - k), xf.p(x + w - k, y + h), xf.p(x + w - r, y + h),
        xf.p(x + r, y + h), xf.p(x + k, y + h), xf.p(x, y + h - k), xf.p(x, y + h - r),
        xf.p(x, y + r), xf.p(x, y + k), xf.p(x + k, y), xf.p(x + r, y)))


def heart(xf):
    return [("fill", "M%s C%s %s %s C%s %s %s C%s %s %s C%s %s %sZ" % (
        xf.p(0, 0.92), xf.p(-0.25, 0.7), xf.p(-1, 0.22), xf.p(-1, -0.28),
        xf.p(-1, -0.78), xf.p(-0.45, -1.0), xf.p(0, -0.52),
        xf.p(0.45, -1.0), xf.p(1, -0.78), xf.p(1, -0.28),
        xf.p(1, 0.22), xf.p(0.25, 0.7), xf.p(0, 0.92)))]


def star(xf):
    pts = []
    for k in range(10):
        a = math.radians(-90 + 36 * k)
        r = 1.0 if k % 2 == 0 else 0.47
        pts.append((r * math.cos(a), r * math.sin(a) + 0.08))
    return [("fill", _poly(xf, pts))]


def circle(xf):
    return [("fill", _circle(xf, 0, 0, 0.82))]


def diamond(xf):
    return [("fill", _poly(xf, [(0, -1), (0.78, 0), (0, 1), (-0.78, 0)]))]


def triangle(xf):
    return [("fill", _poly(xf, [(0, -0.92), (0.98, 0.78), (-0.98, 0.78)]))]


def drop(xf):
    r = 0.68
    return [("fill", "M%s C%s %s %s A%s %s 0 1 1 %s C%s %s %sZ" % (
        xf.p(0, -1), xf.p(0.2, -0.68), xf.p(r, -0.2), xf.p(r, 0.3),
        num(r * xf.s), num(r * xf.s), xf.p(-r, 0.3),
        xf.p(-r, -0.2), xf.p(-0.2, -0.68), xf.p(0, -1)))]


def moon(xf):
    # crescent: outer circle minus an offset inner circle
    R, cx2, cy2, r2 = 0.9, 0.42, -0.28, 0.72
    # intersection of the two circles
    dx, dy = cx2, cy2
    d = math.hypot(dx, dy)
    a = (R * R - r2 * r2 + d * d) / (2 * d)
    h = math.sqrt(max(0.0, R * R - a * a))
    mx, my = a * dx / d, a * dy / d
    p1 = (mx + h * dy / d, my - h * dx / d)
    p2 = (mx - h * dy / d, my + h * dx / d)
    return [("fill", "M%s A%s %s 0 1 0 %s A%s %s 0 0 1 %sZ" % (
        xf.p(*p1), num(R * xf.s), num(R * xf.s), xf.p(*p2),
        num(r2 * xf.s), num(r2 * xf.s), xf.p(*p1)))]


def flower(xf):
    parts = []
    for k in range(6):
        a = math.radians(-90 + 60 * k)
        parts.append(("fill", _circle(xf, 0.55 * math.cos(a), 0.55 * math.sin(a), 0.38)))
    parts.append(("fill", _circle(xf, 0, 0, 0.45)))
    return parts


def clover(xf):
    parts = [("line", "M%s Q%s %s" % (xf.p(0.0, 0.2), xf.p(0.3, 0.75), xf.p(0.78, 0.92)), 0.2)]
    # four heart-shaped leaves, points at the centre
    base = [(0, 0.0), (-0.3, -0.2), (-1.0, -0.55), (-1.0, -1.05),
            (-1.0, -1.55), (-0.45, -1.8), (0, -1.3),
            (0.45, -1.8), (1.0, -1.55), (1.0, -1.05),
            (1.0, -0.55), (0.3, -0.2), (0, 0.0)]
    for k in range(4):
        sub = Xf(0, 0, 1, 90 * k)
        pts = [(x * 0.4, y * 0.52 - 0.04) for x, y in base]
        pts = [(x * sub.ca - y * sub.sa, x * sub.sa + y * sub.ca) for x, y in pts]
        d = "M%s C%s %s %s C%s %s %s C%s %s %s C%s %s %sZ" % tuple(xf.p(x, y) for x, y in pts)
        parts.append(("fill", d))
    return parts


def ribbon(xf):
    d = "M%s L%s C%s %s %s C%s %s %s L%s" % (
        xf.p(-0.5, 0.98), xf.p(0.13, -0.05),
        xf.p(0.45, -0.55), xf.p(0.33, -0.98), xf.p(0, -0.98),
        xf.p(-0.33, -0.98), xf.p(-0.45, -0.55), xf.p(-0.13, -0.05),
        xf.p(0.5, 0.98))
    return [("line", d, 0.36)]


def square(xf):
    return [("fill", _rrect(xf, -0.74, -0.74, 1.48, 1.48, 0.16))]


def cross(xf):
    w, L, r = 0.32, 0.9, 0.1
    pts = [(-w, -L), (w, -L), (w, -w), (L, -w), (L, w), (w, w), (w, L), (-w, L), (-w, w), (-L, w), (-L, -w), (-w, -w)]
    return [("fill", _poly(xf, pts))]


def cloud(xf):
    return [("fill", _circle(xf, -0.5, 0.18, 0.4)),
            ("fill", _circle(xf, 0.02, -0.18, 0.55)),
            ("fill", _circle(xf, 0.55, 0.15, 0.42)),
            ("fill", _rrect(xf, -0.9, 0.05, 1.85, 0.55, 0.27))]


def bell(xf):
    body = "M%s C%s %s %s C%s %s %s C%s %s %s C%s %s %sZ" % (
        xf.p(-0.82, 0.52), xf.p(-0.55, 0.3), xf.p(-0.62, -0.1), xf.p(-0.58, -0.3),
        xf.p(-0.5, -0.82), xf.p(0.5, -0.82), xf.p(0.58, -0.3),
        xf.p(0.62, -0.1), xf.p(0.55, 0.3), xf.p(0.82, 0.52),
        xf.p(0.4, 0.64), xf.p(-0.4, 0.64), xf.p(-0.82, 0.52))
    return [("fill", body), ("fill", _circle(xf, 0, 0.72, 0.2)), ("fill", _circle(xf, 0, -0.82, 0.14))]


def crown(xf):
    pts = [(-0.82, 0.62), (-0.95, -0.42), (-0.42, 0.0), (0, -0.7), (0.42, 0.0), (0.95, -0.42), (0.82, 0.62)]
    return [("fill", _poly(xf, pts)),
            ("fill", _circle(xf, -0.95, -0.5, 0.14)),
            ("fill", _circle(xf, 0, -0.8, 0.15)),
            ("fill", _circle(xf, 0.95, -0.5, 0.14)),
            ("fill", _rrect(xf, -0.86, 0.5, 1.72, 0.3, 0.08))]


def bolt(xf):
    pts = [(0.18, -1.0), (-0.62, 0.16), (-0.06, 0.16), (-0.28, 1.0), (0.62, -0.22), (0.06, -0.22), (0.34, -1.0)]
    return [("fill", _poly(xf, pts))]


def note(xf):
    parts = [("fill", _ellipse(xf, -0.5, 0.58, 0.33, 0.25, -22)),
             ("fill", _ellipse(xf, 0.48, 0.42, 0.33, 0.25, -22)),
             ("fill", _poly(xf, [(-0.28, 0.55), (-0.14, 0.55), (-0.14, -0.6), (-0.28, -0.6)])),
             ("fill", _poly(xf, [(0.7, 0.4), (0.84, 0.4), (0.84, -0.76), (0.7, -0.76)])),
             ("fill", _poly(xf, [(-0.28, -0.5), (0.84, -0.68), (0.84, -0.98), (-0.28, -0.82)]))]
    return parts


SHAPES = {
    "heart": heart, "star": star, "circle": circle, "diamond": diamond,
    "triangle": triangle, "drop": drop, "moon": moon, "flower": flower,
    "clover": clover, "ribbon": ribbon, "square": square, "cross": cross,
    "cloud": cloud, "bell": bell, "crown": crown, "bolt": bolt, "note": note,
}


def draw(doc, name, cx, cy, s, fill="#FFFFFF", outline="#000000", ow=2.0, rot=0.0,
         shadow=None, sdy=1.6, sop=0.3, fill_op=1):
    """Draw symbol `name` as a union with an outline `ow` px wide."""
    parts = SHAPES[name](Xf(cx, cy, s, rot))
    _draw_parts(doc, parts, s, fill, outline, ow, shadow, sdy, sop, cx, cy, name, rot, fill_op)


def _draw_parts(doc, parts, s, fill, outline, ow, shadow, sdy, sop, cx, cy, name, rot, fill_op):
    if shadow:
        sp = SHAPES[name](Xf(cx, cy + sdy, s, rot))
        _layer(doc, sp, s, shadow, ow, sop, True)
    if outline and ow > 0:
        _layer(doc, parts, s, outline, ow, 1, True)
    _layer(doc, parts, s, fill, 0, fill_op, False)


def _layer(doc, parts, s, col, ow, op, with_stroke):
    # one element per part: painting them over each other makes the union,
    # whatever the winding of the single outlines
    opa = ' fill-opacity="%s"' % numop(op) if op != 1 else ""
    sopa = ' stroke-opacity="%s"' % numop(op) if op != 1 else ""
    for p in parts:
        if p[0] == "fill":
            if with_stroke:
                doc.add('<path d="%s" fill="%s"%s stroke="%s"%s stroke-width="%s" stroke-linejoin="round"/>'
                        % (p[1], col, opa, col, sopa, num(2 * ow)))
            else:
                doc.add('<path d="%s" fill="%s"%s/>' % (p[1], col, opa))
        else:
            w = p[2] * s + (2 * ow if with_stroke else 0)
            doc.add('<path d="%s" fill="none" stroke="%s"%s stroke-width="%s" stroke-linejoin="round"/>'
                    % (p[1], col, sopa, num(w)))
