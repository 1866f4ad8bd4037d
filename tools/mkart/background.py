"""The main menu's backdrop: Brassmoor harbour at sunset, with brass gears and the title.

The menu's labels and picture buttons sit in the top-left quarter, so that part is kept to
pale sky; everything with detail lies right of x 430 or below y 215. The window shows only
the top-left 603x479 pixels, so nothing that matters lies beyond them.
"""
import math

import gear as G
import letters
import raster as R

W, H = 640, 480
SHOWN_W = 603          # what the window shows of the picture
QUAY = 372             # the quay's edge: water below
WATERLINE = 394        # where the steamer's hull meets the water
SUN = (462, 334, 36)

SKY = [(0.0, (251, 245, 224)), (0.38, (249, 236, 205)), (0.62, (245, 214, 166)),
       (0.78, (240, 186, 124)), (1.0, (226, 150, 98))]


def sky_colour(x, y):
    t = y / QUAY
    c = R.ramp(SKY, t)
    # Glow of the low sun.
    d2 = ((x - SUN[0]) ** 2 + ((y - SUN[1]) * 1.6) ** 2) / (170.0 ** 2)
    c = R.mix(c, (255, 232, 172), 0.75 * math.exp(-d2))
    # Parchment: a faint mottle, and a gentle darkening away from the top-left corner.
    m = 1.0 + 0.035 * (R.fbm(x / 55.0, y / 38.0, 3, seed=3) - 0.5)
    dist = math.hypot(x - 150, (y - 110) * 1.2)
    m *= 1.0 - 0.10 * R.smoothstep(330, 640, dist)
    return tuple(v * m for v in c)


def paint_sky(c):
    c.fill(sky_colour)
    sx, sy, sr = SUN
    c.glow(sx, sy, sr * 1.6, (255, 246, 214), 0.35)
    c.paint(R.circle(sx, sy, sr), (sx - sr - 2, sy - sr - 2, sx + sr + 2, sy + sr + 2),
            (255, 246, 218), alpha=0.92, soft=1.5)
    # Long thin evening clouds, lit from below.
    clouds = [(520, 262, 110, 5.0, 0.55), (395, 286, 80, 3.5, 0.5), (560, 300, 70, 3.0, 0.5),
              (470, 236, 60, 3.0, 0.4), (330, 252, 55, 2.6, 0.35), (600, 218, 70, 3.4, 0.35)]
    for cx, cy, rx, ry, a in clouds:
        shape = R.ellipse(cx, cy, rx, ry)
        c.paint(shape, (cx - rx - 3, cy - ry - 6, cx + rx + 3, cy + ry + 6),
                lambda x, y, d, cy=cy: R.mix((222, 160, 118), (255, 222, 170),
                                             R.clamp((y - cy) / 4 + 0.5)),
                alpha=a, soft=2.5)


# ---- the town, as height fields (top edge of the silhouette per sub-column) --------------

SUB = 4  # samples per pixel column


class Skyline:
    def __init__(self):
        self.tops = [float(QUAY)] * (W * SUB)

    def add(self, x0, x1, top):
        """A solid from x0 to x1 (top: a number or a function of x) down to the ground."""
        for s in range(max(0, int(x0 * SUB)), min(W * SUB, int(math.ceil(x1 * SUB)))):
            x = (s + 0.5) / SUB
            if x0 <= x < x1:
                t = top(x) if callable(top) else top
                if t < self.tops[s]:
                    self.tops[s] = t

    def coverage(self, x, y):
        total = 0.0
        for s in range(x * SUB, x * SUB + SUB):
            total += R.clamp(y + 1 - self.tops[s])
        return total / SUB

    def paint(self, c, colour_at, y_from=150):
        for y in range(y_from, QUAY + 1):
            for x in range(W):
                cov = self.coverage(x, y)
                if cov > 0:
                    c.blend(x, y, colour_at(x, y), cov)


