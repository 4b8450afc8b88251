#!/usr/bin/env python3
"""Draws the skins' images: the login window's night-fortress backdrop, the white
caption-button glyphs and the login caption's account badge, at 100 % and once more for
each screen scale of SCALES, as name@150.png and so on (the window library picks the one
made for its scale). Each drawing is made at the scale, not stretched: lines stay sharp.
Standard library only; the output is committed beside the skins, so run this again only
after changing a drawing.

    python3 skin/make_skin_art.py [output folder, default: this script's folder]
"""
import math
import os
import struct
import sys
import zlib

# The screen scales, in percent, that versions are drawn for beside the 100 % images
# (duilib/CImageCache.h looks for the same).
SCALES = (125, 150, 175, 200, 250, 300)


def write_png(path, width, height, rgba):
    """rgba: bytearray of width*height*4 bytes, rows top to bottom."""
    raw = bytearray()
    stride = width * 4
    for y in range(height):
        raw.append(0)  # filter: none
        raw += rgba[y * stride:(y + 1) * stride]

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


class Canvas:
    def __init__(self, width, height, fill=(0, 0, 0, 0)):
        self.w, self.h = width, height
        self.px = [list(fill) for _ in range(width * height)]

    def blend(self, x, y, color, alpha):
        """Paints color over (x, y) with coverage alpha in [0, 1]."""
        if alpha <= 0 or not (0 <= x < self.w and 0 <= y < self.h):
            return
        alpha = min(alpha, 1.0) * color[3] / 255.0
        p = self.px[y * self.w + x]
        out_a = alpha + p[3] / 255.0 * (1 - alpha)
        if out_a <= 0:
            return
        for i in range(3):
            p[i] = (color[i] * alpha + p[i] * (p[3] / 255.0) * (1 - alpha)) / out_a
        p[3] = out_a * 255.0

    def rgba(self):
        out = bytearray()
        for p in self.px:
            out += bytes(max(0, min(255, int(round(c)))) for c in p)
        return out


