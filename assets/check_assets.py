#!/usr/bin/env python3
"""Verifies the generated bitmaps and icon; exits non-zero on the first fault.

The large pictures ship in pieces, a part and a tile (see make_assets.py). The
pieces as shipped must paint, as the window paints them, the whole pictures
that make_assets.py draws, pixel for pixel. The window draws black text straight
onto parts of the background, so those areas must stay light; the stripes are
compared exactly.
"""
import os
import re
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_assets  # noqa: E402


class Fault(Exception):
    pass


def expect(cond, msg):
    if not cond:
        raise Fault(msg)


def parse_dib(data, off, name):
    """Returns (width, height field, bit count, pixel data offset)."""
    expect(len(data) >= off + 40, f"{name}: truncated header")
    size, w, h, planes, bits, comp = struct.unpack_from("<IiiHHI", data, off)
    expect(size == 40, f"{name}: header size {size}, want 40 (BITMAPINFOHEADER)")
    expect(planes == 1, f"{name}: {planes} planes, want 1")
    expect(bits == 24, f"{name}: {bits} bits per pixel, want 24")
    expect(comp == 0, f"{name}: compression {comp}, want 0 (BI_RGB)")
    return w, h, bits, off + 40


def load_bmp(name, width, height):
    """Returns a pixel(x, y) -> (r, g, b) accessor of a shipped file, y counted from the top."""
    data = open(os.path.join(HERE, name), "rb").read()
    expect(data[:2] == b"BM", f"{name}: missing BM signature")
    file_size, pix_off = struct.unpack_from("<I4xI", data, 2)
    expect(file_size == len(data), f"{name}: header says {file_size} bytes, file has {len(data)}")
    w, h, _, _ = parse_dib(data, 14, name)
    expect((w, h) == (width, height), f"{name}: {w}x{h}, want {width}x{height} (bottom-up)")
    stride = (w * 3 + 3) // 4 * 4
    expect(len(data) == pix_off + stride * h,
           f"{name}: pixel data is {len(data) - pix_off} bytes, want {stride * h}")

    def pixel(x, y):
        i = pix_off + (h - 1 - y) * stride + x * 3
        b, g, r = data[i:i + 3]
        return r, g, b
    return pixel


def luminance(rgb):
    r, g, b = rgb
    return 0.299 * r + 0.587 * g + 0.114 * b


def check_light(pixel, name, xs, ys, floor, what):
    for y in ys:
        for x in xs:
            lum = luminance(pixel(x, y))
            expect(lum > floor, f"{name}: {what} too dark at ({x},{y}): "
                                f"luminance {lum:.0f}, want > {floor}")


def extents():
    """The whole pictures' sizes, as resource.h gives them to the program."""
    text = open(os.path.join(HERE, "resource.h")).read()
    size = {k: int(v) for k, v in re.findall(r"#define (\w+_(?:WIDTH|HEIGHT)) (\d+)", text)}
    return {"menu_background.bmp": (size["MENU_BACKGROUND_WIDTH"], size["MENU_BACKGROUND_HEIGHT"]),
            "stripes.bmp": (size["STRIPES_WIDTH"], size["STRIPES_HEIGHT"])}


def painted(extent, part, tile):
    """The picture as the window paints it: the tile repeated from the corner over the
    extent, the part (or None) over it at its own size. Each piece is (pixel, width, height)."""
    def pixel(x, y):
        expect(0 <= x < extent[0] and 0 <= y < extent[1], f"({x},{y}) is outside the picture")
        if part and x < part[1] and y < part[2]:
            return part[0](x, y)
        return tile[0](x % tile[1], y % tile[2])
    return pixel


def canvas_pixel(cv):
    return lambda x, y: tuple(cv.px[(y * cv.w + x) * 3:(y * cv.w + x) * 3 + 3])


