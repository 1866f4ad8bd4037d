"""A small true-colour canvas and signed-distance shapes, enough to paint the menu's art.

Shapes are functions (x, y) -> signed distance in pixels (negative inside); painting samples
them at pixel centres and turns the distance into coverage, which gives smooth edges without
supersampling.
"""
import math


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def mix(a, b, t):
    return tuple(a[k] + (b[k] - a[k]) * t for k in range(len(a)))


def smoothstep(e0, e1, x):
    t = clamp((x - e0) / (e1 - e0))
    return t * t * (3 - 2 * t)


def ramp(stops, t):
    """Colour at t along [(t0, colour0), (t1, colour1), ...] (t ascending)."""
    if t <= stops[0][0]:
        return stops[0][1]
    for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
        if t <= t1:
            return mix(c0, c1, (t - t0) / (t1 - t0) if t1 > t0 else 0.0)
    return stops[-1][1]


# ---- deterministic noise -----------------------------------------------------------------

def hash2(ix, iy, seed=0):
    """A well-mixed 32-bit integer of two lattice coordinates, as a float in [0, 1)."""
    h = (ix * 374761393 + iy * 668265263 + seed * 2246822519) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    h ^= h >> 16
    return h / 4294967296.0


def value_noise(x, y, seed=0):
    ix, iy = math.floor(x), math.floor(y)
    fx, fy = x - ix, y - iy
    sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    a = hash2(ix, iy, seed)
    b = hash2(ix + 1, iy, seed)
    c = hash2(ix, iy + 1, seed)
    d = hash2(ix + 1, iy + 1, seed)
    return a + (b - a) * sx + (c - a) * sy + (a - b - c + d) * sx * sy


def fbm(x, y, octaves=3, seed=0):
    total, amp, norm = 0.0, 1.0, 0.0
    for o in range(octaves):
        total += value_noise(x, y, seed + o * 17) * amp
        norm += amp
        x, y, amp = x * 2.03, y * 2.03, amp * 0.5
    return total / norm


# ---- shapes ------------------------------------------------------------------------------

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ellipse(cx, cy, rx, ry):
    # Scaled circle distance, corrected by the gradient length: good near the outline.
    def f(x, y):
        dx, dy = (x - cx) / rx, (y - cy) / ry
        k = math.hypot(dx, dy)
        if k == 0:
            return -min(rx, ry)
        g = math.hypot(dx / rx, dy / ry)
        return (k - 1) * k / g
    return f


