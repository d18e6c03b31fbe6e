#!/usr/bin/python3
"""The colour check of the art tool: the colour maths against published
reference values, the tile measurement on small fixtures, and the clash rules."""

import itertools
import os
import sys
import tempfile
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "make-art"))

import palette  # noqa: E402

# Sharma, Wu & Dalal (2005), "The CIEDE2000 color-difference formula:
# implementation notes, supplementary test data, and mathematical
# observations", Table 1: Lab 1, Lab 2, published difference.
SHARMA = [
    ((50.0000, 2.6772, -79.7751), (50.0000, 0.0000, -82.7485), 2.0425),
    ((50.0000, 3.1571, -77.2803), (50.0000, 0.0000, -82.7485), 2.8615),
    ((50.0000, 2.8361, -74.0200), (50.0000, 0.0000, -82.7485), 3.4412),
    ((50.0000, -1.3802, -84.2814), (50.0000, 0.0000, -82.7485), 1.0000),
    ((50.0000, -1.1848, -84.8006), (50.0000, 0.0000, -82.7485), 1.0000),
    ((50.0000, -0.9009, -85.5211), (50.0000, 0.0000, -82.7485), 1.0000),
    ((50.0000, 0.0000, 0.0000), (50.0000, -1.0000, 2.0000), 2.3669),
    ((50.0000, -1.0000, 2.0000), (50.0000, 0.0000, 0.0000), 2.3669),
    ((50.0000, 2.4900, -0.0010), (50.0000, -2.4900, 0.0009), 7.1792),
    ((50.0000, 2.4900, -0.0010), (50.0000, -2.4900, 0.0010), 7.1792),
    ((50.0000, 2.4900, -0.0010), (50.0000, -2.4900, 0.0011), 7.2195),
    ((50.0000, 2.4900, -0.0010), (50.0000, -2.4900, 0.0012), 7.2195),
    ((50.0000, -0.0010, 2.4900), (50.0000, 0.0009, -2.4900), 4.8045),
    ((50.0000, -0.0010, 2.4900), (50.0000, 0.0010, -2.4900), 4.8045),
    ((50.0000, -0.0010, 2.4900), (50.0000, 0.0011, -2.4900), 4.7461),
    ((50.0000, 2.5000, 0.0000), (50.0000, 0.0000, -2.5000), 4.3065),
    ((50.0000, 2.5000, 0.0000), (73.0000, 25.0000, -18.0000), 27.1492),
    ((50.0000, 2.5000, 0.0000), (61.0000, -5.0000, 29.0000), 22.8977),
    ((50.0000, 2.5000, 0.0000), (56.0000, -27.0000, -3.0000), 31.9030),
    ((50.0000, 2.5000, 0.0000), (58.0000, 24.0000, 15.0000), 19.4535),
    ((50.0000, 2.5000, 0.0000), (50.0000, 3.1736, 0.5854), 1.0000),
    ((50.0000, 2.5000, 0.0000), (50.0000, 3.2972, 0.0000), 1.0000),
    ((50.0000, 2.5000, 0.0000), (50.0000, 1.8634, 0.5757), 1.0000),
    ((50.0000, 2.5000, 0.0000), (50.0000, 3.2592, 0.3350), 1.0000),
    ((60.2574, -34.0099, 36.2677), (60.4626, -34.1751, 39.4387), 1.2644),
    ((63.0109, -31.0961, -5.8663), (62.8187, -29.7946, -4.0864), 1.2630),
    ((61.2901, 3.7196, -5.3901), (61.4292, 2.2480, -4.9620), 1.8731),
    ((35.0831, -44.1164, 3.7933), (35.0232, -40.0716, 1.5901), 1.8645),
    ((22.7233, 20.0904, -46.6940), (23.0331, 14.9730, -42.5619), 2.0373),
    ((36.4612, 47.8580, 18.3852), (36.2715, 50.5065, 21.2231), 1.4146),
    ((90.8027, -2.0831, 1.4410), (91.1528, -1.6435, 0.0447), 1.4441),
    ((90.9257, -0.5406, -0.9208), (88.6381, -0.8985, -0.7239), 1.5381),
    ((6.7747, -0.2908, -2.4247), (5.8714, -0.0985, -2.2286), 0.6377),
    ((2.0776, 0.0795, -1.1350), (0.9033, -0.0636, -0.5514), 0.9082),
]

# 8-bit sRGB to CIELAB, D65 white (IEC 61966-2-1 decoding).
SRGB_LAB = [
    ((255, 255, 255), (100.0, 0.0, 0.0)),
    ((0, 0, 0), (0.0, 0.0, 0.0)),
    ((255, 0, 0), (53.2408, 80.0925, 67.2032)),
    ((0, 255, 0), (87.7347, -86.1827, 83.1793)),
    ((0, 0, 255), (32.2970, 79.1875, -107.8602)),
    ((128, 128, 128), (53.5850, 0.0, 0.0)),
    ((10, 10, 10), (2.7418, 0.0, 0.0)),  # both linear segments
]