def check_pieces(full):
    """The pieces paint each whole picture exactly: returns their painted pixel accessors."""
    sizes = extents()
    pieces = {
        "menu_background.bmp": ("menu_background_left.bmp", (292, 400), "menu_background_tile.bmp", (24, 24)),
        "stripes.bmp": (None, None, "stripes_tile.bmp", (8, 3)),
    }
    out = {}
    for name, (part, part_size, tile, tile_size) in pieces.items():
        cv = full[name]
        expect((cv.w, cv.h) == sizes[name],
               f"{name}: resource.h says {sizes[name]}, the picture is {(cv.w, cv.h)}")
        px = painted(sizes[name], part and (load_bmp(part, *part_size), *part_size),
                     (load_bmp(tile, *tile_size), *tile_size))
        want = canvas_pixel(cv)
        for y in range(cv.h):
            for x in range(cv.w):
                expect(px(x, y) == want(x, y),
                       f"{name}: painted from its pieces, pixel ({x},{y}) is {px(x, y)}, want {want(x, y)}")
        out[name] = px
    return out


def check_background(px):
    name = "menu_background.bmp"
    check_light(px, name, range(292, 734), range(400), 225, "text/button column")
    check_light(px, name, range(10, 293), range(5, 41), 200, "greeting band")
    # The artwork must actually be there, not a blank page.
    lum = [luminance(px(x, y)) for y in range(50, 320, 5) for x in range(0, 285, 5)]
    expect(sum(lum) / len(lum) < 150, f"{name}: artwork area is unexpectedly light")


def check_stripes(px):
    name = "stripes.bmp"
    for y in range(176):
        want = (255, 255, 0) if y % 3 == 2 else (255, 255, 255)
        for x in range(612):
            got = px(x, y)
            expect(got == want, f"{name}: pixel ({x},{y}) is {got}, want {want}")


ICON_SIZES = (16, 20, 24, 32, 40, 48, 64, 256)


def icon_dib(data, off, size, n, name):
    """A plain icon image: n x n 24-bit XOR rows, bottom-up, over a fully opaque AND mask.
    Returns its pixels as top-down RGB bytes."""
    w, h, _, pix = parse_dib(data, off, name)
    expect((w, h) == (n, 2 * n), f"{name}: image header {w}x{h}, want {n}x{2 * n} (XOR over AND)")
    stride, mask_stride = (n * 3 + 3) // 4 * 4, (n + 31) // 32 * 4
    want = 40 + (stride + mask_stride) * n
    expect(size == want, f"{name}: image is {size} bytes, want {want}")
    expect(not any(data[pix + stride * n:off + size]), f"{name}: AND mask not fully opaque")
    rgb = bytearray()
    for y in range(n - 1, -1, -1):
        row = data[pix + y * stride:pix + y * stride + n * 3]
        bgr = bytearray(n * 3)
        bgr[0::3], bgr[1::3], bgr[2::3] = row[2::3], row[1::3], row[0::3]
        rgb += bgr
    return bytes(rgb)