def box(x0, y0, x1, y1, radius=0.0):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius

    def f(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - radius
    return f


def segment(x0, y0, x1, y1, half_width, cap="round"):
    """A stroke along a line. cap "square" extends it by half its width, "butt" does not."""
    dx, dy = x1 - x0, y1 - y0
    length = math.hypot(dx, dy)
    ux, uy = dx / length, dy / length
    if cap == "round":
        def f(x, y):
            t = clamp(((x - x0) * ux + (y - y0) * uy) / length) * length
            return math.hypot(x - x0 - ux * t, y - y0 - uy * t) - half_width
        return f
    ext = half_width if cap == "square" else 0.0
    mx, my = (x0 + x1) / 2, (y0 + y1) / 2
    hl = length / 2 + ext

    def g(x, y):
        px, py = x - mx, y - my
        a = abs(px * ux + py * uy) - hl
        b = abs(-px * uy + py * ux) - half_width
        return math.hypot(max(a, 0.0), max(b, 0.0)) + min(max(a, b), 0.0)
    return g


def arc(cx, cy, r, start_deg, sweep_deg, half_width):
    """A stroke along a circular arc; angles clockwise from +x (y grows downwards)."""
    a0 = math.radians(start_deg)
    sweep = math.radians(sweep_deg)
    e0 = (cx + r * math.cos(a0), cy + r * math.sin(a0))
    e1 = (cx + r * math.cos(a0 + sweep), cy + r * math.sin(a0 + sweep))

    def f(x, y):
        a = (math.atan2(y - cy, x - cx) - a0) % (2 * math.pi)
        if a <= sweep:
            return abs(math.hypot(x - cx, y - cy) - r) - half_width
        return min(math.hypot(x - e0[0], y - e0[1]), math.hypot(x - e1[0], y - e1[1])) - half_width
    return f


def polygon(points):
    """Any simple polygon: distance to the nearest edge, negative inside (even-odd rule)."""
    pts = list(points)
    n = len(pts)

    def f(x, y):
        d = float("inf")
        inside = False
        for i in range(n):
            ax, ay = pts[i]
            bx, by = pts[(i + 1) % n]
            ex, ey = bx - ax, by - ay
            wx, wy = x - ax, y - ay
            t = clamp((wx * ex + wy * ey) / (ex * ex + ey * ey))
            d = min(d, math.hypot(wx - ex * t, wy - ey * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * ex / ey:
                inside = not inside
        return -d if inside else d
    return f


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def intersect(*shapes):
    return lambda x, y: max(s(x, y) for s in shapes)


def subtract(a, *holes):
    return lambda x, y: max(a(x, y), -min(h(x, y) for h in holes))


def translate(shape, dx, dy):
    return lambda x, y: shape(x - dx, y - dy)


def grow(shape, amount):
    return lambda x, y: shape(x, y) - amount


# ---- canvas ------------------------------------------------------------------------------

class Canvas:
    def __init__(self, width, height, colour=(0, 0, 0)):
        self.width, self.height = width, height
        self.px = [list(colour) for _ in range(width * height)]

    def fill(self, colour_at):
        w = self.width
        for y in range(self.height):
            for x in range(w):
                self.px[y * w + x] = list(colour_at(x, y))

    def blend(self, x, y, colour, alpha):
        if alpha <= 0 or not (0 <= x < self.width and 0 <= y < self.height):
            return
        p = self.px[y * self.width + x]
        if alpha >= 1:
            p[0], p[1], p[2] = colour[0], colour[1], colour[2]
        else:
            p[0] += (colour[0] - p[0]) * alpha
            p[1] += (colour[1] - p[1]) * alpha
            p[2] += (colour[2] - p[2]) * alpha

    def _clip(self, bbox):
        x0, y0, x1, y1 = bbox
        return (max(0, int(math.floor(x0))), max(0, int(math.floor(y0))),
                min(self.width, int(math.ceil(x1)) + 1), min(self.height, int(math.ceil(y1)) + 1))

    def field(self, shape, bbox):
        """Distances of a shape at the pixel centres of bbox: {(x, y): d}."""
        x0, y0, x1, y1 = self._clip(bbox)
        return {(x, y): shape(x + 0.5, y + 0.5) for y in range(y0, y1) for x in range(x0, x1)}

    def paint(self, shape, bbox, colour, alpha=1.0, soft=1.0, field=None):
        """Fill a shape. colour is a triple or a function (x, y, d) -> triple."""
        if field is None:
            field = self.field(shape, bbox)
        for (x, y), d in field.items():
            cov = clamp(0.5 - d / soft) * alpha
            if cov > 0:
                c = colour(x, y, d) if callable(colour) else colour
                self.blend(x, y, c, cov)
        return field

    def glow(self, cx, cy, radius, colour, alpha):
        """A soft Gaussian spot."""
        r = int(radius * 2.5) + 1
        for y in range(max(0, int(cy) - r), min(self.height, int(cy) + r + 1)):
            for x in range(max(0, int(cx) - r), min(self.width, int(cx) + r + 1)):
                d2 = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) / (radius * radius)
                if d2 < 6.25:
                    self.blend(x, y, colour, alpha * math.exp(-d2))

    def pixels(self):
        return [tuple(int(round(clamp(c, 0, 255))) for c in p) for p in self.px]


class Layer(Canvas):
    """A transparent canvas, painted apart and then laid over another (for reflections)."""

    def __init__(self, width, height):
        super().__init__(width, height)
        self.alpha = [0.0] * (width * height)

    def blend(self, x, y, colour, alpha):
        if alpha <= 0 or not (0 <= x < self.width and 0 <= y < self.height):
            return
        i = y * self.width + x
        a = self.alpha[i]
        out = a + alpha * (1 - a)
        p = self.px[i]
        for k in range(3):
            p[k] = (colour[k] * alpha + p[k] * a * (1 - alpha)) / out
        self.alpha[i] = out

    def compose_onto(self, canvas, transform=None, alpha=1.0):
        """Lay the layer over canvas; transform(x, y) -> source (sx, sy) or None maps each
        target pixel to a layer pixel (mirroring), and may return a tint for it."""
        w = self.width
        for y in range(self.height):
            for x in range(w):
                if transform is None:
                    src, tint = (x, y), None
                else:
                    m = transform(x, y)
                    if m is None:
                        continue
                    src, tint = m
                sx, sy = src
                if not (0 <= sx < w and 0 <= sy < self.height):
                    continue
                a = self.alpha[sy * w + sx] * alpha
                if a > 0:
                    c = self.px[sy * w + sx]
                    if tint is not None:
                        c = tint(c)
                    canvas.blend(x, y, c, a)
