"""The three 48x48 button glyphs of the main menu.

Each is drawn on button-face grey, (192, 192, 192), which also fills the bottom-left pixel:
a bitmap button takes that pixel's colour as the transparent one, so the glyph sits cleanly
on whatever face colour the system uses. No pixel of the drawing itself has that exact colour.
"""
import math

import quantize
import raster as R

SIZE = 48
FACE = (192, 192, 192)
INK = (36, 30, 30)


def _layer():
    return R.Layer(SIZE, SIZE)


def _arrow_down(cx, top, bottom, shaft, head, head_len):
    return R.polygon([(cx - shaft, top), (cx + shaft, top), (cx + shaft, bottom - head_len),
                      (cx + head, bottom - head_len), (cx, bottom), (cx - head, bottom - head_len),
                      (cx - shaft, bottom - head_len)])


def _arrow_right(cy, left, right, shaft, head, head_len):
    return R.polygon([(left, cy - shaft), (right - head_len, cy - shaft),
                      (right - head_len, cy - head), (right, cy), (right - head_len, cy + head),
                      (right - head_len, cy + shaft), (left, cy + shaft)])


def _green(x, y, d, x0, x1):
    t = R.clamp((x + 0.5 - x0) / (x1 - x0))
    return R.ramp([(0.0, (150, 230, 120)), (0.5, (60, 176, 60)), (1.0, (24, 110, 36))], t)


def _outlined(L, shape, fill, width=1.0, ink=INK):
    box = (0, 0, SIZE, SIZE)
    field = L.field(shape, box)
    L.paint(None, box, ink, field={k: d - width for k, d in field.items()})
    L.paint(None, box, fill, field=field)


def draw_install():
    """A game disc going into a packing crate, with a green arrow: install."""
    L = _layer()
    # The disc, behind the crate.
    cx, cy, r = 18.5, 16.5, 14.5

    def disc_colour(x, y, d):
        a = math.atan2(y + 0.5 - cy, x + 0.5 - cx)
        rr = math.hypot(x + 0.5 - cx, y + 0.5 - cy) / r
        silver = R.mix((236, 238, 244), (150, 156, 170), 0.5 + 0.5 * math.sin(2 * a + 0.8))
        hue = (a / (2 * math.pi) * 2 + rr * 0.6) % 1.0
        rainbow = R.ramp([(0.0, (255, 150, 170)), (0.2, (255, 230, 140)), (0.4, (150, 240, 170)),
                          (0.6, (140, 200, 255)), (0.8, (200, 150, 255)), (1.0, (255, 150, 170))],
                         hue)
        col = R.mix(silver, rainbow, 0.28 * R.smoothstep(0.35, 0.6, rr))
        if rr < 0.42:
            col = R.mix(col, (250, 250, 252), 0.5)  # the clear inner ring
        return col
    disc = R.subtract(R.circle(cx, cy, r), R.circle(cx, cy, 3.2))
    _outlined(L, disc, disc_colour)
    L.paint(lambda x, y: abs(math.hypot(x - cx, y - cy) - 6.2) - 0.35, (0, 0, SIZE, SIZE),
            (140, 146, 160))
    # The crate: front, top edge and side in perspective.
    wood = lambda shade: (lambda x, y, d: R.mix((226, 176, 104), (150, 98, 48),
                                                shade + 0.25 * R.fbm(x / 6.0, y / 1.5, 2, 5)))
    front = R.box(3, 28, 35, 46)
    side = R.polygon([(35, 28), (44, 22), (44, 40), (35, 46)])
    top = R.polygon([(3, 28), (12, 22), (44, 22), (35, 28)])
    L.paint(R.grow(R.union(front, side, top), 1.0), (0, 0, SIZE, SIZE), INK)
    L.paint(top, (0, 0, SIZE, SIZE), (70, 44, 26))          # dark inside of the open crate
    # The disc's lower half sits inside the crate: redraw the part above the rim.
    disc_front = R.intersect(disc, R.polygon([(0, 0), (SIZE, 0), (SIZE, 25), (0, 25)]))
    L.paint(disc_front, (0, 0, SIZE, SIZE), disc_colour)
    L.paint(front, (0, 0, SIZE, SIZE), wood(0.15))
    L.paint(side, (0, 0, SIZE, SIZE), wood(0.55))
    for y in (34, 40):  # gaps between the planks
        L.paint(R.box(3, y, 35, y + 0.8), (0, 0, SIZE, SIZE), (110, 70, 36))
    L.paint(R.segment(3.5, 28.5, 34.5, 45.5, 1.1, "butt"), (0, 0, SIZE, SIZE), (176, 122, 62))
    for bx, by in ((4, 29), (31, 29), (4, 42), (31, 42)):  # brass corner plates
        L.paint(R.box(bx, by, bx + 3, by + 3), (0, 0, SIZE, SIZE), (236, 196, 96))
    # The arrow, pointing into the crate.
    arrow = _arrow_down(38.5, 1, 24, 3.0, 7.5, 9)
    _outlined(L, arrow, lambda x, y, d: _green(x, y, d, 31, 46))
    return L


