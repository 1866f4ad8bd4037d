"""Writers (and small readers for the checks) of Windows BMP and ICO files.

Only the layouts the setup program uses: BITMAPINFOHEADER, BI_RGB, bottom-up rows padded to
four bytes, 4/8 bits with a colour table or 24 bits without one.
"""
import struct

BI_RGB = 0
PELS_PER_METRE = 2835  # 72 dpi, what paint programs write by default


def _row_stride(width, bits):
    return ((width * bits + 31) // 32) * 4


def _pack_rows(width, height, bits, pixel_at):
    """Bottom-up pixel rows. pixel_at(x, y) gives an index (4/8 bits) or a (r, g, b) triple."""
    stride = _row_stride(width, bits)
    out = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray()
        if bits == 24:
            for x in range(width):
                r, g, b = pixel_at(x, y)
                row += bytes((b, g, r))
        elif bits == 8:
            row += bytes(pixel_at(x, y) for x in range(width))
        elif bits == 4:
            for x in range(0, width, 2):
                hi = pixel_at(x, y)
                lo = pixel_at(x + 1, y) if x + 1 < width else 0
                row.append((hi << 4) | lo)
        elif bits == 1:
            for x in range(0, width, 8):
                byte = 0
                for k in range(8):
                    if x + k < width and pixel_at(x + k, y):
                        byte |= 0x80 >> k
                row.append(byte)
        else:
            raise ValueError("unsupported bit depth %d" % bits)
        row += bytes(stride - len(row))
        out += row
    return bytes(out)


def _info_header(width, height, bits, image_size, colours):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, BI_RGB, image_size,
                       PELS_PER_METRE, PELS_PER_METRE, colours, 0)


def _colour_table(palette, entries):
    table = bytearray()
    for i in range(entries):
        r, g, b = palette[i] if i < len(palette) else (0, 0, 0)
        table += bytes((b, g, r, 0))
    return bytes(table)


def bmp_bytes(width, height, bits, pixels, palette=None):
    """pixels: row-major list, indices for 8 bits, (r, g, b) for 24 bits."""
    pixel_at = lambda x, y: pixels[y * width + x]
    data = _pack_rows(width, height, bits, pixel_at)
    entries = 0 if bits == 24 else 1 << bits
    table = _colour_table(palette, entries) if entries else b""
    info = _info_header(width, height, bits, len(data), entries)
    offset = 14 + len(info) + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    return header + info + table + data


def ico_bytes(images):
    """images: list of dicts with width, height, bits (4 or 8), palette, pixels (indices) and
    mask (row-major, true where the icon is transparent)."""
    blobs = []
    for im in images:
        w, h, bits = im["width"], im["height"], im["bits"]
        xor = _pack_rows(w, h, bits, lambda x, y: im["pixels"][y * w + x])
        andm = _pack_rows(w, h, 1, lambda x, y: im["mask"][y * w + x])
        entries = 1 << bits
        # An icon's header counts the XOR and AND bitmaps together in its height.
        info = _info_header(w, h * 2, bits, len(xor) + len(andm), entries)
        blobs.append(info + _colour_table(im["palette"], entries) + xor + andm)
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for im, blob in zip(images, blobs):
        w, h, bits = im["width"], im["height"], im["bits"]
        colour_count = (1 << bits) if bits < 8 else 0
        out += struct.pack("<BBBBHHII", w % 256, h % 256, colour_count, 0, 1, bits, len(blob),
                           offset)
        offset += len(blob)
    for blob in blobs:
        out += blob
    return bytes(out)


# ---- readers, for the checks ------------------------------------------------------------

def read_bmp_info(data):
    """Header fields of a BMP file, and whether the byte counts add up."""
    if data[:2] != b"BM":
        raise ValueError("not a BMP file")
    file_size, _, _, offset = struct.unpack_from("<IHHI", data, 2)
    info = read_dib_header(data, 14)
    info.update(file_size=file_size, pixel_offset=offset, actual_size=len(data))
    return info


def read_dib_header(data, at):
    (size, width, height, planes, bits, compression, image_size, _, _, used,
     important) = struct.unpack_from("<IiiHHIIiiII", data, at)
    entries = used if used else (1 << bits if bits <= 8 else 0)
    palette = []
    for i in range(entries):
        b, g, r, _ = data[at + size + 4 * i: at + size + 4 * i + 4]
        palette.append((r, g, b))
    return dict(header_size=size, width=width, height=height, planes=planes, bits=bits,
                compression=compression, image_size=image_size, colours_used=used,
                colours_important=important, palette=palette,
                stride=_row_stride(width, bits))


def read_ico(data):
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    if reserved != 0 or kind != 1:
        raise ValueError("not an icon file")
    images = []
    for i in range(count):
        w, h, colours, _, planes, bits, size, offset = struct.unpack_from(
            "<BBBBHHII", data, 6 + 16 * i)
        dib = read_dib_header(data, offset)
        dib.update(entry_width=w or 256, entry_height=h or 256, entry_colours=colours,
                   entry_planes=planes, entry_bits=bits, entry_size=size, entry_offset=offset)
        images.append(dib)
    return images


def read_res(data):
    """The resources of a .res file (windres -O res) as (type, name, bytes); a type or name is an
    int (an ordinal) or a str."""
    def ident(at):
        if struct.unpack_from("<H", data, at)[0] == 0xFFFF:
            return struct.unpack_from("<H", data, at + 2)[0], at + 4
        end = at
        while struct.unpack_from("<H", data, end)[0] != 0:
            end += 2
        return data[at:end].decode("utf-16-le"), end + 2

    out = []
    at = 0
    while at + 8 <= len(data):
        data_size, header_size = struct.unpack_from("<II", data, at)
        kind, after = ident(at + 8)
        name, _ = ident(after)
        body = at + header_size
        if data_size or kind != 0:  # the first entry of a .res file is an empty marker
            out.append((kind, name, data[body:body + data_size]))
        at = body + ((data_size + 3) & ~3)
    return out
