"""Full-screen transitions, 30 frames each. Every closing kind ends fully
covered in the theme's deep pink and every opening kind starts so, so any
closing kind can hand over to any opening kind without a seam.

Timing notes: the checker pair plays the fade sprites at double speed and
switches on frame 28, so the closing fade is whole by frame 26; the tutorial's
fade shows only the first 15 frames of the opening fade, so that one is clear
by frame 15. Frames are kept lean (one <g>, a handful of shapes)."""

import math

from deco import DEEP
from svgkit import Doc, ease_in_out, ease_out, num

W, H = 440, 800
LIGHT = "#F25C96"   # a lighter pink for crests and leading edges


def full():
    doc = Doc(W, H)
    doc.rect(0, 0, W, H, fill=DEEP)
    return doc.text()


def empty():
    return Doc(W, H).text()


# ------------------------------------------------------------ dots to squares

def checker(p):
    """Coverage p in 0..1: dots grow along a diagonal into squares."""
    if p >= 1:
        return full()
    if p <= 0:
        return empty()
    doc = Doc(W, H)
    cw, ch, cols, rows = 88, 80, 5, 10
    if p > 0.05:
        doc.rect(0, 0, W, H, fill=DEEP, op=0.35 * p)
    out = ['<g fill="%s">' % DEEP]
    span = cols + rows - 2
    for r in range(rows):
        for c in range(cols):
            delay = (c + r) / span * 0.55
            t = max(0.0, min(1.0, (p - delay) / 0.45))
            if t <= 0:
                continue
            t = ease_in_out(t)
            sw, sh = (cw + 2) * t, (ch + 2) * t
            rx = min(sw, sh) / 2 * (1 - t) ** 0.5
            x = c * cw + cw / 2 - sw / 2
            y = r * ch + ch / 2 - sh / 2
            out.append('<rect x="%s" y="%s" width="%s" height="%s"%s/>'
                       % (num(x), num(y), num(sw), num(sh), ' rx="%s"' % num(rx) if rx > 0.3 else ""))
    out.append("</g>")
    doc.add("".join(out))
    return doc.text()


def fadeout(i):
    return checker(min(1.0, i / 26.0))


def fadein(i):
    return checker(max(0.0, 1 - i / 15.0))


# ------------------------------------------------------------ flood

def wave_path(level, phase, amp, wl=220.0, from_top=False):
    """Area below (or above) a gentle wave whose mean height is `level`."""
    pts = []
    n = int(W / (wl / 4)) + 2
    for k in range(n + 1):
        x = k * wl / 4
        pts.append((x, level + amp * math.sin(phase + k * math.pi / 2)))
    d = "M0 %d" % (-2 if from_top else H + 2)
    d += "L%s %s" % (num(pts[0][0]), num(pts[0][1]))
    # a smooth curve through the samples (Catmull-Rom to cubic)
    for k in range(len(pts) - 1):
        p0 = pts[max(0, k - 1)]
        p1, p2 = pts[k], pts[k + 1]
        p3 = pts[min(len(pts) - 1, k + 2)]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += "C%s %s %s %s %s %s" % (num(c1[0]), num(c1[1]), num(c2[0]), num(c2[1]), num(p2[0]), num(p2[1]))
    d += "L%s %dZ" % (num(pts[-1][0]), -2 if from_top else H + 2)
    return d


def flood(p, i, rising):
    """p: how much of the screen the flood holds."""
    if p >= 1:
        return full()
    if p <= 0:
        return empty()
    doc = Doc(W, H)
    amp = 16 * math.sin(math.pi * min(1.0, p * 1.2)) + 4
    level = H - p * (H + 60) + 30
    ph = i * 0.55
    doc.path(wave_path(level - 18, ph + 1.3, amp * 0.8), fill=LIGHT, op=0.6)
    doc.path(wave_path(level, ph, amp), fill=DEEP)
    # a few bubbles rising in the flood
    for k, (bx, sp, r) in enumerate(((60, 1.0, 7), (150, 1.4, 5), (250, 0.8, 8), (330, 1.2, 6), (400, 0.9, 4))):
        depth = H - level - 60
        if depth < 40:
            continue
        by = H - ((i * 22 * sp + k * 137) % depth)
        if by > level + 30:
            doc.circle(bx, by, r, fill="none", stroke="#FFFFFF", sw=1.5, sop=0.45)
    return doc.text()


def flood_end(i):
    return flood(ease_in_out(i / 27.0), i, True)


def flood_start(i):
    return flood(1 - ease_in_out(i / 27.0), i, False)


# ------------------------------------------------------------ stripes

def stripes(p, closing):
    """Ten bands that slide in from alternate sides (closing) or on out."""
    if closing and p >= 1:
        return full()
    if not closing and p <= 0:
        return full()
    if closing and p <= 0:
        return empty()
    if not closing and p >= 1:
        return empty()
    doc = Doc(W, H)
    bands, bh = 10, 80
    out = ['<g fill="%s">' % DEEP]
    edge = []
    for k in range(bands):
        delay = k * 0.045
        t = ease_out(max(0.0, min(1.0, (p - delay) / 0.55)))
        y = k * bh
        if closing:
            wdt = (W + 80) * t
            if wdt <= 0.5:
                continue
            # bands from the left on even rows, from the right on odd rows;
            # the leading end is rounded until it meets the far side
            x = -40 if k % 2 == 0 else W + 40 - wdt
        else:
            wdt = (W + 80) * (1 - t)
            if wdt <= 0.5:
                continue
            x = W + 40 - wdt if k % 2 == 0 else -40
        out.append('<rect x="%s" y="%d" width="%s" height="%d" rx="40"/>' % (num(x), y - 1, num(wdt), bh + 2))
        if 0.02 < t < 0.98:
            ex = x + wdt - 22 if (k % 2 == 0) == closing else x + 22
            edge.append("M%s %dv%d" % (num(ex), y + 14, bh - 28))
    out.append("</g>")
    doc.add("".join(out))
    if edge:
        doc.path("".join(edge), stroke=LIGHT, sw=4, sop=0.8, extra=' stroke-linecap="round"')
    return doc.text()


def stripes_end(i):
    return stripes(i / 27.0, True)


def stripes_start(i):
    return stripes(i / 27.0, False)


def plain(op):
    """The plain fade of less motion: the whole screen at one opacity."""
    if op >= 1:
        return full()
    if op <= 0:
        return empty()
    doc = Doc(W, H)
    doc.rect(0, 0, W, H, fill=DEEP, op=op)
    return doc.text()


MAKERS = {
    # Whole by frame 26 and clear by frame 14, as the checker pair is.
    "spr_plain_out": lambda i, n, w, h: plain(i / 26),
    "spr_plain_in": lambda i, n, w, h: plain(1 - i / 14),
    "spr_fadeout": lambda i, n, w, h: fadeout(i),
    "spr_fadein": lambda i, n, w, h: fadein(i),
    "spr_t_flood_end": lambda i, n, w, h: flood_end(i),
    "spr_t_flood_start": lambda i, n, w, h: flood_start(i),
    "spr_t_stripes_end": lambda i, n, w, h: stripes_end(i),
    "spr_t_stripes_start": lambda i, n, w, h: stripes_start(i),
}
