#!/usr/bin/env python3
"""Checks the setup program's art and its compiled resources.

    python3 tools/mkart/check_art.py [--dir resources]
        [--rc-object OBJ --windres WINDRES --version X.Y.Z] [--regenerate]

Formats: sizes, bit depths, compression, palettes and byte counts of the bitmaps and of the
icon's three images; the glyphs' transparent colour; that the menu's navy labels stay legible
over the picture. --rc-object decompiles the compiled .rc and looks for the named resources,
the manifest and the version strings, and unpacks each packed picture to compare it with its
committed bitmap. --regenerate draws everything again in a scratch folder
and compares it byte for byte with the files in --dir. Prints "N passed, M failed" and exits
non-zero when something fails.
"""
import argparse
import filecmp
import os
import re
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import pack_picture  # noqa: E402
import winfmt  # noqa: E402


class Report:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, what, ok, detail=""):
        if ok:
            self.passed += 1
        else:
            self.failed += 1
            print("FAIL %s%s" % (what, (": " + str(detail)) if detail else ""))


def pixel_indices(data, info):
    """Row-major pixel values (index, or (r, g, b)) of an uncompressed bottom-up bitmap."""
    w, h, bits, stride = info["width"], info["height"], info["bits"], info["stride"]
    start = info["pixel_offset"]
    out = [None] * (w * h)
    for row in range(h):
        y = h - 1 - row
        base = start + row * stride
        for x in range(w):
            if bits == 8:
                out[y * w + x] = data[base + x]
            else:
                b, g, r = data[base + 3 * x: base + 3 * x + 3]
                out[y * w + x] = (r, g, b)
    return out


