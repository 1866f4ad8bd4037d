#!/usr/bin/env python3
"""Writes the picture loader's test vectors: the committed menu pictures packed as the build
packs them, and a zlib stream of text, which is no picture.

    python3 tests/unit/make_inflate_vectors.py OUT_DIR RESOURCES_DIR

OUT_DIR/list.txt names one picture a line, "NAME DIB STREAM": the stream must unpack to the
DIB file. Run by the build of the unit tests.
"""
import os
import random
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "mkart"))

import pack_picture  # noqa: E402


def text():
    rnd = random.Random(1995)
    words = [b"brass", b"moor", b"setup", b"install", b"the", b"of", b"disc", b"\r\n"]
    return b" ".join(rnd.choice(words) for _ in range(6000))


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def main(argv):
    out, resources = argv[1], argv[2]
    os.makedirs(out, exist_ok=True)
    lines = []
    # A stream that is no picture.
    write(os.path.join(out, "text.zlib"), zlib.compress(text(), 9))
    # The pictures as the program carries them; what they unpack to is the bitmap file without
    # its 14-byte file header.
    for picture in ("background", "glyph_install", "glyph_directx", "glyph_exit"):
        with open(os.path.join(resources, picture + ".bmp"), "rb") as f:
            bmp = f.read()
        write(os.path.join(out, picture + ".dib"), bmp[pack_picture.FILE_HEADER:])
        write(os.path.join(out, picture + ".zdib"), pack_picture.pack(bmp))
        lines.append("%s %s.dib %s.zdib" % (picture, picture, picture))
    # The list last: it is what the build waits for.
    write(os.path.join(out, "list.txt"), ("\n".join(lines) + "\n").encode())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