def gable(x0, x1, eave, ridge):
    mid = (x0 + x1) / 2
    return lambda x: ridge + (eave - ridge) * abs(x - mid) / ((x1 - x0) / 2)


def sawtooth(x0, tooth, low, high):
    return lambda x: high + (low - high) * (((x - x0) % tooth) / tooth)


def dome(cx, base, r):
    return lambda x: base - math.sqrt(max(0.0, r * r - (x - cx) ** 2))


def far_town():
    s = Skyline()
    x, i = 0.0, 0
    while x < W:
        w = 12 + 26 * R.hash2(i, 1, 7)
        top = 322 + 22 * R.hash2(i, 2, 7)
        if R.hash2(i, 3, 7) < 0.35:
            s.add(x, x + w, gable(x, x + w, top, top - 8))
        else:
            s.add(x, x + w, top)
        if R.hash2(i, 4, 7) < 0.3:
            cx = x + w * 0.5
            s.add(cx - 2, cx + 2, top - 26 - 16 * R.hash2(i, 5, 7))
        x += w
        i += 1
    return s


# Chimney tops (x, y) of the near town: the smoke starts there.
CHIMNEYS = [(64.5, 252), (289, 266), (300, 280), (388, 236), (131, 304)]


def near_town():
    s = Skyline()
    s.add(0, 58, gable(0, 58, 322, 304))
    s.add(58, 71, 252)                                    # the works' tall stack
    s.add(56, 73, 346)                                    # its plinth
    s.add(71, 150, sawtooth(71, 16, 322, 308))            # weaving shed
    s.add(128, 134, 304)
    s.add(150, 186, 300)
    s.add(186, 216, 258)                                  # clock tower
    s.add(188, 214, gable(188, 214, 258, 232))
    s.add(200, 202, 214)                                  # its spire
    s.add(216, 238, gable(216, 238, 318, 306))
    s.add(238, 262, 312)
    s.add(262, 282, gable(262, 282, 322, 312))
    s.add(285, 293, 266)
    s.add(296, 304, 280)
    s.add(282, 384, 298)                                  # the mill
    s.add(330, 346, 290)                                  # its water tank
    s.add(383, 393, lambda x: 236 + abs(x - 388) * 0.6)
    s.add(393, 442, 318)                                  # the exchange, with its dome
    s.add(395, 440, dome(417.5, 318, 23))
    s.add(415, 420, 286)
    s.add(442, 490, gable(442, 490, 340, 330))           # low warehouses by the water
    s.add(490, 530, 336)
    s.add(530, 640, gable(530, 640, 348, 340))
    return s


# Lit windows: (x0, x1, y0, y1) of a wall, column and row pitch.
WINDOW_WALLS = [(4, 54, 326, 366, 7, 9), (74, 148, 326, 366, 6, 10), (152, 184, 306, 366, 6, 9),
                (190, 212, 276, 366, 7, 10), (218, 280, 322, 366, 6, 9),
                (286, 382, 304, 366, 6, 8), (396, 440, 324, 366, 7, 9),
                (494, 528, 342, 366, 8, 8)]


