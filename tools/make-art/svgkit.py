"""Small SVG writing kit for the art generator.

Everything here emits only what the game's SVG loader draws: paths, basic
shapes, linear and radial gradients, opacity and strokes. No text, filters,
masks, clip paths, <use> or CSS.
"""

import math


def num(v):
    """Short, deterministic coordinate text: one decimal, no trailing zeros.
    A tenth of a logical pixel is finer than any screen the game scales to."""
    return num1(v)


def numop(v):
    """Opacities and gradient offsets: two decimals."""
    return _fixed(v, 2)


def num1(v):
    return _fixed(v, 1)


def _fixed(v, places):
    """v with at most `places` decimals, no trailing zeros, no leading 0."""
    v = round(float(v), places)
    if v == 0:
        return "0"
    s = ("%%.%df" % places) % v
    s = s.rstrip("0").rstrip(".")
    if s.startswith("0."):
        s = s[1:]
    elif s.startswith("-0."):
        s = "-" + s[2:]
    return s


# ---------------------------------------------------------------- colours

def rgb(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def hexc(c):
    return "#%02X%02X%02X" % tuple(max(0, min(255, int(round(x)))) for x in c)


def mix(a, b, t):
    """Blend colour a toward colour b by t (0..1)."""
    ca, cb = rgb(a), rgb(b)
    return hexc(tuple(x + (y - x) * t for x, y in zip(ca, cb)))


def lighten(c, t):
    return mix(c, "#FFFFFF", t)


def darken(c, t, toward="#2A0A24"):
    return mix(c, toward, t)


# ---------------------------------------------------------------- document

class Doc:
    """One SVG file: a defs list and a body list of element strings."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self._ids = 0

    def _id(self, prefix):
        self._ids += 1
        return "%s%d" % (prefix, self._ids)

    # gradients -------------------------------------------------------
    @staticmethod
    def _stops(stops):
        out = []
        for st in stops:
            off, col = st[0], st[1]
            op = st[2] if len(st) > 2 else 1
            s = '<stop offset="%s" stop-color="%s"' % (numop(off), col)
            if op != 1:
                s += ' stop-opacity="%s"' % numop(op)
            out.append(s + "/>")
        return "".join(out)

    def lin(self, x1, y1, x2, y2, stops):
        """Linear gradient in user space; returns the fill reference."""
        gid = self._id("g")
        self.defs.append(
            '<linearGradient id="%s" gradientUnits="userSpaceOnUse" x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>'
            % (gid, num(x1), num(y1), num(x2), num(y2), self._stops(stops)))
        return "url(#%s)" % gid

    def rad(self, cx, cy, r, stops, fx=None, fy=None):
        """Radial gradient in user space; returns the fill reference."""
        gid = self._id("r")
        extra = ""
        if fx is not None:
            extra = ' fx="%s" fy="%s"' % (num(fx), num(fy))
        self.defs.append(
            '<radialGradient id="%s" gradientUnits="userSpaceOnUse" cx="%s" cy="%s" r="%s"%s>%s</radialGradient>'
            % (gid, num(cx), num(cy), num(r), extra, self._stops(stops)))
        return "url(#%s)" % gid

    # elements --------------------------------------------------------
    def add(self, s):
        self.body.append(s)

    @staticmethod
    def _paint(fill="none", op=1, stroke=None, sw=None, sop=1, extra=""):
        s = ' fill="%s"' % fill
        if op != 1:
            s += ' fill-opacity="%s"' % numop(op) if fill != "none" else ""
        if stroke:
            s += ' stroke="%s" stroke-width="%s"' % (stroke, num(sw or 1))
            if sop != 1:
                s += ' stroke-opacity="%s"' % numop(sop)
        return s + extra

    def rect(self, x, y, w, h, rx=0, **kw):
        r = ' rx="%s"' % num(rx) if rx else ""
        self.add('<rect x="%s" y="%s" width="%s" height="%s"%s%s/>'
                 % (num(x), num(y), num(w), num(h), r, self._paint(**kw)))

    def circle(self, cx, cy, r, **kw):
        self.add('<circle cx="%s" cy="%s" r="%s"%s/>' % (num(cx), num(cy), num(r), self._paint(**kw)))

    def ellipse(self, cx, cy, rx, ry, **kw):
        self.add('<ellipse cx="%s" cy="%s" rx="%s" ry="%s"%s/>'
                 % (num(cx), num(cy), num(rx), num(ry), self._paint(**kw)))

    def path(self, d, **kw):
        self.add('<path d="%s"%s/>' % (d, self._paint(**kw)))

    def text(self):
        head = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
                % (self.w, self.h, self.w, self.h))
        defs = "<defs>%s</defs>" % "".join(self.defs) if self.defs else ""
        return head + defs + "".join(self.body) + "</svg>\n"


# ---------------------------------------------------------------- path helpers

def poly(points, close=True):
    d = "M" + " L".join("%s %s" % (num(x), num(y)) for x, y in points)
    return d + ("Z" if close else "")


def round_rect_path(x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    return ("M%s %sH%sA%s %s 0 0 1 %s %sV%sA%s %s 0 0 1 %s %sH%sA%s %s 0 0 1 %s %sV%sA%s %s 0 0 1 %s %sZ"
            % (num(x + r), num(y), num(x + w - r), num(r), num(r), num(x + w), num(y + r),
               num(y + h - r), num(r), num(r), num(x + w - r), num(y + h),
               num(x + r), num(r), num(r), num(x), num(y + h - r),
               num(y + r), num(r), num(r), num(x + r), num(y)))


def circle_path(cx, cy, r):
    return ("M%s %sA%s %s 0 1 0 %s %sA%s %s 0 1 0 %s %sZ"
            % (num(cx - r), num(cy), num(r), num(r), num(cx + r), num(cy),
               num(r), num(r), num(cx - r), num(cy)))


def star_points(cx, cy, ro, ri, n=5, rot=-90):
    pts = []
    for k in range(2 * n):
        a = math.radians(rot + 180.0 * k / n)
        r = ro if k % 2 == 0 else ri
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def heart_path(cx, cy, s):
    """Heart centred near (cx, cy), about 2*s wide."""
    def p(x, y):
        return "%s %s" % (num(cx + x * s), num(cy + y * s))
    return ("M%s C%s %s %s C%s %s %s C%s %s %s C%s %s %sZ"
            % (p(0, 0.9), p(-0.25, 0.68), p(-1, 0.2), p(-1, -0.3),
               p(-1, -0.8), p(-0.45, -1.02), p(0, -0.55),
               p(0.45, -1.02), p(1, -0.8), p(1, -0.3),
               p(1, 0.2), p(0.25, 0.68), p(0, 0.9)))


def ease_in_out(t):
    t = max(0.0, min(1.0, t))
    return t * t * (3 - 2 * t)


def ease_out(t):
    t = max(0.0, min(1.0, t))
    return 1 - (1 - t) ** 3


def ease_in(t):
    t = max(0.0, min(1.0, t))
    return t ** 3
