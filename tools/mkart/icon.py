"""The program's icon: a brass gear bearing a "B", at 32x32 in 16 and 256 colours and at
48x48 in 256 colours, each with its transparency mask."""
import gear as G
import letters
import quantize
import raster as R

INK = (40, 24, 10)


def draw(size):
    L = R.Layer(size, size)
    c = size / 2.0
    tip = c - 0.6
    g = G.Gear(c, c, tip, 10, root=tip * 0.8, spokes=0, axle=0)
    g.phase = 0.25  # a tooth straight up
    G.paint_brass(L, g, g.bbox(), c, c, bevel=size / 14.0, outline=max(1.0, size / 32.0),
                  outline_colour=INK)
    # A sunk face for the letter.
    face = R.circle(c, c, tip * 0.6)
    L.paint(R.grow(face, 0.8), (0, 0, size, size), (120, 76, 28))
    L.paint(face, (0, 0, size, size),
            lambda x, y, d: R.ramp(G.BRASS, R.clamp(0.75 - 0.5 * (y + 0.5 - c) / tip)))
    height = size * 0.46
    shape, width = letters.letter_B()
    left = c - width * height / 2 + size * 0.01
    top = c - height / 2
    b = lambda x, y: shape((x - left) / height, (y - top) / height) * height
    L.paint(b, (0, 0, size, size), INK)
    return L


def _mask(L):
    return [a < 0.5 for a in L.alpha]


def _colours(L):
    return [tuple(int(round(R.clamp(v, 0, 255))) for v in p) for p in L.px]


def image_16(size):
    """Brass in the sixteen standard colours: olive and yellow for the metal, checked where
    it is between the two, white for the shine, black for ink."""
    L = draw(size)
    mask = _mask(L)
    black, olive, yellow, white = 0, 3, 11, 15
    pixels = []
    for i, (r, g, b) in enumerate(_colours(L)):
        if mask[i]:
            pixels.append(0)
            continue
        lum = 0.3 * r + 0.59 * g + 0.11 * b
        x, y = i % size, i // size
        if lum < 80:
            pixels.append(black)
        elif lum < 168:
            pixels.append(olive)
        elif lum < 180:
            pixels.append(olive if (x + y) % 2 else yellow)
        elif lum < 228:
            pixels.append(yellow)
        else:
            pixels.append(white)
    return dict(width=size, height=size, bits=4, palette=quantize.VGA16, pixels=pixels,
                mask=mask)


def image_256(size):
    L = draw(size)
    mask = _mask(L)
    colours = _colours(L)
    drawn = [c for c, m in zip(colours, mask) if not m]
    palette = [(0, 0, 0)] + quantize.build_palette(drawn, 255, refine_rounds=6)
    pixels = [0 if m else quantize.nearest_index(palette, c) for c, m in zip(colours, mask)]
    return dict(width=size, height=size, bits=8, palette=palette, pixels=pixels, mask=mask)


def images():
    return [image_16(32), image_256(32), image_256(48)]
