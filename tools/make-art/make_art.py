#!/usr/bin/python3
"""Makes every sprite of the game as SVG, plus the app icon.

Run from anywhere:  /usr/bin/python3 tools/make-art/make_art.py
It reads assets/sprites/sprites.txt and writes assets/sprites/NAME/i.svg for
every frame of every sprite listed there, then assets/icon/. Output is
deterministic, so a rerun without changes leaves git clean.
"""

import os
import glob
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import buttons  # noqa: E402
import screens  # noqa: E402
import tiles  # noqa: E402
import transitions  # noqa: E402
import i18n
import icon  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SPRITES = os.path.join(ROOT, "assets", "sprites")
ICON_DIR = os.path.join(ROOT, "assets", "icon")


def read_manifest():
    out = []
    with open(os.path.join(SPRITES, "sprites.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            name, frames, w, h, ox, oy = line.split()
            out.append((name, int(frames), int(w), int(h), int(ox), int(oy)))
    return out


def makers():
    table = {}
    for mod in (tiles, buttons, screens, transitions):
        table.update(mod.MAKERS)
    return table


def main():
    table = makers()
    manifest = read_manifest()
    missing = [m[0] for m in manifest if m[0] not in table]
    if missing and "--partial" not in sys.argv:
        sys.exit("no maker for: " + ", ".join(missing))
    manifest = [m for m in manifest if m[0] in table]
    # Every frame is made in a folder of its own first: a run that fails
    # halfway leaves the committed sprites as they were.
    staging = tempfile.mkdtemp(prefix=".make-art-", dir=SPRITES)
    total = 0
    english = {}
    i18n.use(None)
    try:
        for name, frames, w, h, _ox, _oy in manifest:
            d = os.path.join(staging, name)
            os.makedirs(d)
            for i in range(frames):
                svg = table[name](i, frames, w, h)
                english[(name, i)] = svg
                with open(os.path.join(d, "%d.svg" % i), "w", encoding="utf-8",
                          newline="\n") as f:
                    f.write(svg)
                total += len(svg.encode("utf-8"))
        for name, *_ in manifest:
            d = os.path.join(SPRITES, name)
            if os.path.isdir(d):
                shutil.rmtree(d)
            os.rename(os.path.join(staging, name), d)
    finally:
        shutil.rmtree(staging, ignore_errors=True)
    print("sprites: %d, frames written, %d bytes" % (len(manifest), total))

    # Each language's pictures: those whose words the catalogue changes,
    # every frame of them, under sprites/<lang>/.
    for po in sorted(glob.glob(os.path.join(ROOT, "assets", "locale", "*.po"))):
        lang = os.path.splitext(os.path.basename(po))[0]
        out = os.path.join(SPRITES, lang)
        if os.path.isdir(out):
            shutil.rmtree(out)
        i18n.use(po)
        written = []
        for name, frames, w, h, _ox, _oy in manifest:
            svgs = [table[name](i, frames, w, h) for i in range(frames)]
            if all(svg == english[(name, i)] for i, svg in enumerate(svgs)):
                continue
            os.makedirs(os.path.join(out, name))
            for i, svg in enumerate(svgs):
                with open(os.path.join(out, name, "%d.svg" % i), "w", encoding="utf-8", newline="\n") as f:
                    f.write(svg)
            written.append(name)
        i18n.use(None)
        # The game reads this list, not the folders: on the page the later
        # pictures arrive after it has started.
        with open(os.path.join(out, "sprites.txt"), "w", encoding="utf-8", newline="\n") as f:
            f.write("# The sprites drawn anew with this language's words (tools/make-art).\n")
            f.write("".join(n + "\n" for n in written))
        written = len(written)
        print("sprites in %s: %d with their own words" % (lang, written))

    os.makedirs(ICON_DIR, exist_ok=True)
    svg = icon.make_icon(512)
    ipath = os.path.join(ICON_DIR, "tuvis.svg")
    with open(ipath, "w", encoding="utf-8", newline="\n") as f:
        f.write(svg)
    for size in (16, 32, 48, 64, 128, 256, 512):
        out = os.path.join(ICON_DIR, "tuvis-%d.png" % size)
        subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", out, ipath], check=True)
    print("icon written to", os.path.relpath(ICON_DIR, ROOT))


if __name__ == "__main__":
    main()
