"""The words drawn into the art, in the language being made.

make_art.py draws every picture in English first, then once more for each
catalogue in assets/locale/ with that catalogue's words; a picture whose
words change is written for that language under assets/sprites/<lang>/.
The catalogue is read through gettext's own tools (msgfmt) and Python's
gettext module, so the art reads the very file the game reads."""

import gettext
import os
import subprocess
import tempfile

_current = None


def use(po_path):
    """Draws the words of the catalogue at po_path from now on; None for English."""
    global _current
    if po_path is None:
        _current = None
        return
    with tempfile.TemporaryDirectory() as tmp:
        mo = os.path.join(tmp, "art.mo")
        subprocess.run(["msgfmt", "-o", mo, po_path], check=True)
        with open(mo, "rb") as f:
            _current = gettext.GNUTranslations(f)


def T(text):
    """The text in the language being drawn (itself in English)."""
    return _current.gettext(text) if _current else text