def paint_town(c):
    far = far_town()
    far.paint(c, lambda x, y: R.mix(sky_colour(x, y), (176, 112, 104), 0.55))
    for i in range(14):
        x = 15 + i * 46 + 20 * R.hash2(i, 9, 2)
        smoke(c, x, 300 + 10 * R.hash2(i, 8, 2), 0.3, scale=0.6, seed=i)
    near = near_town()
    near.paint(c, lambda x, y: R.mix((98, 60, 56), (58, 36, 38), R.clamp((y - 240) / 130)))
    # Clock face.
    c.paint(R.circle(201, 268, 7), (192, 259, 210, 277), (238, 222, 186))
    c.paint(R.segment(201, 268, 201, 263, 0.8), (196, 260, 206, 272), (60, 40, 36))
    c.paint(R.segment(201, 268, 205, 269, 0.8), (196, 262, 208, 274), (60, 40, 36))
    for n, (x0, x1, y0, y1, px, py) in enumerate(WINDOW_WALLS):
        for row, y in enumerate(range(y0, y1 - 4, py)):
            for col, x in enumerate(range(x0 + 1, x1 - 2, px)):
                if R.hash2(col + 31 * n, row, 11) < 0.38 and near.coverage(x, y - 2) > 0.99:
                    warm = R.mix((255, 214, 128), (255, 178, 92), R.hash2(col, row + 7 * n, 5))
                    c.paint(R.box(x, y, x + 2, y + 3), (x - 1, y - 1, x + 3, y + 4), warm)
    for x, y in CHIMNEYS:
        smoke(c, x, y, 1.0, seed=int(x))
    # Harbour cranes against the sky.
    crane(c, 548, 346, 268, 1)
    crane(c, 606, 348, 284, -1)
    # The quay's stone edge and its bollards.
    c.paint(R.box(0, QUAY - 3, W, QUAY + 3), (0, QUAY - 4, W, QUAY + 4), (52, 34, 32))
    c.paint(R.box(0, QUAY - 4, W, QUAY - 3), (0, QUAY - 5, W, QUAY - 2), (150, 98, 70))
    for bx in (30, 118, 228, 470, 520, 580):
        c.paint(R.box(bx, QUAY - 9, bx + 5, QUAY - 3, 1.5), (bx - 1, QUAY - 10, bx + 6, QUAY),
                (40, 26, 26))


def crane(c, x, base, top, direction):
    dark = (66, 42, 40)
    parts = [R.segment(x - 5, base, x - 2, top, 1.1), R.segment(x + 5, base, x + 2, top, 1.1)]
    for k in range(6):
        ya = base - (base - top) * k / 6
        yb = base - (base - top) * (k + 1) / 6
        parts.append(R.segment(x - 4, ya, x + 4, yb, 0.5))
    tip = x + direction * 62
    parts += [R.segment(x - direction * 24, top + 1, tip, top + 8, 1.1), R.segment(x, top - 10, tip, top + 8, 0.5),
              R.segment(x, top - 10, x, top, 0.9), R.segment(x, top - 10, x - direction * 18,
                                                             top + 2, 0.5),
              R.box(x - direction * 22 - 5, top, x - direction * 22 + 3, top + 9),
              R.segment(tip - direction * 4, top + 7, tip - direction * 4, top + 38, 0.4),
              R.box(tip - direction * 4 - 3, top + 38, tip - direction * 4 + 3, top + 44)]
    shape = R.union(*parts)
    c.paint(shape, (min(x, tip) - 30, top - 14, max(x, tip) + 30, base + 2), dark)


def smoke(c, x, y, strength, scale=1.0, seed=0):
    """A plume drifting up and to the right, thinning as it rises."""
    for k in range(11):
        t = k / 10
        wob = 6 * math.sin(k * 1.3 + seed) * scale
        px = x + (t * 70 + t * t * 40) * scale + wob * t
        py = y - (10 + t * 70) * scale
        r = (4 + t * 18) * scale
        colour = R.mix((120, 96, 96), (214, 190, 176), t)
        c.glow(px, py, r, colour, 0.30 * strength * (1 - t * 0.7))


# ---- water ------------------------------------------------------------------------------