class ColourMaths(unittest.TestCase):
    def test_ciede2000_matches_the_published_pairs_both_ways(self):
        for i, (a, b, want) in enumerate(SHARMA, 1):
            with self.subTest(pair=i):
                self.assertAlmostEqual(palette.ciede2000(a, b), want, places=4)
                self.assertAlmostEqual(palette.ciede2000(b, a), want, places=4)

    def test_srgb_to_lab(self):
        for rgb, want in SRGB_LAB:
            with self.subTest(rgb=rgb):
                for got, w in zip(palette.lab(rgb), want):
                    self.assertAlmostEqual(got, w, delta=0.01)

    def test_colour_blind_views_keep_greys_grey(self):
        for v in ("deutan", "protan"):
            for g in (0, 60, 128, 255):
                with self.subTest(vision=v, grey=g):
                    for c in palette.simulate((g, g, g), v):
                        self.assertAlmostEqual(c, g, delta=0.6)

    def test_colours_on_a_confusion_line_look_alike_only_to_that_viewer(self):
        # Two colours that differ only along the direction each matrix throws
        # away (worked out in linear light) are one colour to that viewer and
        # far apart to everyone else. Applying the matrix to gamma-coded values
        # instead, or swapping the two matrices, fails this.
        for vision, other in (("deutan", "protan"), ("protan", "deutan")):
            with self.subTest(vision=vision):
                m = palette.CVD[vision]
                # null direction of the matrix: cross product of two rows
                r0, r1 = m[0], m[1]
                n = (r0[1] * r1[2] - r0[2] * r1[1], r0[2] * r1[0] - r0[0] * r1[2],
                     r0[0] * r1[1] - r0[1] * r1[0])
                s = 0.35 / max(abs(x) for x in n)
                base = (0.4, 0.4, 0.4)
                a = tuple(palette.to_srgb8(b + s * x) for b, x in zip(base, n))
                b = tuple(palette.to_srgb8(b - s * x) for b, x in zip(base, n))
                d = palette.delta_e(a, b)
                self.assertLess(d[vision], 0.5)
                self.assertGreater(d["normal"], 25.0)
                self.assertGreater(d[other], 12.0)


SVG = ('<svg xmlns="http://www.w3.org/2000/svg" width="60" height="60" viewBox="0 0 60 60">'
       '<rect x="3" y="3" width="54" height="54" rx="12" fill="%s"/>%s</svg>')
SYMBOL = '<circle cx="30" cy="31" r="17" fill="#FFFFFF" stroke="#202020" stroke-width="2"/>'