def lerp(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def gradient(stops, t):
    """stops: [(position, colour)], positions rising from 0 to 1."""
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        if t <= p1:
            return lerp(c0, c1, (t - p0) / (p1 - p0) if p1 > p0 else 0)
    return stops[-1][1]


class Lcg:
    """Deterministic, so that the committed images do not change from run to run."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state / 0x7FFFFFFF


def ridge(x, parts, base):
    return base + sum(a * math.sin(x * f + p) for a, f, p in parts)


def draw_login_background(path, s=1.0):
    """s: the screen scale. Every place below is at 100 % and multiplied by s."""
    def R(v):
        return int(math.floor(v * s + 0.5))

    W, H = R(1080), R(700)
    c = Canvas(W, H)
    sky = [(0.0, (9, 12, 34, 255)), (0.45, (34, 24, 70, 255)),
           (0.72, (112, 48, 78, 255)), (0.86, (196, 104, 62, 255)), (1.0, (230, 150, 80, 255))]
    horizon = 600.0
    for y in range(H):
        col = gradient(sky, min(1.0, y / s / horizon))
        row = y * W
        for x in range(W):
            c.px[row + x] = list(col)

    # Stars in the upper sky, fewer towards the horizon: a pixel at 100 %, a dot of that
    # size at other scales.
    rnd = Lcg(20240617)
    for _ in range(420):
        sx, sy = rnd.next() * 1080, rnd.next() ** 1.7 * 380
        b = 0.35 + 0.65 * rnd.next()
        if s == 1.0:
            x, y = int(sx), int(sy) + 34
            c.blend(x, y, (255, 246, 220, 255), b)
            if b > 0.92:
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    c.blend(x + dx, y + dy, (255, 240, 200, 255), 0.35)
            continue
        cx, cy = (int(sx) + 0.5) * s, (int(sy) + 34 + 0.5) * s
        reach = 1.5 * s if b > 0.92 else 0.5 * s
        for y in range(int(cy - reach - 1), int(cy + reach + 2)):
            for x in range(int(cx - reach - 1), int(cx + reach + 2)):
                d = max(abs(x + 0.5 - cx), abs(y + 0.5 - cy))
                core = max(0.0, min(1.0, 0.5 * s + 0.5 - d))
                if core > 0:
                    c.blend(x, y, (255, 246, 220, 255), b * core)
                elif b > 0.92:
                    ring = abs(x + 0.5 - cx) + abs(y + 0.5 - cy)
                    c.blend(x, y, (255, 240, 200, 255), 0.35 * max(0.0, min(1.0, 1.5 * s + 0.5 - ring)))

    # The moon with its glow.
    mx, my, mr, glow = 118 * s, 112 * s, 38 * s, 170 * s
    for y in range(int(my - glow), int(my + glow)):
        for x in range(int(mx - glow), int(mx + glow)):
            d = math.hypot(x - mx, y - my)
            if d < mr + 1:
                cover = max(0.0, min(1.0, mr + 0.5 - d))
                shade = 1.0 - 0.12 * ((x / s - 118 + 20) ** 2 + (y / s - 112 + 14) ** 2) / (38 * 38 * 2)
                c.blend(x, y, (int(250 * shade), int(236 * shade), int(200 * shade), 255), cover)
            elif d < glow:
                c.blend(x, y, (255, 220, 170, 255), 0.22 * (1 - (d - mr) / (glow - mr)) ** 2.2)

    # Three mountain ranges, each darker and nearer.
    ranges = [
        (ridge, [(38, 0.006, 0.5), (18, 0.017, 1.9), (7, 0.051, 0.2)], 430, (70, 40, 84, 255)),
        (ridge, [(44, 0.004, 2.2), (20, 0.013, 0.7), (9, 0.037, 2.8)], 500, (42, 24, 58, 255)),
        (ridge, [(30, 0.003, 4.0), (14, 0.011, 1.1), (5, 0.043, 0.4)], 575, (20, 13, 32, 255)),
    ]
    for fn, parts, base, col in ranges:
        for x in range(W):
            top = fn(x / s, parts, base) * s
            y0 = int(math.floor(top))
            c.blend(x, y0, col, 1 - (top - y0))
            for y in range(y0 + 1, H):
                c.blend(x, y, col, 1.0)

    # The fortress on its hill at the left: keep, towers, battlements and banners.
    dark = (10, 7, 18, 255)
    hill_top = 548

    def rect(x0, y0, x1, y1, col=dark):
        for y in range(max(0, R(y0)), min(H, R(y1))):
            for x in range(max(0, R(x0)), min(W, R(x1))):
                c.blend(x, y, col, 1.0)

    def crenels(x0, x1, y, size=6):
        for x in range(x0, x1, size * 2):
            rect(x, y - size, min(x + size, x1), y)

    def spire(cx, base_y, half, height):
        for y in range(R(base_y - height), R(base_y)):
            t = (y / s - (base_y - height)) / height
            w = half * t * s
            for x in range(int(cx * s - w - 1), int(cx * s + w + 2)):
                cover = max(0.0, min(1.0, w + 0.5 - abs(x - cx * s)))
                c.blend(x, y, dark, cover)

    rect(60, hill_top - 70, 420, hill_top + 100)           # curtain wall
    crenels(60, 420, hill_top - 70)
    for tx, tw, th in ((70, 40, 150), (372, 40, 140), (150, 46, 190), (290, 46, 180)):
        rect(tx, hill_top - th, tx + tw, hill_top)
        crenels(tx - 4, tx + tw + 4, hill_top - th, 5)
    rect(200, hill_top - 250, 250, hill_top)               # the keep
    spire(225, hill_top - 250, 30, 80)
    spire(173, hill_top - 190, 26, 56)
    spire(313, hill_top - 180, 26, 56)
    rect(224, hill_top - 360, 226, hill_top - 330)         # flagpole and banner
    for y in range(R(hill_top - 360), R(hill_top - 344)):
        row = int(math.floor(y / s + 1e-9)) - (hill_top - 360)
        for x in range(R(226), R(226 + 26 - row // 2)):
            c.blend(x, y, (178, 34, 40, 255), 1.0)
    # Lit windows.
    rnd = Lcg(7)
    for tx, tw, th in ((150, 46, 190), (290, 46, 180), (200, 50, 250)):
        for row in range(3):
            wy = hill_top - th + 40 + row * 42
            wx = tx + tw // 2 - 3
            if rnd.next() < 0.8:
                rect(wx, wy, wx + 6, wy + 11, (255, 190, 90, 255))
                for gy in range(R(wy - 6), R(wy + 17)):
                    for gx in range(R(wx - 6), R(wx + 12)):
                        d = math.hypot(gx / s - wx - 3, gy / s - wy - 5.5)
                        if d > 4:
                            c.blend(gx, gy, (255, 170, 80, 255), 0.18 * max(0.0, 1 - d / 9))

    # The ground in front.
    for x in range(W):
        top = ridge(x / s, [(6, 0.01, 0.3), (3, 0.035, 1.2)], 640) * s
        y0 = int(math.floor(top))
        c.blend(x, y0, (8, 6, 14, 255), 1 - (top - y0))
        for y in range(y0 + 1, H):
            c.blend(x, y, (8, 6, 14, 255), 1.0)

    # The caption band: darkened, with a gold rule under it.
    for y in range(R(32)):
        for x in range(W):
            c.blend(x, y, (6, 6, 16, 255), 0.62)
    for y in range(R(32), R(33)):
        for x in range(W):
            c.blend(x, y, (212, 168, 84, 255), 0.75)

    # A gold frame around the room that the login pane takes (460, 295, 600 x 380).
    px0, py0, px1, py1 = R(460), R(295), R(1060), R(675)
    rim, shadow = 2 * s, 12 * s
    for y in range(py0 - R(12), py1 + R(12)):
        for x in range(px0 - R(12), px1 + R(12)):
            inside = px0 <= x < px1 and py0 <= y < py1
            if inside:
                continue
            dx = max(px0 - x, x - (px1 - 1), 0)
            dy = max(py0 - y, y - (py1 - 1), 0)
            d = math.hypot(dx, dy)
            if d <= rim:
                c.blend(x, y, (212, 168, 84, 255), 0.9)
            elif d <= shadow:
                c.blend(x, y, (0, 0, 0, 255), 0.35 * (1 - (d - rim) / (shadow - rim)))

    write_png(path, W, H, c.rgba())


def segment_distance(px, py, ax, ay, bx, by):
    vx, vy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy)))
    return math.hypot(px - ax - t * vx, py - ay - t * vy)


def draw_glyph(path, segments, s=1.0, size=32, width=1.6, color=(255, 255, 255, 255)):
    """A glyph of straight strokes, antialiased, on a transparent square; s: the scale."""
    px = int(math.floor(size * s + 0.5))
    scaled = [tuple(v * s for v in seg) for seg in segments]
    c = Canvas(px, px)
    for y in range(px):
        for x in range(px):
            d = min(segment_distance(x + 0.5, y + 0.5, *seg) for seg in scaled)
            c.blend(x, y, color, max(0.0, min(1.0, width * s / 2 + 0.5 - d)))
    write_png(path, px, px, c.rgba())


def box(x0, y0, x1, y1):
    return [(x0, y0, x1, y0), (x1, y0, x1, y1), (x1, y1, x0, y1), (x0, y1, x0, y0)]


GLYPHS = {
    "btn_close.png": [(11, 11, 21, 21), (21, 11, 11, 21)],
    "btn_min.png": [(10.5, 16.5, 21.5, 16.5)],
    "btn_max.png": box(10.5, 10.5, 21.5, 21.5),
    "btn_restore.png": box(10.5, 13.5, 18.5, 21.5) + [(13.5, 13.5, 13.5, 10.5), (13.5, 10.5, 21.5, 10.5),
                                                     (21.5, 10.5, 21.5, 18.5), (21.5, 18.5, 18.5, 18.5)],
    # Four corner brackets: the screen filled.
    "btn_fullscreen.png": [(9.5, 13, 9.5, 9.5), (9.5, 9.5, 13, 9.5), (19, 9.5, 22.5, 9.5), (22.5, 9.5, 22.5, 13),
                           (22.5, 19, 22.5, 22.5), (22.5, 22.5, 19, 22.5), (13, 22.5, 9.5, 22.5),
                           (9.5, 22.5, 9.5, 19)],
    # A window with an arrow down into the tray.
    "btn_bosskey.png": [(9.5, 9.5, 22.5, 9.5), (9.5, 9.5, 9.5, 18.5), (22.5, 9.5, 22.5, 18.5),
                        (16, 12.5, 16, 22.5), (12.5, 19, 16, 22.5), (19.5, 19, 16, 22.5)],
}


def draw_slot_badge(path, s=1.0):
    """The login caption's account badge: a dark pill with a thin gold rim, under the
    slot's number that the window writes over it; s: the scale."""
    w, h = int(math.floor(64 * s + 0.5)), int(math.floor(20 * s + 0.5))
    c = Canvas(w, h)
    r = h / 2.0
    for y in range(h):
        for x in range(w):
            # Distance from the pill's outline: negative inside.
            cx = min(max(x + 0.5, r), w - r)
            d = math.hypot(x + 0.5 - cx, y + 0.5 - r) - (r - 0.5)
            inside = max(0.0, min(1.0, 0.5 - d))
            if inside <= 0:
                continue
            c.blend(x, y, (40, 30, 72, 255), inside)
            rim = max(0.0, min(1.0, 1.2 * s - abs(d + 0.8 * s)))
            c.blend(x, y, (212, 168, 84, 255), rim * inside)
    write_png(path, w, h, c.rgba())


def versioned(folder, name, percent):
    """name at 100 %, or name@150.png and so on."""
    if percent == 100:
        return os.path.join(folder, name)
    stem, ext = os.path.splitext(name)
    return os.path.join(folder, "%s@%d%s" % (stem, percent, ext))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    os.makedirs(out, exist_ok=True)
    for percent in (100,) + SCALES:
        s = percent / 100.0
        draw_login_background(versioned(out, "login_bg.png", percent), s)
        for name, segments in GLYPHS.items():
            draw_glyph(versioned(out, name, percent), segments, s)
        draw_slot_badge(versioned(out, "slot_badge.png", percent), s)


if __name__ == "__main__":
    main()