def paint_water(c):
    """Below the quay: the town mirrored, broken by ripples, over a darkening harbour."""
    src = [p[:] for p in c.px]
    for y in range(QUAY + 4, H):
        depth = (y - QUAY) / (H - QUAY)
        for x in range(W):
            ripple = R.fbm(x / 34.0, y / 1.8, 2, seed=21) - 0.5
            sx = int(min(W - 1, max(0, x + ripple * 10 * (0.4 + depth))))
            sy = int(2 * QUAY - y + ripple * 4)
            sy = min(QUAY - 5, max(0, sy))
            m = src[sy * W + sx]
            base = R.mix((106, 76, 70), (40, 38, 52), depth ** 0.8)
            col = R.mix(m, base, 0.38 + 0.42 * depth)
            # Glints: stretched noise, brightest under the sun.
            g = R.fbm(x / 48.0 + y * 0.37, y / 2.6, 2, seed=33)
            sun = math.exp(-((x - SUN[0]) / (32 + 70 * depth)) ** 2)
            if g > 0.6:
                col = R.mix(col, (255, 226, 168), min(1.0, (g - 0.6) * 4) * (0.25 + 0.6 * sun))
            elif g < 0.36:
                col = R.mix(col, (30, 26, 36), (0.36 - g) * 1.2)
            c.px[y * W + x] = list(col)


# ---- the steamer ------------------------------------------------------------------------

def steamer():
    L = R.Layer(W, H)
    hull = R.polygon([(262, 356), (436, 356), (452, 350), (444, 370), (430, WATERLINE),
                      (282, WATERLINE), (266, 378), (258, 362)])
    L.paint(hull, (250, 345, 460, WATERLINE + 2),
            lambda x, y, d: R.mix((52, 38, 40), (28, 22, 28), R.clamp((y - 356) / 36)))
    L.paint(R.intersect(hull, R.box(200, WATERLINE - 6, 500, WATERLINE + 2)),
            (250, WATERLINE - 8, 460, WATERLINE + 2), (150, 48, 36))
    L.paint(R.intersect(hull, R.box(200, 356, 500, 359)), (250, 348, 460, 362), (226, 208, 176))
    for px in range(292, 424, 11):
        L.paint(R.circle(px, 366, 1.4), (px - 3, 363, px + 3, 370), (236, 196, 120))
    # Deck house, wheelhouse, funnels, masts and rigging.
    house = R.box(300, 338, 400, 356, 1)
    L.paint(house, (298, 336, 402, 357),
            lambda x, y, d: R.mix((236, 222, 192), (190, 170, 140), R.clamp((y - 338) / 18)))
    for px in range(306, 396, 8):
        L.paint(R.box(px, 343, px + 4, 348), (px - 1, 342, px + 5, 349), (84, 70, 72))
    L.paint(R.box(378, 326, 398, 338, 1), (376, 324, 400, 339), (220, 204, 172))
    L.paint(R.box(382, 329, 396, 333), (380, 328, 398, 334), (70, 62, 70))
    for fx in (322, 350):
        body = R.polygon([(fx - 7, 338), (fx + 7, 338), (fx + 9, 296), (fx - 5, 296)])
        L.paint(body, (fx - 9, 294, fx + 11, 339),
                lambda x, y, d, fx=fx: R.mix((200, 78, 44), (120, 40, 28),
                                             R.clamp((x - fx + 7) / 16)))
        L.paint(R.box(fx - 6, 294, fx + 10, 302), (fx - 8, 292, fx + 12, 303), (34, 26, 28))
        L.paint(R.box(fx - 7, 318, fx + 9, 321), (fx - 8, 316, fx + 10, 322), (226, 184, 92))
    dark = (46, 32, 34)
    rig = R.union(R.segment(288, 356, 288, 286, 1.1), R.segment(420, 350, 420, 284, 1.1),
                  R.segment(288, 290, 420, 288, 0.45), R.segment(288, 290, 262, 356, 0.45),
                  R.segment(420, 288, 452, 350, 0.45), R.segment(282, 304, 296, 304, 0.7),
                  R.segment(413, 300, 427, 300, 0.7))
    L.paint(rig, (255, 280, 456, 358), dark)
    # Flags at the mastheads.
    L.paint(R.polygon([(288, 286), (300, 289), (288, 292)]), (286, 284, 302, 294), (170, 40, 36))
    L.paint(R.polygon([(420, 284), (432, 287), (420, 290)]), (418, 282, 434, 292), (40, 60, 130))
    return L