class Measuring(unittest.TestCase):
    def measure_svg(self, body, extra=SYMBOL):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "tile.svg")
            with open(path, "w") as f:
                f.write(SVG % (body, extra))
            w, h, rows = palette.render(path)
            self.assertEqual((w, h), (60, 60))
            return palette.main_colour(rows)

    def test_reads_the_body_colour_around_the_symbol(self):
        for body in ("#FF8A9A", "#3A6CE0", "#FFF27A"):
            with self.subTest(body=body):
                want = tuple(int(body[i:i + 2], 16) for i in (1, 3, 5))
                got = self.measure_svg(body)
                for g, w in zip(got, want):
                    self.assertLessEqual(abs(g - w), 1)

    def test_refuses_a_tile_whose_symbol_covers_the_strips(self):
        wide = '<rect x="4" y="20" width="52" height="10" fill="#FFFFFF"/>'
        with self.assertRaises(ValueError):
            self.measure_svg("#3A6CE0", wide)

    def test_reads_both_png_colour_types(self):
        import struct
        import zlib

        def png(ctype, pixels, w):
            def chunk(kind, data):
                return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
            bpp = len(pixels[0][0])
            raw = b""
            for ftype, row in zip(itertools.cycle((0, 1, 2, 3, 4)), pixels):
                line = bytes(c for p in row for c in p)
                prev = raw_rows[-1] if raw_rows else bytes(len(line))
                raw_rows.append(line)
                raw += bytes([ftype]) + encode(ftype, line, prev, bpp)
            head = struct.pack(">IIBBBBB", w, len(pixels), 8, ctype, 0, 0, 0)
            return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(raw))
                    + chunk(b"IEND", b""))

        def encode(ftype, line, prev, bpp):
            out = bytearray()
            for x, v in enumerate(line):
                a = line[x - bpp] if x >= bpp else 0
                b = prev[x]
                c = prev[x - bpp] if x >= bpp else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                paeth = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                pred = (0, a, b, (a + b) // 2, paeth)[ftype]
                out.append((v - pred) & 255)
            return bytes(out)

        for ctype, bpp in ((6, 4), (2, 3)):
            with self.subTest(colour_type=ctype):
                raw_rows = []
                pixels = [[tuple((x * 37 + y * 11 + k * 71) % 256 for k in range(bpp)) for x in range(3)]
                          for y in range(5)]
                w, h, rows = palette.read_png(png(ctype, pixels, 3))
                want = [[p + ((255,) if bpp == 3 else ()) for p in row] for row in pixels]
                self.assertEqual((w, h, rows), (3, 5, want))


# a small palette: two near-identical pinks, a red and a green that a
# deuteranope confuses, a blue far from all
FIXTURE = {
    "A": (255, 150, 190), "B": (252, 148, 192),
    "C": (200, 90, 40), "D": (120, 130, 30),
    "E": (40, 80, 220),
}


class Clashes(unittest.TestCase):
    def setUp(self):
        self.pal = palette.Palette(FIXTURE)

    def test_problems_name_the_pair_and_the_vision(self):
        self.assertEqual(self.pal.problems("E"), [])
        self.assertEqual(self.pal.problems("AE"), [])
        (near,) = self.pal.problems("ABE")
        self.assertTrue(near.startswith("A and B look alike: normal"), near)
        (cd,) = self.pal.problems("CDE")
        self.assertIn("C and D", cd)
        self.assertIn("deutan", cd)
        self.assertNotIn("normal", cd)  # normal vision tells them apart

    def test_problems_refuse_what_is_not_a_kind(self):
        with self.assertRaises(ValueError):
            self.pal.problems("A#")

    def test_groups_are_exactly_the_clash_free_sets(self):
        for k in (2, 3, 4):
            brute = {"".join(s) for s in itertools.combinations("ABCDE", k) if not self.pal.problems(s)}
            got = self.pal.groups(k)
            self.assertEqual(set(got), brute)
            self.assertEqual(len(got), len(brute))
            margins = [self.pal.margin(g) for g in got]
            self.assertEqual(margins, sorted(margins, reverse=True))
        self.assertEqual(set(self.pal.groups(3, "E")), {g for g in self.pal.groups(3) if "E" in g})
        self.assertEqual(self.pal.groups(3, "AB"), [])


class TheTiles(unittest.TestCase):
    """What the level design leans on: the kinds of nearly every board stay
    apart, and each family can add one kind to them."""

    def test_the_five_common_kinds_never_clash(self):
        self.assertEqual(palette.board_problems("ABCDE"), [])

    def test_one_kind_of_each_family_joins_the_common_five(self):
        families = ("FM", "HQ", "GIJKLNOP")
        for pick in itertools.product(*families):
            with self.subTest(kinds="ABCDE" + "".join(pick)):
                self.assertEqual(palette.board_problems("ABCDE" + "".join(pick)), [])
        self.assertTrue(palette.board_problems("ABCDEFM"))
        self.assertIn("ABCDEFGH", palette.groups(8, "ABCDE"))

    def test_main_colours_are_read_off_the_committed_sprites(self):
        # a tile redrawn without rerunning the check would show up here
        sys.path.insert(0, os.path.join(ROOT, "tools", "make-art"))
        import tiles
        for k in palette.KINDS:
            with self.subTest(kind=k):
                base = tiles.KINDS[k][0]
                drawn = tuple(int(base[i:i + 2], 16) for i in (1, 3, 5))
                self.assertLess(palette.ciede2000(palette.lab(drawn), palette.lab(palette.MAIN[k])), 6)


    @unittest.skipUnless(os.environ.get("TUVIS_SIM"), "needs TUVIS_SIM (ctest sets it)")
    def test_the_game_draws_the_measured_colours(self):
        # MAIN comes from rsvg-convert; the player sees the game's own SVG
        # renderer. Lay every kind on a board and read the screenshot.
        import subprocess
        with tempfile.TemporaryDirectory() as d:
            shot = os.path.join(d, "tiles.png")
            cmds = ["goto room_game_level_5", "frames 60", "wipe"]  # no tutorial page on 5
            cells = {}
            for i, k in enumerate(palette.KINDS):
                c, r = i % 7, 10 - i // 7
                cells[k] = (10 + 60 * c, 60 + 60 * r)
                cmds.append("spawn %s %d %d" % ((k,) + cells[k]))
            cmds += ["frames 2", "screenshot " + shot, "quit"]
            subprocess.run([os.environ["TUVIS_SIM"], "--save-dir", d], input="\n".join(cmds) + "\n",
                           text=True, check=True, capture_output=True)
            with open(shot, "rb") as f:
                _w, _h, rows = palette.read_png(f.read())
        for k, (x, y) in cells.items():
            with self.subTest(kind=k):
                seen = palette.main_colour([row[x:x + 60] for row in rows[y:y + 60]])
                self.assertLess(palette.ciede2000(palette.lab(seen), palette.lab(palette.MAIN[k])), 1.0)


if __name__ == "__main__":
    unittest.main()
