#!/usr/bin/env python3
"""Draws the program's tool images and emblem and writes them as XPM files.

Usage: python3 res/draw_icons.py   (writes the .xpm files beside this script,
and the emblem as PNG files in the desktop's icon sizes under icons/)

Each image is built from simple shapes (polygons, rectangles, circles) painted
back to front; every shape gets the same one-pixel outline so the set looks
alike.  There is no randomness, so a rerun gives byte-identical files.
"""

import math
import os
import struct
import zlib

OUTLINE = (0x2B, 0x33, 0x3E)
WHITE = (0xFF, 0xFF, 0xFF)

# Samples per pixel side when deciding whether a pixel belongs to a shape.
SUBSAMPLES = 4

# Colour keys for the XPM files; '"' and '\' are left out so that no key
# needs escaping inside a C string.
KEY_CHARS = (" .+@#$%&*=-;>,')!~{]^/(_:<[}|1234567890"
             "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ`")


# --- Shapes: predicates on continuous coordinates ---------------------------
# Pixel (x, y) covers [x, x+1) x [y, y+1).

def polygon(points):
    def inside(px, py):
        result = False
        count = len(points)
        for i in range(count):
            x0, y0 = points[i]
            x1, y1 = points[(i + 1) % count]
            if (y0 > py) != (y1 > py):
                cross_x = x0 + (py - y0) * (x1 - x0) / (y1 - y0)
                if px < cross_x:
                    result = not result
        return result
    return inside


def rect(x0, y0, x1, y1):
    return lambda px, py: x0 <= px < x1 and y0 <= py < y1


def ellipse(cx, cy, rx, ry):
    return lambda px, py: ((px - cx) / rx) ** 2 + ((py - cy) / ry) ** 2 <= 1.0


def circle(cx, cy, r):
    return ellipse(cx, cy, r, r)


def union(*shapes):
    return lambda px, py: any(shape(px, py) for shape in shapes)


def difference(shape, cut):
    return lambda px, py: shape(px, py) and not cut(px, py)


# --- Fills ------------------------------------------------------------------

def mix(a, b, t):
    t = min(max(t, 0.0), 1.0)
    return tuple(int(round(ca + (cb - ca) * t)) for ca, cb in zip(a, b))


def quantise(t, steps):
    """Rounds a 0..1 blend to a few levels to keep the palettes small."""
    t = min(max(t, 0.0), 1.0)
    return round(t * (steps - 1)) / (steps - 1)


def vertical(top, bottom, y0, y1, steps=4):
    def colour(x, y):
        t = (y + 0.5 - y0) / max(y1 - y0, 1)
        return mix(top, bottom, quantise(t, steps))
    return colour


def radial(inner, outer, cx, cy, radius, steps=8):
    def colour(x, y):
        t = math.hypot(x + 0.5 - cx, y + 0.5 - cy) / radius
        return mix(inner, outer, quantise(t, steps))
    return colour


# --- Canvas -----------------------------------------------------------------

class Canvas:
    def __init__(self, size):
        self.size = size
        self.pixels = [[None] * size for _ in range(size)]

    def mask(self, shape):
        """Pixels at least half covered by the shape."""
        cells = set()
        step = 1.0 / SUBSAMPLES
        needed = SUBSAMPLES * SUBSAMPLES / 2
        for y in range(self.size):
            for x in range(self.size):
                hits = 0
                for sy in range(SUBSAMPLES):
                    for sx in range(SUBSAMPLES):
                        if shape(x + (sx + 0.5) * step, y + (sy + 0.5) * step):
                            hits += 1
                if hits >= needed:
                    cells.add((x, y))
        return cells

    def paint(self, shape, fill, outline=OUTLINE):
        cells = self.mask(shape)
        for x, y in cells:
            self.pixels[y][x] = fill(x, y) if callable(fill) else fill
        if outline is None:
            return
        for x, y in cells:
            neighbours = ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1))
            if any(n not in cells for n in neighbours):
                self.pixels[y][x] = outline

    def dot(self, x, y, colour):
        self.pixels[y][x] = colour

    def hline(self, x0, x1, y, colour):
        for x in range(x0, x1 + 1):
            self.dot(x, y, colour)