def paint_steamer(c):
    L = steamer()

    def mirror(x, y):
        if y < WATERLINE or y >= H:
            return None
        wob = math.sin(y * 0.9 + x * 0.05) * 1.5 * (y - WATERLINE) / 40
        sy = 2 * WATERLINE - y - 1
        return (int(x + wob), sy), lambda col: R.mix(col, (36, 30, 42), 0.55)
    L.compose_onto(c, mirror, alpha=0.55)
    L.compose_onto(c)
    for fx in (322, 350):
        smoke(c, fx + 2, 292, 1.3, scale=1.15, seed=fx)


# ---- sky traffic ------------------------------------------------------------------------

def paint_airship(c):
    cx, cy, rx, ry = 527, 150, 70, 21
    env = R.ellipse(cx, cy, rx, ry)
    fins = R.union(R.polygon([(cx - rx + 8, cy - 4), (cx - rx - 14, cy - 24),
                              (cx - rx - 20, cy - 22), (cx - rx - 6, cy - 2)]),
                   R.polygon([(cx - rx + 8, cy + 4), (cx - rx - 14, cy + 24),
                              (cx - rx - 20, cy + 22), (cx - rx - 6, cy + 2)]))
    outline = (70, 44, 34)
    bb = (cx - rx - 26, cy - ry - 30, cx + rx + 4, cy + ry + 30)
    c.paint(R.grow(fins, 1.0), bb, outline)
    c.paint(fins, bb, (150, 92, 56))
    gondola = R.box(cx - 18, cy + ry + 6, cx + 16, cy + ry + 15, 3)
    cables = R.union(R.segment(cx - 14, cy + ry - 2, cx - 12, cy + ry + 7, 0.5),
                     R.segment(cx + 12, cy + ry - 2, cx + 10, cy + ry + 7, 0.5),
                     R.segment(cx - 18, cy + ry + 10, cx - 26, cy + ry + 10, 0.6),
                     R.box(cx - 28, cy + ry + 5, cx - 26, cy + ry + 15))
    c.paint(cables, bb, outline)
    c.paint(R.grow(gondola, 1.0), bb, outline)
    c.paint(gondola, bb, lambda x, y, d: R.mix((200, 150, 70), (120, 74, 34),
                                               R.clamp((y - cy - ry - 6) / 9)))
    for wx in range(cx - 13, cx + 12, 6):
        c.paint(R.box(wx, cy + ry + 8, wx + 3, cy + ry + 11), bb, (255, 222, 150))
    c.paint(R.grow(env, 1.2), bb, outline)

    def skin(x, y, d):
        ny = (y + 0.5 - cy) / ry
        nx = (x + 0.5 - cx) / rx
        s = 0.62 - 0.42 * ny - 0.18 * nx
        col = R.ramp([(0.0, (112, 70, 46)), (0.45, (186, 128, 78)), (0.8, (232, 196, 140)),
                      (1.0, (250, 228, 184))], R.clamp(s))
        # Gores: the envelope's panels, seamed lengthwise and ringed.
        seam = min(abs(ny - k) for k in (-0.55, 0.0, 0.55))
        ring = abs(((x - cx) / 14.0) % 1.0 - 0.5)
        if seam < 0.05 or ring > 0.46:
            col = R.mix(col, (96, 60, 40), 0.35)
        return col
    c.paint(env, bb, skin)
    # A brass nose cap.
    c.paint(R.circle(cx + rx - 3, cy, 4), bb, (230, 186, 90))


