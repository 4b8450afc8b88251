#!/usr/bin/env python3
"""Draws the application icon: a gold "V" on a deep-blue shield, at 16, 32 and 48 px.

Writes a Windows .ico of 32-bit images (BGRA bitmaps with AND masks), with nothing
but the standard library, so the build needs no image tools.
"""
import math
import struct
import sys

SIZES = (16, 32, 48)
SUPERSAMPLE = 4


def inside_shield(x, y):
    # Unit square coordinates; a shield: straight top, round bottom point.
    if y < 0.08 or x < 0.1 or x > 0.9:
        return False
    if y < 0.55:
        return True
    # Lower half narrows to a point at (0.5, 0.95).
    half = 0.4 * math.cos((y - 0.55) / 0.40 * math.pi / 2)
    return abs(x - 0.5) <= half and y <= 0.95


def dist_to_segment(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    cx, cy = ax + t * dx, ay + t * dy
    return math.hypot(px - cx, py - cy)


def in_v(x, y):
    w = 0.085
    return (dist_to_segment(x, y, 0.3, 0.25, 0.5, 0.74) < w or
            dist_to_segment(x, y, 0.7, 0.25, 0.5, 0.74) < w)


def pixel(x, y):
    """Colour (r, g, b, a) at unit coordinates."""
    if not inside_shield(x, y):
        return (0, 0, 0, 0)
    if in_v(x, y):
        shade = 1.0 - 0.35 * y
        return (int(250 * shade), int(200 * shade), int(70 * shade), 255)
    # Rim of the shield a lighter blue than its face.
    rim = not inside_shield(x - 0.05, y) or not inside_shield(x + 0.05, y) or \
        not inside_shield(x, y + 0.05) or not inside_shield(x, y - 0.05)
    if rim:
        return (120, 170, 230, 255)
    g = 1.0 - 0.5 * y
    return (int(20 * g), int(50 * g + 20), int(120 * g + 40), 255)


def render(size):
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(SUPERSAMPLE):
                for sx in range(SUPERSAMPLE):
                    x = (px + (sx + 0.5) / SUPERSAMPLE) / size
                    y = (py + (sy + 0.5) / SUPERSAMPLE) / size
                    r, g, b, a = pixel(x, y)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SUPERSAMPLE * SUPERSAMPLE
            a = acc[3] / n
            if acc[3]:
                row.append((acc[0] // acc[3], acc[1] // acc[3], acc[2] // acc[3], int(a)))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def bitmap(size):
    rows = render(size)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    xor = bytearray()
    for row in reversed(rows):  # bottom-up
        for r, g, b, a in row:
            xor += bytes((b, g, r, a))
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for i, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[i // 8] |= 0x80 >> (i % 8)
        mask += bits
    return header + bytes(xor) + bytes(mask)


def main(path):
    images = [bitmap(s) for s in SIZES]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip(SIZES, images):
        out += struct.pack('<BBBBHHII', size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for data in images:
        out += data
    with open(path, 'wb') as f:
        f.write(out)


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else 'varnholt.ico')