def luminance(c):
    def lin(v):
        v /= 255.0
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = c
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b)


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def check_bitmap(rep, path, width, height, bits):
    name = os.path.basename(path)
    data = read(path)
    info = winfmt.read_bmp_info(data)
    table = 256 * 4 if bits == 8 else 0
    rep.check(name + " is a BITMAPINFOHEADER bitmap", info["header_size"] == 40, info["header_size"])
    rep.check(name + " size", (info["width"], info["height"]) == (width, height),
              (info["width"], info["height"]))
    rep.check(name + " bottom-up rows", info["height"] > 0)
    rep.check(name + " bits per pixel", info["bits"] == bits, info["bits"])
    rep.check(name + " one plane", info["planes"] == 1)
    rep.check(name + " uncompressed (BI_RGB)", info["compression"] == winfmt.BI_RGB)
    rep.check(name + " colour table", len(info["palette"]) == table // 4, len(info["palette"]))
    rep.check(name + " pixel offset", info["pixel_offset"] == 14 + 40 + table,
              info["pixel_offset"])
    expected = 14 + 40 + table + info["stride"] * height
    rep.check(name + " file size field", info["file_size"] == expected, info["file_size"])
    rep.check(name + " length on disk", info["actual_size"] == expected, info["actual_size"])
    return data, info


def check_background(rep, folder):
    data, info = check_bitmap(rep, os.path.join(folder, "background.bmp"), 640, 480, 8)
    if info["bits"] != 8 or (info["width"], info["height"]) != (640, 480):
        return  # the pixel checks below read 640x480 palette indices
    pal = info["palette"]
    navy, blue = (0, 0, 128), (0, 0, 255)
    rep.check("background palette holds the labels' navy", navy in pal)
    rep.check("background palette holds the highlight blue", blue in pal)
    px = pixel_indices(data, info)
    used = set(px)
    rep.check("background uses most of its palette", len(used) >= 200, len(used))
    # The menu's corner (buttons at x 8..137, labels at x 152..413, y 32..192): navy text
    # must read well anywhere in it, and navy and the hover blue on the labels' own box.
    def worst(colour, x0, y0, x1, y1):
        return min(contrast(pal[px[y * 640 + x]], colour)
                   for y in range(y0, y1 + 1) for x in range(x0, x1 + 1))
    corner = worst(navy, 0, 0, 430, 210)
    rep.check("navy legible over the menu's corner (contrast >= 7)", corner >= 7.0,
              "%.2f" % corner)
    labels = min(worst(navy, 152, 32, 413, 192), worst(blue, 152, 32, 413, 192))
    rep.check("navy and blue legible under the labels (contrast >= 4.5)", labels >= 4.5,
              "%.2f" % labels)
    # Not one flat colour: the picture has dark parts (town, water) as well as the light sky.
    lum = [luminance(pal[i]) for i in px[::97]]
    rep.check("background has light and dark areas", min(lum) < 0.05 and max(lum) > 0.8)


def check_glyph(rep, folder, name, bits):
    data, info = check_bitmap(rep, os.path.join(folder, name), 48, 48, bits)
    if info["bits"] != bits or (info["width"], info["height"]) != (48, 48):
        return
    px = pixel_indices(data, info)
    colour = (lambda v: info["palette"][v]) if bits == 8 else (lambda v: v)
    face = colour(px[47 * 48])  # bottom-left: the transparent colour of a bitmap button
    rep.check(name + " transparent colour is button-face grey", face == (192, 192, 192), face)
    drawn = sum(1 for v in px if colour(v) != face)
    rep.check(name + " has a drawing on it", 400 <= drawn <= 48 * 48 - 200, drawn)
    if bits == 8:
        # Only the face's own slot has that colour, so replacing it hides nothing else.
        slots = [i for i, c in enumerate(info["palette"]) if c == face]
        rep.check(name + " face colour in one palette slot", slots == [px[47 * 48]], slots)


def check_icon(rep, folder):
    data = read(os.path.join(folder, "mainicon.ico"))
    images = winfmt.read_ico(data)
    rep.check("icon holds three images", len(images) == 3, len(images))
    wanted = [(32, 4, 16), (32, 8, 256), (48, 8, 256)]
    end = 6 + 16 * len(images)
    for n, (im, (size, bits, colours)) in enumerate(zip(images, wanted)):
        tag = "icon image %d (%dx%d, %d colours)" % (n, size, size, colours)
        rep.check(tag + " directory size", (im["entry_width"], im["entry_height"]) == (size, size))
        rep.check(tag + " directory colour count",
                  im["entry_colours"] == (colours if colours < 256 else 0), im["entry_colours"])
        rep.check(tag + " directory bits", (im["entry_planes"], im["entry_bits"]) == (1, bits))
        rep.check(tag + " header", (im["header_size"], im["width"], im["height"], im["bits"],
                                     im["compression"]) == (40, size, 2 * size, bits, 0),
                  (im["width"], im["height"], im["bits"]))
        rep.check(tag + " palette", len(im["palette"]) == colours, len(im["palette"]))
        xor = ((size * bits + 31) // 32) * 4 * size
        andm = ((size + 31) // 32) * 4 * size
        rep.check(tag + " bytes", im["entry_size"] == 40 + 4 * colours + xor + andm,
                  im["entry_size"])
        rep.check(tag + " follows the previous one", im["entry_offset"] == end)
        end = im["entry_offset"] + im["entry_size"]
        # The AND mask: corners transparent, centre opaque.
        mask_at = im["entry_offset"] + 40 + 4 * colours + xor
        stride = ((size + 31) // 32) * 4

        def transparent(x, y):
            row = mask_at + (size - 1 - y) * stride
            return bool(data[row + x // 8] & (0x80 >> (x % 8)))
        rep.check(tag + " mask: corners clear, centre solid",
                  all(transparent(x, y) for x, y in ((0, 0), (size - 1, 0), (0, size - 1),
                                                     (size - 1, size - 1)))
                  and not transparent(size // 2, size // 2))
    rep.check("icon file length", len(data) == end, len(data))


# The pictures the program carries packed (tools/mkart/pack_picture.py), by resource name.
PACKED_PICTURES = {"BACKGROUND": "background.bmp", "GLYPH_INSTALL": "glyph_install.bmp",
                   "GLYPH_DIRECTX": "glyph_directx.bmp", "GLYPH_EXIT": "glyph_exit.bmp"}


def check_packed_pictures(rep, obj, windres, folder):
    """Each picture is a ZDIB resource: one zlib stream of its committed bitmap without the
    file header, byte for byte."""
    with tempfile.TemporaryDirectory() as scratch:
        res = os.path.join(scratch, "setup.res")
        try:
            subprocess.run([windres, "-i", obj, "-J", "coff", "-O", "res", "-o", res], check=True,
                           capture_output=True)
        except (OSError, subprocess.CalledProcessError) as e:
            rep.check("decompile %s to .res" % obj, False, e)
            return
        resources = {(kind, name): body for kind, name, body in winfmt.read_res(read(res))}
    total = 0
    for name, bmp in sorted(PACKED_PICTURES.items()):
        body = resources.get(("ZDIB", name))
        rep.check("resource %s ZDIB" % name, body is not None)
        if body is None:
            continue
        total += len(body)
        try:
            unpacked = zlib.decompressobj()
            dib = unpacked.decompress(body) + unpacked.flush()
            whole = unpacked.eof and not unpacked.unused_data
        except zlib.error as e:
            rep.check("resource %s is a zlib stream" % name, False, e)
            continue
        rep.check("resource %s is one whole zlib stream" % name, whole)
        rep.check("resource %s unpacks to %s" % (name, bmp),
                  dib == read(os.path.join(folder, bmp))[pack_picture.FILE_HEADER:])
    # What the packing is for: the pictures take well under half of what they would unpacked.
    plain = sum(len(read(os.path.join(folder, b))) for b in PACKED_PICTURES.values())
    rep.check("packed pictures under 45 %% of the bitmaps (%d of %d bytes)" % (total, plain),
              total < 0.45 * plain)


def check_rc_object(rep, obj, windres, version, folder):
    try:
        text = subprocess.run([windres, "-i", obj, "-J", "coff", "-O", "rc"], check=True,
                              capture_output=True, text=True, errors="replace").stdout
    except (OSError, subprocess.CalledProcessError) as e:
        rep.check("decompile " + obj, False, e)
        return
    # windres writes each resource as: NAME TYPE /* RT_xxx */, names quoted.
    found = set(re.findall(r'^"?(\w+)"? \d+ /\* (RT_\w+) \*/', text, re.M))
    for name, kind in (("MAINICON", "RT_GROUP_ICON"), ("1", "RT_MANIFEST")):
        rep.check("resource %s %s" % (name, kind), (name, kind) in found)
    rep.check("no unpacked bitmap", not any(kind == "RT_BITMAP" for _, kind in found))
    check_packed_pictures(rep, obj, windres, folder)
    icons = sum(1 for _, kind in found if kind == "RT_ICON")
    rep.check("three icon images", icons == 3, icons)
    manifest = text.replace('""', '"')
    for needle in ('name="Microsoft.Windows.Common-Controls" version="6.0.0.0"',
                   'level="highestAvailable"', ">true</dpiAware>", "<supportedOS Id="):
        rep.check("manifest holds " + needle, needle in manifest)
    rep.check("manifest asks for per-monitor DPI awareness v2, then v1",
              ">PerMonitorV2, PerMonitor</dpiAwareness>" in manifest)
    for key, value in (("FileDescription", "Brassmoor Setup"), ("ProductName", "Brassmoor"),
                       ("CompanyName", "Quillfield Systems"), ("OriginalFilename", "setup.exe")):
        rep.check("version string %s" % key, '"%s", "%s"' % (key, value) in text)
    parts = (version.split(".") + ["0"] * 4)[:4]
    rep.check("file version " + version, "FILEVERSION " + ", ".join(parts) in text)
    rep.check("version text " + version, '"FileVersion", "%s"' % ".".join(parts) in text)


def check_regenerates(rep, folder):
    import mkart
    with tempfile.TemporaryDirectory() as scratch:
        mkart.main(["mkart", scratch])
        for name in sorted(os.listdir(scratch)):
            rep.check(name + " is what the generator draws",
                      filecmp.cmp(os.path.join(scratch, name), os.path.join(folder, name),
                                  shallow=False))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--dir", default=os.path.normpath(os.path.join(HERE, "..", "..", "resources")))
    ap.add_argument("--rc-object")
    ap.add_argument("--windres", default="x86_64-w64-mingw32-windres")
    ap.add_argument("--version", default="1.0.0", help="the project's version, for --rc-object")
    ap.add_argument("--regenerate", action="store_true")
    args = ap.parse_args()
    rep = Report()
    if args.regenerate:
        check_regenerates(rep, args.dir)
    else:
        check_background(rep, args.dir)
        check_glyph(rep, args.dir, "glyph_install.bmp", 24)
        check_glyph(rep, args.dir, "glyph_directx.bmp", 8)
        check_glyph(rep, args.dir, "glyph_exit.bmp", 8)
        check_icon(rep, args.dir)
        if args.rc_object:
            check_rc_object(rep, args.rc_object, args.windres, args.version, args.dir)
    print("%d passed, %d failed" % (rep.passed, rep.failed))
    return 1 if rep.failed else 0


if __name__ == "__main__":
    sys.exit(main())
