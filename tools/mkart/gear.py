"""A spur gear as a distance function, and its brass finish."""
import math
import raster as R

TAU = 2 * math.pi


class Gear:
    def __init__(self, cx, cy, tip, teeth, phase=0.0, root=None, spokes=5, rim=None,
                 hub=None, axle=None):
        self.cx, self.cy, self.tip, self.teeth, self.phase = cx, cy, tip, teeth, phase
        self.root = root if root is not None else tip - max(2.0, tip * 0.13)
        self.rim = rim if rim is not None else self.root * 0.72
        self.hub = hub if hub is not None else self.root * 0.3
        self.axle = axle if axle is not None else self.root * 0.12
        self.spokes = spokes
        self.spoke_half = self.root * 0.09

    @staticmethod
    def meshing_phase(teeth, angle):
        """Phase that puts a gap at `angle` (radians): a mate's tooth fits there."""
        return -angle * teeth / TAU

    def pitch(self):
        return (self.tip + self.root) / 2

    def __call__(self, x, y):
        dx, dy = x - self.cx, y - self.cy
        r = math.hypot(dx, dy)
        theta = math.atan2(dy, dx)
        # Angle from the nearest tooth's centre line (teeth centred at u = 0.5).
        u = (theta * self.teeth / TAU + self.phase) % 1.0
        phi = abs(u - 0.5) * TAU / self.teeth
        t = R.clamp((r - self.root) / (self.tip - self.root))
        half = (0.27 + (0.17 - 0.27) * t) * TAU / self.teeth  # tapering tooth
        tooth = max(r - self.tip, (phi - half) * max(r, 1.0) * 0.95, self.root * 0.5 - r)
        d = min(r - self.root, tooth)
        if self.spokes:
            s = (theta * self.spokes / TAU) % 1.0
            spoke_phi = min(s, 1.0 - s) * TAU / self.spokes
            spoke_d = r * math.sin(min(spoke_phi, math.pi / 2)) - self.spoke_half
            hole = max(r - self.rim, self.hub - r, -spoke_d)
            d = max(d, -hole)
        if self.axle:
            d = max(d, self.axle - r)
        return d

    def bbox(self, margin=2):
        return (self.cx - self.tip - margin, self.cy - self.tip - margin,
                self.cx + self.tip + margin, self.cy + self.tip + margin)


BRASS = [(0.0, (86, 52, 20)), (0.35, (160, 108, 40)), (0.65, (214, 166, 76)),
         (0.85, (242, 206, 120)), (1.0, (255, 240, 180))]


def paint_brass(canvas, shape, bbox, cx, cy, light=(-0.6, -0.8), bevel=3.0, outline=1.2,
                outline_colour=(48, 28, 12), ramp=BRASS, sheen=0.0):
    """Outline, metal with a conical sheen round (cx, cy), and edges lit from `light`."""
    x0, y0, x1, y1 = bbox
    field = canvas.field(shape, (x0 - outline - 2, y0 - outline - 2, x1 + outline + 2,
                                 y1 + outline + 2))
    canvas.paint(None, None, outline_colour, field={k: d - outline for k, d in field.items()})

    def metal(x, y, d):
        ang = math.atan2(y + 0.5 - cy, x + 0.5 - cx)
        s = 0.55 + 0.22 * math.cos(2 * ang + 0.9 + sheen) + 0.1 * math.cos(ang + 2.2)
        if d > -bevel:
            gx = field.get((x + 1, y), d) - field.get((x - 1, y), d)
            gy = field.get((x, y + 1), d) - field.get((x, y - 1), d)
            n = math.hypot(gx, gy)
            if n > 0:
                lit = (gx * light[0] + gy * light[1]) / n  # edges facing the light shine
                s += 0.35 * lit * (1 - (-d) / bevel)
        return R.ramp(ramp, R.clamp(s))
    canvas.paint(None, None, metal, field=field)
    return field
