"""The app icon: a happy heart tuvi on a soft pink tile with the ribbon."""

import deco
import symbols
import tiles
from svgkit import Doc, darken, lighten


def make_icon(size):
    doc = Doc(120, 120)
    g = doc.lin(0, 0, 0, 120, [(0, "#FFE6F2"), (1, "#FFB8D8")])
    doc.rect(0, 0, 120, 120, 26, fill=g)
    glow = doc.rad(60, 50, 60, [(0, "#FFFFFF", 0.85), (1, "#FFFFFF", 0)])
    doc.circle(60, 50, 60, fill=glow)
    # the tuvi: one big block with a heart and a face
    base = "#FF6FB1"
    doc.rect(15, 21, 84, 84, 20, fill="#5A1046", op=0.18)
    bg = doc.lin(0, 14, 0, 98, [(0, lighten(base, 0.4)), (0.5, base), (1, darken(base, 0.25))])
    doc.rect(14, 14, 84, 84, 20, fill=bg, stroke=darken(base, 0.5), sw=3)
    gl = doc.lin(0, 16, 0, 44, [(0, "#FFFFFF", 0.75), (1, "#FFFFFF", 0)])
    doc.rect(22, 18, 68, 26, 13, fill=gl)
    dark = darken(base, 0.62)
    symbols.draw(doc, "heart", 56, 58, 30, fill="#FFFFFF", outline=dark, ow=2.6,
                 shadow=darken(base, 0.7), sdy=3, sop=0.35)
    tiles.face(doc, 56, 55, 1.9, ink="#4A0830")
    # the ribbon, pinned over the tile's corner
    deco.ribbon(doc, 95, 88, 22, 12, col="#FFFFFF", edge="#FFFFFF", width=0.62)
    deco.ribbon(doc, 95, 88, 22, 12, width=0.36)
    svg = doc.text()
    return svg.replace('width="120" height="120"', 'width="%d" height="%d"' % (size, size), 1)
