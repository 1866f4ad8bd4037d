#!/usr/bin/env python3
"""Writes the decoder's test vectors: data of several kinds, each compressed by zlib in several
ways, and the committed menu pictures packed as the build packs them.

    python3 tests/unit/make_inflate_vectors.py OUT_DIR RESOURCES_DIR

OUT_DIR/list.txt names one vector a line, "NAME RAW STREAM": the stream must decompress to the
raw file. Run by the build of the unit tests, so that the streams are those of the zlib at hand.
"""
import os
import random
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "mkart"))

import pack_picture  # noqa: E402


def data_sets():
    rnd = random.Random(1995)
    words = [b"brass", b"moor", b"setup", b"install", b"the", b"of", b"disc", b"\r\n"]
    text = b" ".join(rnd.choice(words) for _ in range(6000))
    noise = bytes(rnd.randrange(256) for _ in range(70000))  # two stored blocks at least
    far = bytes(rnd.randrange(256) for _ in range(32768))
    return {
        "empty": b"",
        "one-byte": b"x",
        "text": text,
        "noise": noise,
        # Runs: distance 1 copies of the longest length, and every byte value.
        "runs": b"a" * 1000 + bytes(range(256)) * 4 + bytes(70000),
        # A repeat from the far end of the window: distance 32768.
        "far": far + far[:5000],
    }


def variants(data):
    def flushed(d):
        c = zlib.compressobj(6)
        third = len(d) // 3
        return (c.compress(d[:third]) + c.flush(zlib.Z_SYNC_FLUSH) + c.compress(d[third:2 * third])
                + c.flush(zlib.Z_FULL_FLUSH) + c.compress(d[2 * third:]) + c.flush())

    def with_(level=6, wbits=15, mem=8, strategy=zlib.Z_DEFAULT_STRATEGY):
        def run(d):
            c = zlib.compressobj(level, zlib.DEFLATED, wbits, mem, strategy)
            return c.compress(d) + c.flush()
        return run

    return {
        "stored": with_(level=0),
        "level1": with_(level=1),
        "level9": with_(level=9),
        "fixed": with_(strategy=zlib.Z_FIXED),
        "huffman-only": with_(strategy=zlib.Z_HUFFMAN_ONLY),
        "rle": with_(strategy=zlib.Z_RLE),
        "small-window": with_(wbits=9),
        "small-blocks": with_(mem=1),
        "flushed": flushed,
    }


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def main(argv):
    out, resources = argv[1], argv[2]
    os.makedirs(out, exist_ok=True)
    lines = []
    for name, data in data_sets().items():
        write(os.path.join(out, name + ".raw"), data)
        for how, compress in variants(data).items():
            stream = compress(data)
            if zlib.decompress(stream) != data:
                raise SystemExit("zlib does not round-trip %s/%s" % (name, how))
            write(os.path.join(out, "%s.%s.zlib" % (name, how)), stream)
            lines.append("%s.%s %s.raw %s.%s.zlib" % (name, how, name, name, how))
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
