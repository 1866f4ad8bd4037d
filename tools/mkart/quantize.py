"""Reduction of a true-colour picture to a palette: variance-based median cut on a 5-bit
histogram, a few k-means refinements, then error diffusion (Floyd-Steinberg, serpentine)."""

# The twenty colours Windows keeps for itself on a 256-colour display, in their usual slots
# (0-9 and 246-255). With them in the palette the picture maps one-to-one onto the system
# palette, and the navy and blue of the menu's labels are exact colours of it.
STATIC_LOW = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
              (0, 128, 128), (192, 192, 192), (192, 220, 192), (166, 202, 240)]
STATIC_HIGH = [(255, 251, 240), (160, 160, 164), (128, 128, 128), (255, 0, 0), (0, 255, 0),
               (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]

# The sixteen colours of a 16-colour icon, in the standard order.
VGA16 = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
         (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
         (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]


def _histogram(colours):
    hist = {}
    for r, g, b in colours:
        key = (int(r) >> 3, int(g) >> 3, int(b) >> 3)
        hist[key] = hist.get(key, 0) + 1
    # Bin centres, with their counts; sorted so that the result does not hang on dict order.
    return sorted(((k[0] * 8 + 4, k[1] * 8 + 4, k[2] * 8 + 4), n) for k, n in hist.items())


def _box_stats(box):
    n = sum(c for _, c in box)
    mean = [sum(p[i] * c for p, c in box) / n for i in range(3)]
    var = [sum((p[i] - mean[i]) ** 2 * c for p, c in box) for i in range(3)]
    return n, mean, var


def median_cut(colours, count):
    """Up to `count` representative colours of the given (r, g, b) samples."""
    boxes = [_histogram(colours)]
    stats = [_box_stats(boxes[0])]
    while len(boxes) < count:
        # Split the box that holds the most squared error, along its widest axis.
        best = max(range(len(boxes)),
                   key=lambda i: (sum(stats[i][2]) if len(boxes[i]) > 1 else -1, -i))
        if len(boxes[best]) < 2:
            break
        box = boxes[best]
        axis = max(range(3), key=lambda a: (stats[best][2][a], -a))
        box.sort(key=lambda pc: (pc[0][axis], pc[0]))
        half = stats[best][0] / 2
        acc = 0
        cut = 1
        for i, (_, c) in enumerate(box):
            acc += c
            if acc >= half:
                cut = min(max(i + 1, 1), len(box) - 1)
                break
        a, b = box[:cut], box[cut:]
        boxes[best:best + 1] = [a, b]
        stats[best:best + 1] = [_box_stats(a), _box_stats(b)]
    return [tuple(s[1]) for s in stats], boxes


def _refine(palette, bins, fixed, rounds):
    """Lloyd iterations on the histogram bins; `fixed` leading entries stay where they are."""
    for _ in range(rounds):
        sums = [[0.0, 0.0, 0.0, 0] for _ in palette]
        for p, c in bins:
            j = nearest_index(palette, p)
            s = sums[j]
            s[0] += p[0] * c
            s[1] += p[1] * c
            s[2] += p[2] * c
            s[3] += c
        for j in range(fixed, len(palette)):
            s = sums[j]
            if s[3]:
                palette[j] = (s[0] / s[3], s[1] / s[3], s[2] / s[3])
    return palette


def nearest_index(palette, p):
    r, g, b = p
    best, best_d = 0, None
    for j, (pr, pg, pb) in enumerate(palette):
        # Weighted distance: the eye is most sensitive to green, least to blue.
        d = 3 * (pr - r) ** 2 + 4 * (pg - g) ** 2 + 2 * (pb - b) ** 2
        if best_d is None or d < best_d:
            best, best_d = j, d
    return best


def build_palette(colours, size=256, fixed=(), refine_rounds=4):
    """A palette of exactly `size` entries: the fixed colours, then the picture's own."""
    fixed = list(fixed)
    own, _ = median_cut(colours, size - len(fixed))
    palette = fixed + own
    palette = _refine(palette, _histogram(colours), len(fixed), refine_rounds)
    palette = [tuple(int(round(min(255, max(0, v)))) for v in p) for p in palette]
    while len(palette) < size:
        palette.append((0, 0, 0))
    return palette


def system_palette(colours):
    """256 entries: the twenty static colours in slots 0-9 and 246-255, the picture's 236
    colours between them."""
    pal = build_palette(colours, 256, STATIC_LOW + STATIC_HIGH)
    return STATIC_LOW + pal[20:] + STATIC_HIGH


class _Mapper:
    def __init__(self, palette):
        self.palette = palette
        self.cache = {}

    def __call__(self, r, g, b):
        key = (int(r) >> 2, int(g) >> 2, int(b) >> 2)
        j = self.cache.get(key)
        if j is None:
            j = nearest_index(self.palette, (key[0] * 4 + 2, key[1] * 4 + 2, key[2] * 4 + 2))
            self.cache[key] = j
        return j


def dither(width, height, rgb, palette, strength=0.85):
    """Indices of `rgb` (row-major list of triples) in `palette`, with error diffusion."""
    mapper = _Mapper(palette)
    out = [0] * (width * height)
    cur = [[0.0] * (width + 2) for _ in range(3)]
    for y in range(height):
        nxt = [[0.0] * (width + 2) for _ in range(3)]
        forward = (y % 2 == 0)
        step = 1 if forward else -1
        for x in (range(width) if forward else range(width - 1, -1, -1)):
            i = y * width + x
            p = rgb[i]
            c = [min(255.0, max(0.0, p[k] + cur[k][x + 1])) for k in range(3)]
            j = mapper(*c)
            out[i] = j
            q = palette[j]
            for k in range(3):
                e = (c[k] - q[k]) * strength
                if e:
                    cur[k][x + 1 + step] += e * 7 / 16
                    nxt[k][x + 1 - step] += e * 3 / 16
                    nxt[k][x + 1] += e * 5 / 16
                    nxt[k][x + 1 + step] += e * 1 / 16
        cur = nxt
    return out


def map_nearest(rgb, palette):
    mapper = _Mapper(palette)
    return [mapper(*p) for p in rgb]
