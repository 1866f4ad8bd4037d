#!/usr/bin/env python3
"""Packs a Windows bitmap as the setup program stores its pictures: the packed DIB (the file
without its 14-byte file header, which is what an RT_BITMAP resource holds) compressed as one
zlib stream. The program unpacks it with its own decoder (core/packed_picture.h).

    python3 tools/mkart/pack_picture.py IN.bmp OUT     (the build runs it for each picture)

Refuses a file that is not an uncompressed BMP whose length is what its header says.
"""
import os
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import winfmt  # noqa: E402

FILE_HEADER = 14


def pack(bmp):
    """The resource bytes of the BMP file's contents `bmp`."""
    info = winfmt.read_bmp_info(bmp)
    if info["compression"] != winfmt.BI_RGB or info["file_size"] != len(bmp):
        raise ValueError("not an uncompressed bitmap of the length its header gives")
    return zlib.compress(bmp[FILE_HEADER:], 9)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    with open(argv[1], "rb") as f:
        data = pack(f.read())
    # Written under another name first: an interrupted build leaves no half file behind.
    with open(argv[2] + ".tmp", "wb") as f:
        f.write(data)
    os.replace(argv[2] + ".tmp", argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