def paint_gulls(c):
    dark = (84, 56, 52)
    for gx, gy, s in [(300, 232, 5), (318, 244, 4), (268, 252, 3.5), (444, 214, 3), (356, 262, 3)]:
        wings = R.union(R.arc(gx - s, gy + s * 0.6, s, 200, 110, 0.55),
                        R.arc(gx + s, gy + s * 0.6, s, 230, 110, 0.55))
        c.paint(wings, (gx - 2 * s - 2, gy - s - 2, gx + 2 * s + 2, gy + s + 2), dark)


# ---- foreground: gears and the title ----------------------------------------------------

def paint_gears(c):
    angle = math.radians(-24)
    big = G.Gear(34, 470, 104, 18, spokes=6)
    big.phase = 0.5 - angle * big.teeth / G.TAU
    teeth_small = 10
    small_pitch = big.pitch() * teeth_small / big.teeth
    dist = big.pitch() + small_pitch + 1.0
    depth = big.tip - big.root
    small = G.Gear(34 + dist * math.cos(angle), 470 + dist * math.sin(angle),
                   small_pitch + depth / 2, teeth_small, root=small_pitch - depth / 2,
                   spokes=4)
    small.phase = G.Gear.meshing_phase(teeth_small, angle + math.pi)
    for g in (small, big):
        shadow = R.translate(g, 5, 5)
        c.paint(shadow, g.bbox(12), (24, 16, 20), alpha=0.45, soft=4.0)
    for g in (small, big):
        G.paint_brass(c, g, g.bbox(), g.cx, g.cy)


TITLE = "BRASSMOOR"
TITLE_HEIGHT = 46
TITLE_RIGHT = 590
TITLE_TOP = 404

TITLE_BRASS = [(0.0, (255, 244, 188)), (0.42, (236, 186, 84)), (0.5, (188, 124, 40)),
               (0.56, (160, 100, 30)), (1.0, (232, 178, 80))]


def paint_title(c):
    width = letters.text_width(TITLE) * TITLE_HEIGHT
    left = TITLE_RIGHT - width
    glyphs = letters.text_shapes(TITLE, left, TITLE_TOP, TITLE_HEIGHT)

    def shape(x, y):
        return min(s(x, y) for s, _ in glyphs)
    bbox = (left - 10, TITLE_TOP - 10, TITLE_RIGHT + 10, TITLE_TOP + TITLE_HEIGHT + 10)
    field = {}
    for s, (x0, y0, x1, y1) in glyphs:
        for k, d in c.field(s, (x0 - 8, y0 - 8, x1 + 8, y1 + 8)).items():
            if d < field.get(k, 1e9):
                field[k] = d
    # A soft dark shadow so the brass stands off the water.
    shadow = {(x, y): field.get((x - 3, y - 3), 8.0) for (x, y) in field}
    c.paint(None, bbox, (14, 10, 18), alpha=0.7, soft=4.0,
            field={k: d - 2.0 for k, d in shadow.items()})
    c.paint(None, bbox, (40, 22, 10), field={k: d - 2.2 for k, d in field.items()})

    def brass(x, y, d):
        t = (y + 0.5 - TITLE_TOP) / TITLE_HEIGHT
        col = R.ramp(TITLE_BRASS, R.clamp(t))
        if d > -3.0:
            gx = field.get((x + 1, y), d) - field.get((x - 1, y), d)
            gy = field.get((x, y + 1), d) - field.get((x, y - 1), d)
            n = math.hypot(gx, gy)
            if n > 0:
                lit = (gx * -0.6 + gy * -0.8) / n
                k = 1 - (-d) / 3.0
                col = R.mix(col, (255, 250, 220) if lit > 0 else (96, 56, 18), abs(lit) * k * 0.6)
        return col
    c.paint(None, bbox, brass, field=field)
    # An underline of brass with rivets.
    y = TITLE_TOP + TITLE_HEIGHT + 9
    bar = R.box(left + 6, y, TITLE_RIGHT - 6, y + 4, 2)
    c.paint(R.grow(bar, 1.2), (left, y - 3, TITLE_RIGHT, y + 7), (40, 22, 10))
    c.paint(bar, (left, y - 3, TITLE_RIGHT, y + 7),
            lambda x, yy, d: R.ramp(TITLE_BRASS, R.clamp((yy - y) / 5 + 0.1)))
    return shape


