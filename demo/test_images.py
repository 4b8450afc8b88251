"""Cursor images for the cursor test page, made once in memory: a PNG, a .cur with its
own hot spot, an SVG, and images too large to be a cursor anywhere or only where they
fit. The sword is served only with the cookie the page sets, as a page's own images are
(hostile_pages.test_file)."""

import struct
import zlib

COOKIE = "vh-cursor=1"


def png(width, height, pixel):
    """width x height, every pixel the RGBA tuple pixel(x, y)."""
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


def cur(image, width, height, hot_x, hot_y):
    """A .cur file holding one PNG image with its hot spot."""
    return (struct.pack("<HHH", 0, 2, 1) +
            struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, hot_x, hot_y, len(image), 6 + 16) + image)


def _sword(x, y):
    # Red, with a clear top-left corner: the shape is the image's alpha.
    return (0, 0, 0, 0) if x < 8 and y < 8 else (255, 0, 0, 255)


IMAGES = {
    "cursor-sword.png": (png(32, 32, _sword), "image/png"),
    "cursor-cross.cur": (cur(png(32, 32, lambda x, y: (0, 0, 255, 255)), 32, 32, 5, 7), "image/x-icon"),
    "cursor-gem.svg": (b'<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24">'
                       b'<rect width="24" height="24" fill="#00ff00"/></svg>', "image/svg+xml"),
    "cursor-big.png": (png(64, 64, lambda x, y: (255, 0, 255, 255)), "image/png"),
    "cursor-huge.png": (png(200, 200, lambda x, y: (255, 255, 0, 255)), "image/png"),
}


def image(name, cookies):
    """(bytes, media type) for the image, or None (the sword without the page's cookie)."""
    found = IMAGES.get(name)
    if found and name == "cursor-sword.png" and COOKIE not in cookies.replace(" ", "").split(";"):
        return None
    return found
