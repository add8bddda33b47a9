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


def check_icon():
    name = "tallivant.ico"
    data = open(os.path.join(HERE, name), "rb").read()
    expect(len(data) >= 22, f"{name}: truncated")
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    expect((reserved, kind, count) == (0, 1, 1),
           f"{name}: ICONDIR is {(reserved, kind, count)}, want (0, 1, 1)")
    w, h, colors, _, planes, bits, size, off = struct.unpack_from("<BBBBHHII", data, 6)
    expect((w, h, colors, planes, bits) == (32, 32, 0, 1, 24),
           f"{name}: entry says {w}x{h} colours={colors} planes={planes} bits={bits}")
    expect(off == 22 and off + size == len(data),
           f"{name}: image at {off}+{size} does not match file size {len(data)}")
    dw, dh, _, pix = parse_dib(data, off, name)
    expect((dw, dh) == (32, 64), f"{name}: image header {dw}x{dh}, want 32x64")
    xor_len, and_len = 32 * 32 * 3, 32 * 4
    expect(size == 40 + xor_len + and_len,
           f"{name}: image is {size} bytes, want {40 + xor_len + and_len}")
    expect(not any(data[pix + xor_len:]), f"{name}: AND mask not fully opaque")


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
    print("assets OK: the menu background and the stripes as painted from their pieces, logo.bmp, tallivant.ico")
    return 0


if __name__ == "__main__":
    sys.exit(main())