# --- XPM output -------------------------------------------------------------

def hex_colour(rgb):
    return "#%02X%02X%02X" % rgb


def write_xpm(canvas, name, directory):
    colours = [None]
    for row in canvas.pixels:
        for pixel in row:
            if pixel not in colours:
                colours.append(pixel)
    per_pixel = 1 if len(colours) <= len(KEY_CHARS) else 2
    if per_pixel == 1:
        keys = list(KEY_CHARS[:len(colours)])
    else:
        keys = [a + b for a in KEY_CHARS for b in KEY_CHARS][:len(colours)]
    key_of = dict(zip(colours, keys))

    lines = ["/* XPM */", "static const char *%s_xpm[] = {" % name,
             '"%d %d %d %d",' % (canvas.size, canvas.size, len(colours),
                                 per_pixel)]
    for colour, key in zip(colours, keys):
        value = "None" if colour is None else hex_colour(colour)
        lines.append('"%s c %s",' % (key, value))
    rows = ['"%s"' % "".join(key_of[p] for p in row) for row in canvas.pixels]
    lines.append(",\n".join(rows))
    lines.append("};")
    with open(os.path.join(directory, name + ".xpm"), "w") as out:
        out.write("\n".join(lines) + "\n")


# --- PNG output -------------------------------------------------------------
# The desktop's icon theme wants PNG files; written by hand so the script
# keeps needing nothing beyond Python itself.

def png_chunk(kind, data):
    body = kind + data
    return (struct.pack(">I", len(data)) + body
            + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF))


