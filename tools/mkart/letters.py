"""The few capitals the art needs, drawn as strokes in a box of cap height 1 (y downwards).

A bold, square-cut face in the manner of cast brass nameplates."""
import raster as R

H = 0.11  # half the stroke width


def _band(shape, width):
    # Cut everything to the cap height so that diagonals and caps end on the lines.
    return R.intersect(shape, R.box(-1.0, 0.0, width + 1.0, 1.0))


def _bowl(x_stem, top, bottom, right):
    """A closed bowl from the stem to `right` (its outer edge) between two centrelines."""
    r = (bottom - top) / 2
    cx = right - H - r
    return [R.segment(x_stem, top, cx, top, H, "butt"),
            R.segment(x_stem, bottom, cx, bottom, H, "butt"),
            R.arc(cx, top + r, r, -90, 180, H)]


def letter_B():
    w = 0.62
    parts = [R.box(0, 0, 2 * H, 1)]
    parts += _bowl(H, H, 0.47, w - 0.04)
    parts += _bowl(H, 0.47, 1 - H, w)
    return R.union(*parts), w


def letter_R():
    w = 0.64
    parts = [R.box(0, 0, 2 * H, 1)]
    parts += _bowl(H, H, 0.53, w - 0.02)
    parts.append(R.segment(0.30, 0.53, w - H, 1.0, H, "square"))
    return _band(R.union(*parts), w), w


def letter_A():
    w = 0.74
    parts = [R.segment(w / 2, -0.06, H * 0.95, 1.02, H, "square"),
             R.segment(w / 2, -0.06, w - H * 0.95, 1.02, H, "square"),
             R.segment(0.2, 0.68, w - 0.2, 0.68, H * 0.9, "butt")]
    return _band(R.union(*parts), w), w


def letter_S():
    w = 0.6
    mid = 0.48
    r1 = (mid - H) / 2
    r2 = (1 - H - mid) / 2
    cx = w / 2
    parts = [R.arc(cx, H + r1, r1, 90, 245, H),
             R.arc(cx, mid + r2, r2, 270, 245, H)]
    return R.union(*parts), w


def letter_M():
    w = 0.86
    s = 2 * H
    outline = [(0, 1), (0, 0), (0.25, 0), (w / 2, 0.50), (w - 0.25, 0), (w, 0), (w, 1),
               (w - s, 1), (w - s, 0.34), (w / 2 + 0.07, 0.80), (w / 2 - 0.07, 0.80), (s, 0.34),
               (s, 1)]
    return R.polygon(outline), w


def letter_O():
    w = 0.74
    ring = R.box(H, H, w - H, 1 - H, radius=0.25)
    return (lambda x, y: abs(ring(x, y)) - H), w


GLYPHS = {"B": letter_B, "R": letter_R, "A": letter_A, "S": letter_S, "M": letter_M,
          "O": letter_O}
SPACING = 0.1


def text_width(text):
    return sum(GLYPHS[c]()[1] for c in text) + SPACING * (len(text) - 1)


def text_shapes(text, left, top, height, spacing=SPACING):
    """Pixel-space shapes of each letter and their boxes: [(shape, (x0, y0, x1, y1))]."""
    out = []
    x = 0.0
    for c in text:
        shape, w = GLYPHS[c]()
        ox = left + x * height

        def scaled(px, py, shape=shape, ox=ox):
            return shape((px - ox) / height, (py - top) / height) * height
        out.append((scaled, (ox, top, ox + w * height, top + height)))
        x += w + spacing
    return out
