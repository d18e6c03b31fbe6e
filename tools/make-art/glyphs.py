"""Labels as outlines: the game's SVG loader draws no <text>, so every word in
the art is turned into path data from Quicksand Bold here."""

import math
import os

from fontTools.pens.basePen import BasePen
from fontTools.ttLib import TTFont

from svgkit import numop, num

# The font the game ships, so that the art needs no font installed.
FONT_PATH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets",
                         "fonts", "Quicksand-Bold.ttf")


def _tenths(v):
    return int(round(v * 10))


def _fmt_tenths(t):
    """Tenths of a pixel as short text: 12 -> '1.2', -5 -> '-.5', 30 -> '3'."""
    neg = t < 0
    t = abs(t)
    whole, frac = divmod(t, 10)
    if frac:
        s = ("%d.%d" % (whole, frac)) if whole else (".%d" % frac)
    else:
        s = "%d" % whole
    return "-" + s if neg else s


class _Pen(BasePen):
    """Writes compact relative outline commands through a point transform.

    Coordinates are rounded to a tenth of a pixel on the absolute position
    and written as differences, so rounding never drifts. TrueType runs of
    off-curve points become one Q and then T segments (the implied on-curve
    points are exact midpoints, so each next control point is a reflection).
    """

    def __init__(self, glyphset, xf, quantum=1):
        super().__init__(glyphset)
        self.xf = xf
        self.quantum = quantum
        self.out = []
        self.cur = (0, 0)
        self.start = (0, 0)
        self.last_cmd = None

    def _t(self, pt):
        x, y = self.xf(pt)
        q = self.quantum
        return (int(round(x * 10 / q)) * q, int(round(y * 10 / q)) * q)

    def _emit(self, cmd, pts):
        nums = []
        cx, cy = self.cur
        for (x, y) in pts:
            nums += [x - cx, y - cy]
        # for m the later pairs are relative to the one before; q/c are all
        # relative to the segment start, so only advance at the end
        if cmd in ("l", "t", "m"):
            rel = []
            px, py = self.cur
            for (x, y) in pts:
                rel += [x - px, y - py]
                px, py = x, y
            nums = rel
        text = []
        for k, n in enumerate(nums):
            s = _fmt_tenths(n)
            if k > 0 or (cmd == self.last_cmd and cmd != "m"):
                if not s.startswith("-"):
                    text.append(" ")
            text.append(s)
        if cmd == self.last_cmd and cmd != "m":
            self.out.append("".join(text))
        else:
            self.out.append(cmd + "".join(text))
        self.last_cmd = cmd
        self.cur = pts[-1]

    def _moveTo(self, pt):
        p = self._t(pt)
        self._emit("m", [p])
        self.start = p
        self.last_cmd = "m"

    def _lineTo(self, pt):
        p = self._t(pt)
        if p[1] == self.cur[1]:
            self._emit1("h", p[0] - self.cur[0], p)
        elif p[0] == self.cur[0]:
            self._emit1("v", p[1] - self.cur[1], p)
        else:
            self._emit("l", [p])

    def _emit1(self, cmd, n, p):
        s = _fmt_tenths(n)
        if cmd == self.last_cmd:
            self.out.append(s if s.startswith("-") else " " + s)
        else:
            self.out.append(cmd + s)
        self.last_cmd = cmd
        self.cur = p

    def _qCurveToOne(self, p1, p2):
        self._emit("q", [self._t(p1), self._t(p2)])

    def qCurveTo(self, *points):
        if points[-1] is None or len(points) < 2:
            return super().qCurveTo(*points)
        offs = [self._t(p) for p in points[:-1]]
        end = self._t(points[-1])
        if len(offs) == 1:
            self._emit("q", [offs[0], end])
            return
        mid = ((offs[0][0] + offs[1][0]) // 2, (offs[0][1] + offs[1][1]) // 2)
        self._emit("q", [offs[0], mid])
        for k in range(1, len(offs) - 1):
            mid = ((offs[k][0] + offs[k + 1][0]) // 2, (offs[k][1] + offs[k + 1][1]) // 2)
            self._emit("t", [mid])
        self._emit("t", [end])

    def _curveToOne(self, p1, p2, p3):
        self._emit("c", [self._t(p1), self._t(p2), self._t(p3)])

    def _closePath(self):
        self.out.append("z")
        self.cur = self.start
        self.last_cmd = "z"

    def _endPath(self):
        pass

    def text(self):
        s = "".join(self.out)
        # the very first command of a path must be an absolute move
        return s


class Font:
    def __init__(self, path=FONT_PATH):
        self.tt = TTFont(path)
        self.gs = self.tt.getGlyphSet()
        self.cmap = self.tt.getBestCmap()
        self.upm = self.tt["head"].unitsPerEm
        self.hmtx = self.tt["hmtx"]
        os2 = self.tt["OS/2"]
        self.cap = getattr(os2, "sCapHeight", 700) or 700
        self.xheight = getattr(os2, "sxHeight", 500) or 500
        self.kern = self._read_kerning()

    def _read_kerning(self):
        """Pair kerning from the GPOS table (format 1 pairs and format 2
        classes), so titles sit evenly; lookups of other kinds are ignored."""
        pairs = {}
        if "GPOS" not in self.tt:
            return pairs
        gpos = self.tt["GPOS"].table
        for lookup in gpos.LookupList.Lookup:
            subs = lookup.SubTable
            if lookup.LookupType == 9:
                subs = [s.ExtSubTable for s in subs]
            elif lookup.LookupType != 2:
                continue
            for st in subs:
                if getattr(st, "LookupType", 2) != 2:
                    continue
                cov = st.Coverage.glyphs
                if st.Format == 1:
                    for i, first in enumerate(cov):
                        for pvr in st.PairSet[i].PairValueRecord:
                            v = pvr.Value1
                            adv = getattr(v, "XAdvance", 0) if v else 0
                            if adv:
                                pairs.setdefault((first, pvr.SecondGlyph), adv)
                elif st.Format == 2:
                    c1 = st.ClassDef1.classDefs
                    c2 = st.ClassDef2.classDefs
                    by2 = {}
                    for g, c in c2.items():
                        by2.setdefault(c, []).append(g)
                    for first in cov:
                        rec = st.Class1Record[c1.get(first, 0)]
                        for ci, r2 in enumerate(rec.Class2Record):
                            if ci == 0:
                                continue
                            v = r2.Value1
                            adv = getattr(v, "XAdvance", 0) if v else 0
                            if adv:
                                for second in by2.get(ci, []):
                                    pairs.setdefault((first, second), adv)
        return pairs

    def gname(self, ch):
        if ch == "'":
            ch = "\u2019"
        name = self.cmap.get(ord(ch))
        if name is None:
            name = self.cmap.get(ord("?"))
        return name

    def layout(self, s, size, tracking=0.0):
        """Glyph names and pen x offsets (px) for string s at font size px."""
        sc = size / self.upm
        x = 0.0
        out = []
        prev = None
        for ch in s:
            g = self.gname(ch)
            if prev is not None:
                x += self.kern.get((prev, g), 0) * sc
            out.append((g, x))
            x += self.hmtx[g][0] * sc + tracking
            prev = g
        return out, x - tracking

    def width(self, s, size, tracking=0.0):
        return self.layout(s, size, tracking)[1]

    def glyph_d(self, g, xf, fine=True, pen=None):
        own = pen is None
        if own:
            pen = _Pen(self.gs, xf)
        pen.xf = xf
        self.gs[g].draw(pen)
        return pen.text() if own else ""

    def text_d(self, s, size, x, baseline, anchor="middle", tracking=0.0, fine=False,
               per_glyph=None):
        """Path data for a whole string.

        anchor: 'start', 'middle' or 'end' at x. per_glyph(i, gx) may return
        (dx, dy, rot_deg, scale) to animate single letters about their centre.
        """
        glyphs, w = self.layout(s, size, tracking)
        if anchor == "middle":
            x0 = x - w / 2
        elif anchor == "end":
            x0 = x - w
        else:
            x0 = x
        sc = size / self.upm
        # big letters can take coarser coordinates without any visible change
        pen = _Pen(self.gs, None, max(1, min(4, int(size // 18))))
        for i, (g, gx) in enumerate(glyphs):
            adv = self.hmtx[g][0] * sc
            dx = dy = rot = 0.0
            gs = 1.0
            if per_glyph is not None:
                dx, dy, rot, gs = per_glyph(i, x0 + gx + adv / 2)
            ox = x0 + gx
            ccx = ox + adv / 2
            ccy = baseline - self.xheight * sc / 2
            ca, sa = math.cos(math.radians(rot)), math.sin(math.radians(rot))

            def xf(pt, ox=ox, ccx=ccx, ccy=ccy, ca=ca, sa=sa, dx=dx, dy=dy, gs=gs):
                px = ox + pt[0] * sc
                py = baseline - pt[1] * sc
                rx, ry = (px - ccx) * gs, (py - ccy) * gs
                return (ccx + rx * ca - ry * sa + dx, ccy + rx * sa + ry * ca + dy)

            self.glyph_d(g, xf, fine, pen)
        return pen.text()


_FONT = None


def font():
    global _FONT
    if _FONT is None:
        _FONT = Font()
    return _FONT


def label(doc, s, size, cx, baseline, fill="#FFFFFF", outline=None, ow=3.0,
          shadow=None, sdx=0.0, sdy=2.0, sop=0.35, anchor="middle", tracking=0.0,
          per_glyph=None, fine=None, fill_op=1):
    """Draw a label: optional soft shadow, optional outline (a stroke laid
    under the fill so that it shows all round), then the fill. The words
    are the language's being drawn (i18n)."""
    import i18n
    s = i18n.T(s)
    f = font()
    if fine is None:
        fine = size < 30
    d = f.text_d(s, size, cx, baseline, anchor, tracking, fine, per_glyph)
    if shadow:
        ds = f.text_d(s, size, cx + sdx, baseline + sdy, anchor, tracking, fine, per_glyph)
        if outline:
            doc.add('<path d="%s" fill="%s" fill-opacity="%s" stroke="%s" stroke-opacity="%s" '
                    'stroke-width="%s" stroke-linejoin="round"/>'
                    % (ds, shadow, numop(sop), shadow, numop(sop), num(ow * 2)))
        else:
            doc.add('<path d="%s" fill="%s" fill-opacity="%s"/>' % (ds, shadow, numop(sop)))
    if outline:
        doc.add('<path d="%s" fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>'
                % (d, outline, outline, num(ow * 2)))
    op = ' fill-opacity="%s"' % numop(fill_op) if fill_op != 1 else ""
    doc.add('<path d="%s" fill="%s"%s/>' % (d, fill, op))
    return f.width(s, size, tracking)