def draw_directx():
    """A monitor with a large X on its screen."""
    L = _layer()
    case = R.box(4, 3, 44, 36, 3.5)

    def plastic(x, y, d):
        t = R.clamp((y + 0.5 - 3) / 33)
        return R.mix((244, 238, 222), (184, 174, 150), t + (0.12 if d > -1.5 and x > 24 else 0))
    _outlined(L, case, plastic)
    neck = R.box(19, 36, 29, 41)
    base = R.box(11, 40, 37, 46, 2.5)
    _outlined(L, R.union(neck, base), lambda x, y, d: R.mix((210, 202, 182), (150, 140, 118),
                                                           R.clamp((y - 36) / 10)))
    screen = R.box(8.5, 7.5, 39.5, 31.5, 2.5)
    L.paint(R.grow(screen, 1.0), (0, 0, SIZE, SIZE), (90, 84, 76))
    L.paint(screen, (0, 0, SIZE, SIZE),
            lambda x, y, d: R.mix((30, 60, 140), (8, 16, 48),
                                  R.clamp(math.hypot(x - 14, y - 10) / 30)))
    # Screen sheen.
    L.paint(R.polygon([(10, 9), (24, 9), (10, 20)]), (0, 0, SIZE, SIZE), (255, 255, 255),
            alpha=0.18)
    strokes = R.union(R.segment(15, 12, 33, 27, 3.0, "round"),
                      R.segment(33, 12, 15, 27, 3.0, "round"))

    def hot(x, y, d):
        t = R.clamp((y + 0.5 - 10) / 19)
        return R.ramp([(0.0, (255, 240, 120)), (0.45, (255, 170, 40)), (1.0, (220, 40, 24))], t)
    _outlined(L, strokes, hot, width=1.0, ink=(60, 10, 10))
    L.paint(R.circle(38.5, 33.6, 1.2), (0, 0, SIZE, SIZE), (40, 200, 60))
    return L


def draw_exit():
    """An open door with daylight behind it and an arrow leading out."""
    L = _layer()
    frame = R.box(4, 2, 30, 46)
    opening = R.box(7, 5, 27, 46)
    _outlined(L, frame, lambda x, y, d: R.mix((150, 96, 52), (96, 58, 30), R.clamp(x / 30)))
    L.paint(opening, (0, 0, SIZE, SIZE),
            lambda x, y, d: R.mix((255, 252, 214), (252, 206, 92), R.clamp((y - 5) / 41)))
    # Sun on the floor through the doorway.
    L.paint(R.polygon([(7, 46), (27, 46), (34, 48), (2, 48)]), (0, 0, SIZE, SIZE),
            (255, 236, 150), alpha=0.7)
    # The door leaf, swung open towards us on its left hinges.
    leaf = R.polygon([(7, 5), (17, 9), (17, 47), (7, 46)])

    def timber(x, y, d):
        t = R.clamp((x + 0.5 - 7) / 10)
        return R.mix((176, 112, 58), (118, 70, 34), t)
    _outlined(L, leaf, timber)
    for y0, y1 in ((12, 24), (29, 42)):
        L.paint(R.polygon([(9, y0), (15, y0 + 2), (15, y1 + 1), (9, y1)]), (0, 0, SIZE, SIZE),
                (96, 56, 26), alpha=0.6)
    L.paint(R.circle(15, 27, 1.5), (0, 0, SIZE, SIZE), (250, 210, 100))
    arrow = _arrow_right(27, 20, 46, 3.0, 7.5, 9)
    _outlined(L, arrow, lambda x, y, d: _green(x, y, d, 20, 46))
    return L


def on_face(layer):
    """The glyph over the button face, as a row-major list of (r, g, b)."""
    out = []
    for i, p in enumerate(layer.px):
        a = layer.alpha[i]
        c = tuple(int(round(R.clamp(FACE[k] + (p[k] - FACE[k]) * a, 0, 255))) for k in range(3))
        if a > 0 and c == FACE:
            c = (193, 192, 192)  # keep drawn pixels off the transparent colour
        out.append(c)
    # The transparent colour's sample: a bitmap button reads it at the bottom-left.
    out[(SIZE - 1) * SIZE] = FACE
    return out


def indexed(pixels):
    """256-colour version: the face colour in slot 0 and used only for the face."""
    drawn = [p for p in pixels if p != FACE]
    pal = quantize.build_palette(drawn, 255, refine_rounds=6)
    palette = [FACE] + pal[:255]
    rest = palette[1:]
    cache = {}
    idx = []
    for p in pixels:
        if p == FACE:
            idx.append(0)
            continue
        j = cache.get(p)
        if j is None:
            j = cache[p] = 1 + quantize.nearest_index(rest, p)
        idx.append(j)
    return idx, palette