def write_png(canvas, path):
    raw = bytearray()
    for row in canvas.pixels:
        raw.append(0)  # no filter
        for pixel in row:
            raw.extend((0, 0, 0, 0) if pixel is None else pixel + (0xFF,))
    header = struct.pack(">IIBBBBB", canvas.size, canvas.size, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(png_chunk(b"IHDR", header))
        out.write(png_chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        out.write(png_chunk(b"IEND", b""))


# --- The images -------------------------------------------------------------

def draw_new():
    """A blank page with its top right corner folded down."""
    c = Canvas(16)
    c.paint(polygon([(2, 1), (10, 1), (14, 5), (14, 15), (2, 15)]),
            vertical(WHITE, (0xE4, 0xE8, 0xEE), 1, 15))
    c.paint(polygon([(9.5, 0.5), (9.5, 5.5), (14.5, 5.5)]), (0xC6, 0xCE, 0xD8))
    return c


def draw_open():
    """A folder with its front flap tipped open."""
    c = Canvas(16)
    c.paint(polygon([(0, 2), (6, 2), (8, 4), (14, 4), (14, 15), (0, 15)]),
            vertical((0xE9, 0xB4, 0x3C), (0xC8, 0x8C, 0x1E), 2, 15))
    c.paint(polygon([(4, 7), (16, 7), (13, 15), (1, 15)]),
            vertical((0xFF, 0xE4, 0x8A), (0xF2, 0xBE, 0x4A), 7, 15))
    return c


def draw_save():
    """A floppy disk: metal shutter at the top, label at the bottom."""
    c = Canvas(16)
    c.paint(polygon([(1, 1), (14, 1), (15, 2), (15, 15), (1, 15)]),
            vertical((0x5B, 0x9B, 0xEA), (0x2C, 0x64, 0xBA), 1, 15))
    c.paint(rect(4, 1, 12, 7), (0xD3, 0xD9, 0xE0))
    c.paint(rect(8, 2, 10, 6), (0x44, 0x52, 0x62), outline=None)
    c.paint(rect(3, 9, 13, 16), WHITE)
    for y in (11, 13):
        c.hline(5, 10, y, (0xA9, 0xB4, 0xC2))
    return c


def draw_undo():
    """A band bending from the bottom right up to a head pointing left."""
    c = Canvas(16)
    cx, cy = 5.5, 15
    band = difference(circle(cx, cy, 10), circle(cx, cy, 6))
    bend = lambda px, py: px >= cx and py <= cy and band(px, py)
    arrow = union(polygon([(0.5, 7), (6, 1.5), (6, 12.5)]), bend)
    c.paint(arrow, vertical((0x6F, 0xAE, 0xF2), (0x2A, 0x66, 0xC0), 1, 15))
    return c


def draw_redo():
    """The undo image mirrored: the band bends up to a head pointing right."""
    c = Canvas(16)
    cx, cy = 10.5, 15
    band = difference(circle(cx, cy, 10), circle(cx, cy, 6))
    bend = lambda px, py: px <= cx and py <= cy and band(px, py)
    arrow = union(polygon([(15.5, 7), (10, 1.5), (10, 12.5)]), bend)
    c.paint(arrow, vertical((0x6F, 0xAE, 0xF2), (0x2A, 0x66, 0xC0), 1, 15))
    return c


def draw_run():
    """A green play triangle."""
    c = Canvas(16)
    c.paint(polygon([(3, 1.5), (14.5, 8), (3, 14.5)]),
            vertical((0x7E, 0xDB, 0x6C), (0x2E, 0x9A, 0x34), 1, 15))
    return c


def draw_stop():
    """A red square."""
    c = Canvas(16)
    c.paint(rect(3, 3, 13, 13),
            vertical((0xF4, 0x73, 0x62), (0xC4, 0x22, 0x1C), 3, 13))
    return c


def draw_auto_transfer():
    """A lightning bolt: changes go out by themselves, at once."""
    c = Canvas(16)
    bolt = polygon([(6, 0.5), (12.5, 0.5), (9.5, 6), (14, 6),
                    (4.5, 15.8), (5.8, 10), (2.5, 10)])
    c.paint(bolt, vertical((0xFF, 0xEC, 0x7A), (0xF2, 0x9C, 0x00), 1, 15))
    return c


def draw_emblem(size):
    """A glowing drop: a circle with a point on top, lit from the upper left."""
    c = Canvas(size)
    s = size / 32.0
    cx, cy, r = 15.5 * s, 20 * s, 10.5 * s
    tip_x, tip_y = 15.5 * s, 1.2 * s
    # The sides of the point touch the circle where they meet it.
    reach = math.acos(r / (cy - tip_y))
    left = (cx - r * math.sin(reach), cy - r * math.cos(reach))
    right = (cx + r * math.sin(reach), cy - r * math.cos(reach))
    drop = union(circle(cx, cy, r),
                 polygon([(tip_x, tip_y), right, (cx, cy), left]))
    c.paint(drop, radial((0xB8, 0xF6, 0xFF), (0x10, 0x6E, 0xE0),
                         12.5 * s, 15.5 * s, 15.5 * s))
    c.paint(ellipse(11.8 * s, 17.5 * s, 2.1 * s, 3.6 * s), WHITE,
            outline=None)
    c.paint(rect(13 * s, 12 * s, 15 * s, 14 * s), WHITE, outline=None)
    return c


IMAGES = [
    ("tool_new", draw_new),
    ("tool_open", draw_open),
    ("tool_save", draw_save),
    ("tool_undo", draw_undo),
    ("tool_redo", draw_redo),
    ("tool_run", draw_run),
    ("tool_stop", draw_stop),
    ("tool_auto_transfer", draw_auto_transfer),
    ("window_icon", lambda: draw_emblem(32)),
    ("about_icon", lambda: draw_emblem(48)),
]


# The sizes of the hicolor icon theme that the install fills.
THEME_ICON_SIZES = (16, 32, 48, 128)


def main():
    directory = os.path.dirname(os.path.abspath(__file__))
    for name, draw in IMAGES:
        write_xpm(draw(), name, directory)
    icons = os.path.join(directory, "icons")
    os.makedirs(icons, exist_ok=True)
    for size in THEME_ICON_SIZES:
        write_png(draw_emblem(size),
                  os.path.join(icons, "lumidrop_%d.png" % size))


if __name__ == "__main__":
    main()
