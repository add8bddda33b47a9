#!/usr/bin/env python3
"""Draws the launcher's bitmaps and icon.

Everything is procedural and free of randomness or timestamps, so running the
script again reproduces the checked-in files byte for byte.

The icon holds every size Windows asks for at the usual display scalings, each
drawn at its own size so that thin lines stay sharp, rather than stretched.

The two large pictures mostly repeat, so they ship in pieces: the menu
background's detailed left part plus a tile, the stripes as a tile alone. The
window paints the tile with a pattern brush (origin at the client area's
top-left corner) over the picture's whole extent, then the part at its own size
from the top-left corner. `make_assets.py --full DIR` writes the whole pictures
to DIR, for the checks that the pieces paint them pixel for pixel.
"""
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

WHITE = (255, 255, 255)
INK = (244, 249, 255)            # blueprint line work
NAVY = (12, 36, 74)
AMBER = (238, 168, 48)
PAPER = (247, 249, 252)          # light column behind text and buttons


class Canvas:
    """RGB raster, top-down rows; drawing primitives take pixel indices."""

    def __init__(self, w, h, color=WHITE):
        self.w, self.h = w, h
        self.px = bytearray(bytes(color) * (w * h))

    def blend(self, x, y, c, a=1.0):
        if 0 <= x < self.w and 0 <= y < self.h and a > 0:
            i = (y * self.w + x) * 3
            for k in range(3):
                self.px[i + k] = round(self.px[i + k] * (1 - a) + c[k] * a)

    def rect(self, x0, y0, x1, y1, c, a=1.0):
        """Fills [x0, x1) x [y0, y1)."""
        for y in range(max(y0, 0), min(y1, self.h)):
            for x in range(max(x0, 0), min(x1, self.w)):
                self.blend(x, y, c, a)

    def _stroke(self, box, dist, c, w, a):
        # Coverage from distance to the ideal shape gives cheap antialiasing;
        # axis-aligned 1 px strokes on pixel indices stay perfectly crisp.
        x0, y0, x1, y1 = (int(v) for v in box)
        for y in range(max(y0, 0), min(y1 + 1, self.h)):
            for x in range(max(x0, 0), min(x1 + 1, self.w)):
                cov = min(1.0, w / 2 + 0.5 - dist(x, y))
                if cov > 0:
                    self.blend(x, y, c, a * cov)

    def line(self, x0, y0, x1, y1, c, w=1.0, a=1.0):
        dx, dy = x1 - x0, y1 - y0
        n = dx * dx + dy * dy or 1

        def dist(x, y):
            t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / n))
            return ((x - x0 - t * dx) ** 2 + (y - y0 - t * dy) ** 2) ** 0.5

        r = w / 2 + 1
        box = (min(x0, x1) - r, min(y0, y1) - r, max(x0, x1) + r, max(y0, y1) + r)
        self._stroke(box, dist, c, w, a)

    def ring(self, cx, cy, rad, c, w=1.0, a=1.0):
        def dist(x, y):
            return abs(((x - cx) ** 2 + (y - cy) ** 2) ** 0.5 - rad)

        r = rad + w / 2 + 1
        self._stroke((cx - r, cy - r, cx + r, cy + r), dist, c, w, a)

    def polygon(self, pts, c, a=1.0):
        """Even-odd scanline fill sampled at pixel centres."""
        ys = [p[1] for p in pts]
        for y in range(max(int(min(ys)), 0), min(int(max(ys)) + 1, self.h)):
            xs = []
            for (ax, ay), (bx, by) in zip(pts, pts[1:] + pts[:1]):
                if (ay <= y < by) or (by <= y < ay):
                    xs.append(ax + (y - ay) * (bx - ax) / (by - ay))
            xs.sort()
            for xa, xb in zip(xs[0::2], xs[1::2]):
                for x in range(max(int(-(-xa // 1)), 0), min(int(-(-xb // 1)), self.w)):
                    self.blend(x, y, c, a)

    def outline(self, pts, c, w=1.0, a=1.0):
        for p, q in zip(pts, pts[1:] + pts[:1]):
            self.line(p[0], p[1], q[0], q[1], c, w, a)


def dib(cv, height=None, trailer=b""):
    """BITMAPINFOHEADER plus 24-bit bottom-up BGR rows padded to 4 bytes."""
    stride = cv.w * 3
    pad = bytes(-stride % 4)
    rows = []
    for y in range(cv.h - 1, -1, -1):
        rgb = cv.px[y * stride:(y + 1) * stride]
        bgr = bytearray(stride)
        bgr[0::3], bgr[1::3], bgr[2::3] = rgb[2::3], rgb[1::3], rgb[0::3]
        rows.append(bytes(bgr) + pad)
    data = b"".join(rows) + trailer
    head = struct.pack("<IiiHHIIiiII", 40, cv.w, height or cv.h, 1, 24, 0,
                       len(data), 2835, 2835, 0, 0)
    return head + data


def bmp_bytes(cv):
    body = dib(cv)
    return struct.pack("<2sIHHI", b"BM", 14 + len(body), 0, 0, 14 + 40) + body


def png_bytes(cv):
    """8-bit RGB PNG in whichever filtering compresses smallest.

    The candidates are the usual per-row choice (smallest sum of residues) and
    each filter on every row: on flat artwork the residue sum is a poor guide,
    and Up alone often wins.
    """
    def paeth(a, b, c):
        p = a + b - c
        pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
        return a if pa <= pb and pa <= pc else b if pb <= pc else c

    stride = cv.w * 3
    prev = bytes(stride)
    filtered = []       # per row, its five filterings, each led by its filter type
    for y in range(cv.h):
        row = bytes(cv.px[y * stride:(y + 1) * stride])
        left = bytes(3) + row[:-3]
        preds = (
            bytes(stride),
            left,
            prev,
            bytes((a + b) >> 1 for a, b in zip(left, prev)),
            bytes(map(paeth, left, prev, bytes(3) + prev[:-3])),
        )
        filtered.append([bytes([kind]) + bytes((x - p) & 255 for x, p in zip(row, pred))
                         for kind, pred in enumerate(preds)])
        prev = row

    def cost(line):
        return sum(v if v < 128 else 256 - v for v in line[1:])

    choices = [[min(f, key=cost) for f in filtered]]
    choices += [[f[kind] for f in filtered] for kind in range(5)]
    idat = min((zlib.compress(b"".join(rows), 9) for rows in choices), key=len)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", cv.w, cv.h, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", idat)
            + chunk(b"IEND", b""))


def icon_image(cv):
    """One icon image: a DIB up to 64 px, a PNG above (256 px, as Vista and later read)."""
    if cv.w > 64:
        return png_bytes(cv)
    # XOR and AND bitmaps are stacked, hence the doubled height.
    mask = bytes(((cv.w + 31) // 32 * 4) * cv.h)   # all zero: fully opaque
    return dib(cv, 2 * cv.h, mask)


def ico_bytes(images):
    """Icon file of (canvas, image bytes) pairs, in the order given."""
    head = struct.pack("<HHH", 0, 1, len(images))
    off = len(head) + 16 * len(images)
    for cv, data in images:
        # A width or height byte of 0 means 256.
        head += struct.pack("<BBBBHHII", cv.w & 255, cv.h & 255, 0, 0, 1, 24, len(data), off)
        off += len(data)
    return head + b"".join(data for _, data in images)


def mix(c0, c1, t):
    return tuple(round(a + (b - a) * t) for a, b in zip(c0, c1))


def blueprint(cv, x0, y0, x1, y1, step=10, major=5):
    """Blue paper with a soft vertical gradient and a faint drafting grid."""
    top, bottom = (36, 96, 160), (14, 46, 96)
    for y in range(y0, y1):
        cv.rect(x0, y, x1, y + 1, mix(top, bottom, (y - y0) / max(1, y1 - y0 - 1)))
    for i, x in enumerate(range(x0, x1, step)):
        cv.rect(x, y0, x + 1, y1, WHITE, 0.16 if i % major == 0 else 0.07)
    for i, y in enumerate(range(y0, y1, step)):
        cv.rect(x0, y, x1, y + 1, WHITE, 0.16 if i % major == 0 else 0.07)


def building(cv, ox, oy, s, w=1.0, detail=True, snap=False):
    """Two-storey gabled elevation; (ox, oy) is the ground at its left wall.

    snap puts every corner on a pixel centre, for 1 px strokes: off the grid
    they smear over two grey rows. A snapped door keeps at least an amber
    opening a pixel wide and two tall, however small the drawing.
    """
    def P(u, v):
        x, y = ox + u * s, oy - v * s
        return (round(x), round(y)) if snap else (x, y)

    def box(u0, v0, u1, v1, fill=None, fa=0.0, opening=False):
        (x0, y0), (x1, y1) = P(u0, v0), P(u1, v1)
        if snap and opening:
            if x1 - x0 < 2:
                x0, x1 = x0 - 1, x1 + 1
            y1 = min(y1, y0 - 3)
        pts = [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]
        if fill:
            cv.polygon(pts, fill, fa)
        cv.outline(pts, INK, w)

    roof = [P(-12, 110), P(75, 168), P(162, 110)]
    cv.polygon(roof, WHITE, 0.18)
    box(0, 0, 150, 110, WHITE, 0.08)
    if detail:
        # Chimney stops at the roof slope so the slope reads as in front.
        def slope(u):
            return 110 + (162 - u) * 58 / 87
        stack = [P(108, slope(108)), P(108, 172), P(124, 172), P(124, slope(124))]
        cv.polygon(stack, WHITE, 0.12)
        for p, q in zip(stack, stack[1:]):
            cv.line(*p, *q, INK, w)
    cv.outline(roof, INK, w)
    box(62, 0, 88, 46, AMBER, 0.85, opening=True)              # door
    if not detail:
        return
    cv.line(*P(64, 50), *P(86, 50), INK, w)                    # door canopy
    for u in (14, 112):                                        # ground floor
        window(cv, P, u, 12, w)
    for u in (14, 63, 112):                                    # upper floor
        window(cv, P, u, 62, w)
    cx, cy = P(75, 132)
    cv.ring(cx, cy, 10 * s, INK, w)                            # gable oculus
    cv.line(cx - 10 * s, cy, cx + 10 * s, cy, INK, w * 0.7, 0.8)
    cv.line(cx, cy - 10 * s, cx, cy + 10 * s, INK, w * 0.7, 0.8)
    cv.line(*P(0, 55), *P(150, 55), INK, w * 0.7, 0.6)          # floor line


def window(cv, P, u, v, w):
    pts = [P(u, v), P(u + 24, v), P(u + 24, v + 30), P(u, v + 30)]
    cv.polygon(pts, (150, 200, 245), 0.35)
    cv.outline(pts, INK, w)
    if pts[1][0] - pts[0][0] < 5:
        return      # too small for glazing bars: they would only grey the pane
    cv.line(*P(u + 12, v), *P(u + 12, v + 30), INK, w * 0.7, 0.8)
    cv.line(*P(u, v + 15), *P(u + 24, v + 15), INK, w * 0.7, 0.8)


def dimension(cv, x0, y0, x1, y1):
    """Drafting dimension line with architectural slash terminators."""
    cv.line(x0, y0, x1, y1, INK, 1, 0.85)
    for x, y in ((x0, y0), (x1, y1)):
        cv.line(x - 4, y + 4, x + 4, y - 4, INK, 1.4)
        if y0 == y1:
            cv.line(x, y - 8, x, y + 4, INK, 1, 0.8)
        else:
            cv.line(x - 4, y, x + 8, y, INK, 1, 0.8)


def compass(cv, cx, cy, r):
    """North arrow, the usual corner mark of a site drawing."""
    cv.ring(cx, cy, r, INK, 1.2)
    cv.line(cx, cy - r - 3, cx, cy + r + 3, INK, 1, 0.6)
    cv.line(cx - r - 3, cy, cx + r + 3, cy, INK, 1, 0.6)
    n, e, s, w = (cx, cy - r + 1), (cx + 4, cy), (cx, cy + r - 1), (cx - 4, cy)
    cv.polygon([n, e, (cx, cy)], INK)                # north half shaded
    cv.outline([n, e, s, w], INK, 1.1)
    y = cy - r - 13                                  # letter N above
    cv.line(cx - 3, y + 7, cx - 3, y, INK, 1.3)
    cv.line(cx - 3, y, cx + 3, y + 7, INK, 1.3)
    cv.line(cx + 3, y + 7, cx + 3, y, INK, 1.3)


def bar_chart(cv, x, base, heights, bw=12, gap=5):
    cv.line(x - 4, base, x + len(heights) * (bw + gap) + 2, base, INK, 1.2)
    cv.line(x - 4, base, x - 4, base - max(heights) - 12, INK, 1.2)
    for i, h in enumerate(heights):
        bx = x + i * (bw + gap)
        last = i == len(heights) - 1
        cv.rect(bx, base - h, bx + bw, base, AMBER if last else WHITE, 0.9 if last else 0.55)
        cv.outline([(bx, base - h), (bx + bw - 1, base - h),
                    (bx + bw - 1, base), (bx, base)], INK, 1)
    # Trend line across the bar tops.
    tops = [(x + i * (bw + gap) + bw / 2, base - h - 6) for i, h in enumerate(heights)]
    for p, q in zip(tops, tops[1:]):
        cv.line(p[0], p[1], q[0], q[1], AMBER, 1.6)
    for p in tops:
        cv.ring(p[0], p[1], 1.5, AMBER, 1.8)


def ruler(cv, x0, y0, x1, y1):
    cv.rect(x0 + 2, y0 + 2, x1 + 2, y1 + 2, NAVY, 0.45)       # drop shadow
    for y in range(y0, y1):
        cv.rect(x0, y, x1, y + 1, mix((250, 222, 130), (232, 190, 80), (y - y0) / (y1 - y0)))
    cv.outline([(x0, y0), (x1 - 1, y0), (x1 - 1, y1 - 1), (x0, y1 - 1)], (150, 110, 40))
    for i, x in enumerate(range(x0 + 5, x1 - 3, 5)):
        n = 10 if i % 10 == 9 else 7 if i % 5 == 4 else 4
        cv.rect(x, y0 + 1, x + 1, y0 + 1 + n, (90, 64, 24))


def menu_background():
    cv = Canvas(734, 400, PAPER)
    # Light column: a barely-there graph paper keeps it from looking empty
    # while staying far above the luminance black text needs.
    for x in range(300, cv.w, 24):
        cv.rect(x, 0, x + 1, cv.h, (214, 226, 240), 0.35)
    for y in range(12, cv.h, 24):
        cv.rect(292, y, cv.w, y + 1, (214, 226, 240), 0.35)

    blueprint(cv, 0, 42, 287, cv.h)
    # Greeting banner behind the bold title text.
    for y in range(42):
        cv.rect(0, y, 292, y + 1, mix((246, 249, 253), (224, 235, 247), y / 41))
    cv.rect(0, 41, 292, 43, AMBER)
    cv.rect(287, 42, 290, cv.h, AMBER)                       # separator
    cv.rect(290, 42, 292, cv.h, NAVY)

    cv.line(26, 270, 277, 270, INK, 1.5)                       # ground
    for x in range(28, 277, 9):                                # ground hatch
        cv.line(x, 276, x + 6, 271, INK, 1, 0.45)
    building(cv, 32, 270, 1.0, 1.6)
    dimension(cv, 32, 284, 182, 284)
    dimension(cv, 16, 270, 16, 160)
    bar_chart(cv, 214, 258, [34, 52, 70, 96])
    compass(cv, 252, 84, 15)
    ruler(cv, 12, 296, 278, 316)
    return cv


def stripes():
    cv = Canvas(612, 176)
    for y in range(2, cv.h, 3):
        cv.rect(0, y, cv.w, y + 1, (255, 255, 0))
    return cv


def logo():
    cv = Canvas(75, 74)
    blueprint(cv, 0, 0, 75, 74, step=6)
    cv.line(2, 64, 72, 64, INK, 1.2)
    building(cv, 12, 64, 0.34, 1.1)
    cv.outline([(0, 0), (74, 0), (74, 73), (0, 73)], NAVY)
    return cv


ICON_SIZES = (16, 20, 24, 32, 40, 48, 64, 256)

# Per size: light edge and navy frame (px), ground line and building stroke
# widths (px), how finely each of the grid's four cells is ruled, and whether
# the building shows its windows and chimney. Strokes thin relative to the
# drawing as it grows, or the details would drown in them.
ICON_STYLE = {
    16: (1, 1, 1, 1, 1, False),
    20: (1, 1, 1, 1, 1, False),
    24: (1, 1, 1, 1, 1, False),
    32: (1, 1, 1.4, 2, 1, False),
    40: (1, 1, 1.4, 2, 1, False),
    48: (1, 1, 2, 2, 1, True),
    64: (2, 2, 2, 2, 2, True),
    256: (8, 8, 6, 6, 4, True),
}


def snap(x, w):
    """Nearest centre of a w px stroke that covers whole pixels."""
    o = (round(w) - 1) / 2 % 1
    return round(x - o) + o


def icon(n):
    """The icon drawn at n px: the 32 px design scaled by n/32, snapped to the pixel grid."""
    edge, frame, ground, stroke, sub, detail = ICON_STYLE[n]
    f = n / 32
    cv = Canvas(n, n, (232, 240, 250))
    a = edge + frame
    cells = 4 * sub
    blueprint(cv, a, a, n - a, n - a, step=(n - 2 * a) // cells, major=sub if sub > 1 else 100)

    def at(x):      # a pixel centre of the 32 px design, at n px
        return (x + 0.5) * f - 0.5

    gy = snap(at(26), ground)
    # At least a pixel of blueprint either side, or the ground runs into the frame.
    cv.line(max(round(at(4)), a + 1), gy, min(round(at(27)), n - a - 2), gy, INK, ground)
    # Walls an even span apart keep the ridge on their pixel phase, so the roof
    # stays symmetric; rounding the span down keeps the eaves off the frame.
    ridge, half = snap(at(16.5), stroke), int(9 * f)
    building(cv, ridge - half, gy, 2 * half / 150, stroke, detail, snap=stroke == 1)
    for x0, y0, x1, y1 in ((edge, edge, n - edge, a), (edge, n - a, n - edge, n - edge),
                           (edge, a, a, n - a), (n - a, a, n - edge, n - a)):
        cv.rect(x0, y0, x1, y1, NAVY)
    return cv


def crop(cv, x0, y0, x1, y1):
    out = Canvas(x1 - x0, y1 - y0)
    for y in range(y0, y1):
        out.px[(y - y0) * out.w * 3:(y - y0 + 1) * out.w * 3] = cv.px[(y * cv.w + x0) * 3:(y * cv.w + x1) * 3]
    return out


# Right of this column the menu background is only its graph paper, repeating every GRID pixels.
MENU_LEFT = 292
GRID = 24


def full_pictures():
    return {"menu_background.bmp": menu_background(), "stripes.bmp": stripes()}


def shipped_pictures(full):
    menu, lines = full["menu_background.bmp"], full["stripes.bmp"]
    # A tile repeats from the brush origin, x = 0: cut it at a multiple of its width.
    tile_x = -(-MENU_LEFT // GRID) * GRID
    return {
        "menu_background_left.bmp": crop(menu, 0, 0, MENU_LEFT, menu.h),
        "menu_background_tile.bmp": crop(menu, tile_x, 0, tile_x + GRID, GRID),
        "stripes_tile.bmp": crop(lines, 0, 0, 8, 3),
    }


def write(folder, out):
    for name, data in out.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
        print(f"wrote {name} ({len(data)} bytes)")


def main():
    full = full_pictures()
    if sys.argv[1:2] == ["--full"]:
        os.makedirs(sys.argv[2], exist_ok=True)
        write(sys.argv[2], {name: bmp_bytes(cv) for name, cv in full.items()})
        return
    out = {name: bmp_bytes(cv) for name, cv in shipped_pictures(full).items()}
    out["logo.bmp"] = bmp_bytes(logo())
    icons = [icon(n) for n in ICON_SIZES]
    out["tallivant.ico"] = ico_bytes([(cv, icon_image(cv)) for cv in icons])
    write(HERE, out)


if __name__ == "__main__":
    main()