def icon_png(data, n, name):
    """An n x n 8-bit RGB PNG image. Returns its pixels as top-down RGB bytes."""
    expect(data[:8] == b"\x89PNG\r\n\x1a\n", f"{name}: missing PNG signature")
    chunks, pos = {}, 8
    while pos + 12 <= len(data):
        length, kind = struct.unpack_from(">I4s", data, pos)
        expect(pos + 12 + length <= len(data), f"{name}: truncated {kind!r} chunk")
        body = data[pos + 8:pos + 8 + length]
        crc, = struct.unpack_from(">I", data, pos + 8 + length)
        expect(crc == zlib.crc32(kind + body), f"{name}: bad CRC in {kind!r} chunk")
        chunks[kind] = chunks.get(kind, b"") + body
        pos += 12 + length
        if kind == b"IEND":
            break
    expect(pos == len(data) and b"IEND" in chunks, f"{name}: PNG does not end with IEND at its end")
    ihdr = chunks.get(b"IHDR", b"")
    expect(len(ihdr) == 13 and data[12:16] == b"IHDR", f"{name}: PNG does not start with IHDR")
    w, h, depth, color, _, _, interlace = struct.unpack(">IIBBBBB", ihdr)
    expect((w, h) == (n, n), f"{name}: PNG is {w}x{h}, want {n}x{n}")
    expect((depth, color, interlace) == (8, 2, 0),
           f"{name}: PNG depth {depth} colour type {color} interlace {interlace}, want 8-bit RGB, not interlaced")
    try:
        raw = zlib.decompress(chunks.get(b"IDAT", b""))
    except zlib.error as e:
        raise Fault(f"{name}: PNG image data does not inflate: {e}")
    stride = n * 3
    expect(len(raw) == n * (1 + stride), f"{name}: PNG inflates to {len(raw)} bytes, want {n * (1 + stride)}")
    out, prev = bytearray(), bytearray(stride)
    for y in range(n):
        kind, line = raw[y * (1 + stride)], raw[y * (1 + stride) + 1:(y + 1) * (1 + stride)]
        expect(kind <= 4, f"{name}: PNG row {y} has filter type {kind}")
        row = bytearray(stride)
        for i in range(stride):
            a = row[i - 3] if i >= 3 else 0
            b = prev[i]
            c = prev[i - 3] if i >= 3 else 0
            if kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else b if pb <= pc else c
            else:
                pred = (0, a, b, (a + b) // 2)[kind]
            row[i] = (line[i] + pred) & 255
        out += row
        prev = row
    return bytes(out)


def check_icon():
    """The icon file holds every size Windows asks for, each as it loads without an image
    decoder (a DIB) up to 64 px and as PNG at 256, each the icon as make_assets.py draws it."""
    name = "tallivant.ico"
    data = open(os.path.join(HERE, name), "rb").read()
    expect(len(data) >= 6, f"{name}: truncated")
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    expect((reserved, kind) == (0, 1), f"{name}: ICONDIR starts {(reserved, kind)}, want (0, 1)")
    table_end = 6 + 16 * count
    expect(len(data) >= table_end, f"{name}: directory of {count} entries is truncated")
    entries = [struct.unpack_from("<BBBBHHII", data, 6 + 16 * i) for i in range(count)]
    # A width or height byte of 0 means 256.
    sizes = [(w or 256, h or 256) for w, h, *_ in entries]
    for w, h in sizes:
        expect(w == h, f"{name}: a {w}x{h} image is not square")
    expect(tuple(w for w, _ in sizes) == ICON_SIZES,
           f"{name}: sizes {[w for w, _ in sizes]}, want {list(ICON_SIZES)} in this order")
    spans = []
    for (n, _), (_, _, colors, _, planes, bits, size, off) in zip(sizes, entries):
        what = f"{name} {n}px"
        expect((colors, planes, bits) == (0, 1, 24),
               f"{what}: entry says colours={colors} planes={planes} bits={bits}, want 0, 1, 24")
        expect(table_end <= off and off + size <= len(data),
               f"{what}: image at {off}+{size} lies outside {table_end}..{len(data)}")
        spans.append((off, off + size, n))
    spans.sort()
    for (_, end, a), (start, _, b) in zip(spans, spans[1:]):
        expect(end <= start, f"{name}: the {a}px and {b}px images overlap")
    for (n, _), (*_, size, off) in zip(sizes, entries):
        what = f"{name} {n}px"
        if n <= 64:
            px = icon_dib(data, off, size, n, what)
        else:
            px = icon_png(data[off:off + size], n, what)
        want = bytes(make_assets.icon(n).px)
        if px != want:
            i = next(i for i in range(len(px)) if px[i] != want[i]) // 3
            raise Fault(f"{what}: pixel ({i % n},{i // n}) is not as make_assets.py draws it")


def main():
    try:
        whole = check_pieces(make_assets.full_pictures())
        check_background(whole["menu_background.bmp"])
        check_stripes(whole["stripes.bmp"])
        load_bmp("logo.bmp", 75, 74)
        check_icon()
    except (Fault, OSError) as e:
        print(f"asset check failed: {e}", file=sys.stderr)
        return 1
    print("assets OK: the menu background and the stripes as painted from their pieces, logo.bmp, "
          f"tallivant.ico at {', '.join(map(str, ICON_SIZES))} px")
    return 0


if __name__ == "__main__":
    sys.exit(main())