def paint_frame(c):
    """A soft vignette towards the bottom and right, to hold the picture together; the
    corner under the menu stays as it is."""
    for y in range(H):
        for x in range(W):
            d = math.hypot((x - 170) / 560.0, (y - 120) / 420.0)
            e = 0.32 * R.smoothstep(0.55, 1.15, d)
            if e > 0:
                c.blend(x, y, (30, 18, 20), e)


def paint_chart(c):
    """A faint compass rose in the upper right, as on the colony's sea charts."""
    cx, cy = 560, 62
    ink = (150, 112, 74)
    bb = (cx - 60, cy - 60, cx + 60, cy + 60)
    c.paint(lambda x, y: abs(math.hypot(x - cx, y - cy) - 44) - 0.6, bb, ink, alpha=0.35)
    c.paint(lambda x, y: abs(math.hypot(x - cx, y - cy) - 40) - 0.4, bb, ink, alpha=0.3)
    for k in range(32):
        a = k * math.pi / 16
        c.paint(R.segment(cx + 40 * math.cos(a), cy + 40 * math.sin(a),
                          cx + 44 * math.cos(a), cy + 44 * math.sin(a), 0.4), bb, ink, alpha=0.3)
    for k in range(8):
        a = k * math.pi / 4 - math.pi / 2
        length = 52 if k % 2 == 0 else 30
        tip = (cx + length * math.cos(a), cy + length * math.sin(a))
        side = 7 if k % 2 == 0 else 5
        left = (cx + side * math.cos(a - math.pi / 2), cy + side * math.sin(a - math.pi / 2))
        right = (cx + side * math.cos(a + math.pi / 2), cy + side * math.sin(a + math.pi / 2))
        c.paint(R.polygon([(cx, cy), left, tip]), bb, ink, alpha=0.32)
        c.paint(R.polygon([(cx, cy), tip, right]), bb, ink, alpha=0.16)
    # Rhumb lines, fading out long before the menu's corner.
    for k in range(16):
        a = k * math.pi / 8 + math.pi / 16
        x1, y1 = cx + 300 * math.cos(a), cy + 300 * math.sin(a)
        line = R.segment(cx + 46 * math.cos(a), cy + 46 * math.sin(a), x1, y1, 0.35)
        box = (min(cx, x1) - 2, min(cy, y1) - 2, max(cx, x1) + 2, max(cy, y1) + 2)
        for (x, y), d in c.field(line, box).items():
            fade = 0.16 * (1 - R.smoothstep(60, 300, math.hypot(x - cx, y - cy)))
            if y < 215:
                fade *= R.smoothstep(430, 520, x)
            cov = R.clamp(0.5 - d) * fade
            if cov > 0:
                c.blend(x, y, ink, cov)


def paint_sunbeams(c):
    """Wide, faint rays from the low sun."""
    sx, sy = SUN[0], SUN[1]
    for y in range(0, QUAY):
        for x in range(200, W):
            a = math.atan2(y - sy, x - sx)
            ray = 0.5 + 0.5 * math.cos(a * 18 + 0.7)
            fall = math.exp(-math.hypot(x - sx, y - sy) / 260.0)
            e = 0.10 * ray ** 3 * fall * R.smoothstep(200, 420, x)
            if e > 0.002:
                c.blend(x, y, (255, 244, 210), e)


def render():
    c = R.Canvas(W, H)
    paint_sky(c)
    paint_sunbeams(c)
    paint_chart(c)
    paint_town(c)
    paint_water(c)
    paint_steamer(c)
    paint_airship(c)
    paint_gulls(c)
    paint_gears(c)
    paint_title(c)
    paint_frame(c)
    return c
