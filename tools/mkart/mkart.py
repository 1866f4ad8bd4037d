#!/usr/bin/env python3
"""Draws the setup program's art and writes it into resources/.

    python3 tools/mkart/mkart.py [OUTPUT_DIR]      (from the repository root; default resources/)

Writes background.bmp (640x480, 256 colours), glyph_install.bmp (48x48, 24 bits),
glyph_directx.bmp and glyph_exit.bmp (48x48, 256 colours) and mainicon.ico (32x32 in 16 and
256 colours, 48x48 in 256 colours). Everything is drawn here from shapes; the output is the
same on every run. Takes about half a minute; check the result with check_art.py.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import background  # noqa: E402
import glyphs  # noqa: E402
import icon  # noqa: E402
import quantize  # noqa: E402
import winfmt  # noqa: E402


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)
    print("wrote %s (%d bytes)" % (path, len(data)))


def main(argv):
    out = argv[1] if len(argv) > 1 else os.path.join(HERE, "..", "..", "resources")
    out = os.path.normpath(out)
    os.makedirs(out, exist_ok=True)

    picture = background.render().pixels()
    palette = quantize.system_palette(picture)
    indices = quantize.dither(background.W, background.H, picture, palette)
    write(os.path.join(out, "background.bmp"),
          winfmt.bmp_bytes(background.W, background.H, 8, indices, palette))

    size = glyphs.SIZE
    write(os.path.join(out, "glyph_install.bmp"),
          winfmt.bmp_bytes(size, size, 24, glyphs.on_face(glyphs.draw_install())))
    for name, draw in (("glyph_directx.bmp", glyphs.draw_directx),
                       ("glyph_exit.bmp", glyphs.draw_exit)):
        idx, pal = glyphs.indexed(glyphs.on_face(draw()))
        write(os.path.join(out, name), winfmt.bmp_bytes(size, size, 8, idx, pal))

    write(os.path.join(out, "mainicon.ico"), winfmt.ico_bytes(icon.images()))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
