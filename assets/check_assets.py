#!/usr/bin/env python3
"""Verifies the generated bitmaps and icon; exits non-zero on the first fault.

The window draws black text straight onto parts of the background, so those
areas must stay light; the stripes bitmap is compared exactly.
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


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
    """Returns a pixel(x, y) -> (r, g, b) accessor with y counted from the top."""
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


def check_background():
    name = "menu_background.bmp"
    px = load_bmp(name, 734, 400)
    check_light(px, name, range(292, 734), range(400), 225, "text/button column")
    check_light(px, name, range(10, 293), range(5, 41), 200, "greeting band")
    # The artwork must actually be there, not a blank page.
    lum = [luminance(px(x, y)) for y in range(50, 320, 5) for x in range(0, 285, 5)]
    expect(sum(lum) / len(lum) < 150, f"{name}: artwork area is unexpectedly light")


def check_stripes():
    name = "stripes.bmp"
    px = load_bmp(name, 612, 176)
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
    checks = [check_background, check_stripes,
              lambda: load_bmp("logo.bmp", 75, 74), check_icon]
    try:
        for check in checks:
            check()
    except (Fault, OSError) as e:
        print(f"asset check failed: {e}", file=sys.stderr)
        return 1
    print("assets OK: menu_background.bmp, stripes.bmp, logo.bmp, tallivant.ico")
    return 0


if __name__ == "__main__":
    sys.exit(main())
