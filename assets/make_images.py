#!/usr/bin/env python3
"""Draws the two embedded images, LogoLockup.png (500 x 161) and AppIconSmall.png
(128 x 128), from strokes and distance fields. Standard library only; the output
is identical on every run. Each file is padded with a comment chunk to its fixed
byte size, so the embedded resource sizes never drift.

Run from anywhere: python3 assets/make_images.py
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

LOGO_SIZE = (500, 161)
LOGO_BYTES = 5964
ICON_SIZE = (128, 128)
ICON_BYTES = 14806

SAPPHIRE = (0x4D, 0x82, 0xE0)
GLACIER = (0x76, 0xA6, 0xF5)
TEXT_TOP = (0xF3, 0xF3, 0xF6)
TEXT_BOTTOM = (0xC4, 0xC6, 0xCF)


class Canvas:
    """Straight-alpha RGBA floats, composited with 'over'."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.pixels = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]

    def blend(self, x, y, colour, coverage):
        if coverage <= 0.0:
            return
        p = self.pixels[y * self.width + x]
        a_src = min(coverage, 1.0) * (colour[3] if len(colour) > 3 else 1.0)
        a_out = a_src + p[3] * (1.0 - a_src)
        if a_out <= 0.0:
            return
        for c in range(3):
            p[c] = (colour[c] * a_src + p[c] * p[3] * (1.0 - a_src)) / a_out
        p[3] = a_out

    def png_rows(self):
        rows = bytearray()
        for y in range(self.height):
            rows.append(0)
            for x in range(self.width):
                r, g, b, a = self.pixels[y * self.width + x]
                rows += bytes((clamp_byte(r), clamp_byte(g), clamp_byte(b), clamp_byte(a * 255.0)))
        return bytes(rows)


def clamp_byte(v):
    return max(0, min(255, int(round(v))))


def mix(c1, c2, t):
    return tuple(a + (b - a) * t for a, b in zip(c1, c2))


def segment_distance(px, py, seg):
    x0, y0, x1, y1 = seg
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0.0 else max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / length2))
    return math.hypot(px - (x0 + t * dx), py - (y0 + t * dy))


def arc_distance(px, py, arc):
    # Angles clockwise from twelve o'clock, y downwards, a0 < a1.
    cx, cy, r, a0, a1 = arc
    angle = math.atan2(px - cx, -(py - cy))
    while angle < a0:
        angle += 2.0 * math.pi
    if angle <= a1:
        return abs(math.hypot(px - cx, py - cy) - r)
    ends = [(cx + r * math.sin(a), cy - r * math.cos(a)) for a in (a0, a1)]
    return min(math.hypot(px - ex, py - ey) for ex, ey in ends)


def primitive_bounds(kind, data, pad):
    if kind == "seg":
        x0, y0, x1, y1 = data
        return min(x0, x1) - pad, min(y0, y1) - pad, max(x0, x1) + pad, max(y0, y1) + pad
    cx, cy, r = data[0], data[1], data[2]
    return cx - r - pad, cy - r - pad, cx + r + pad, cy + r + pad


def stroke_coverage(width, height, primitives, stroke):
    """Coverage map of round-capped strokes (max over primitives)."""
    coverage = {}
    half = stroke / 2.0
    for kind, data in primitives:
        x0, y0, x1, y1 = primitive_bounds(kind, data, half + 1.0)
        for y in range(max(0, int(y0)), min(height, int(math.ceil(y1)) + 1)):
            for x in range(max(0, int(x0)), min(width, int(math.ceil(x1)) + 1)):
                px, py = x + 0.5, y + 0.5
                d = segment_distance(px, py, data) if kind == "seg" else arc_distance(px, py, data)
                c = max(0.0, min(1.0, half - d + 0.5))
                if c > coverage.get((x, y), 0.0):
                    coverage[(x, y)] = c
    return coverage


def letter_strokes(letter, left, top, w, h, s):
    """Centre lines of one geometric capital in a w x h box; s is the stroke width."""
    hs = s / 2.0
    l, t, r, b = left + hs, top + hs, left + w - hs, top + h - hs
    seg = lambda x0, y0, x1, y1: ("seg", (x0, y0, x1, y1))
    arc = lambda cx, cy, rad, a0, a1: ("arc", (cx, cy, rad, a0, a1))
    if letter == "T":
        return [seg(l, t, r, t), seg((l + r) / 2, t, (l + r) / 2, b)]
    if letter == "I":
        return [seg(l, t, l, b)]
    if letter == "N":
        return [seg(l, b, l, t), seg(l, t, r, b), seg(r, b, r, t)]
    if letter == "D":
        rad = (b - t) / 2.0
        bx = r - rad
        return [seg(l, t, l, b), seg(l, t, bx, t), seg(l, b, bx, b), arc(bx, (t + b) / 2, rad, 0.0, math.pi)]
    if letter == "R":
        mid = top + h * 0.54
        rad = (mid - t) / 2.0
        bx = r - rad
        return [seg(l, t, l, b), seg(l, t, bx, t), seg(l, mid, bx, mid), arc(bx, t + rad, rad, 0.0, math.pi),
                seg(left + w * 0.5, mid, r, b)]
    if letter == "E":
        return [seg(l, t, l, b), seg(l, t, r, t), seg(l, (t + b) / 2, r - w * 0.12, (t + b) / 2), seg(l, b, r, b)]
    if letter == "L":
        return [seg(l, t, l, b), seg(l, b, r, b)]
    raise ValueError(letter)


def knob_mark(cx, cy, radius, stroke):
    """The product mark: a 270 degree ring open at the bottom, a pointer and a hub."""
    sweep = 0.75 * math.pi
    ring = [("arc", (cx, cy, radius, -sweep, sweep))]
    pointer_angle = 0.28 * math.pi
    inner, outer = radius * 0.22, radius * 0.62
    pointer = [("seg", (cx + inner * math.sin(pointer_angle), cy - inner * math.cos(pointer_angle),
                        cx + outer * math.sin(pointer_angle), cy - outer * math.cos(pointer_angle)))]
    return ring, pointer


def paint_coverage(canvas, coverage, colour_at):
    for (x, y), c in coverage.items():
        canvas.blend(x, y, colour_at(x, y), c)


def paint_disc(canvas, cx, cy, radius, colour):
    for y in range(max(0, int(cy - radius - 1)), min(canvas.height, int(cy + radius + 2))):
        for x in range(max(0, int(cx - radius - 1)), min(canvas.width, int(cx + radius + 2))):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            canvas.blend(x, y, colour, max(0.0, min(1.0, radius - d + 0.5)))


def paint_mark(canvas, cx, cy, radius, stroke):
    ring, pointer = knob_mark(cx, cy, radius, stroke)
    top, bottom = cy - radius, cy + radius
    ring_colour = lambda x, y: mix(GLACIER, SAPPHIRE, (y - top) / (bottom - top))
    paint_coverage(canvas, stroke_coverage(canvas.width, canvas.height, ring, stroke), ring_colour)
    paint_coverage(canvas, stroke_coverage(canvas.width, canvas.height, pointer, stroke * 0.8), lambda x, y: TEXT_TOP)
    paint_disc(canvas, cx, cy, stroke * 0.55, GLACIER)


def draw_logo():
    width, height = LOGO_SIZE
    canvas = Canvas(width, height)
    centre_y = height / 2.0
    paint_mark(canvas, 8 + 54, centre_y, 48, 10)

    cap, stroke, gap = 56.0, 10.0, 13.0
    widths = {"T": 40, "I": stroke, "N": 42, "D": 42, "R": 40, "E": 34, "L": 32}
    top = centre_y - cap / 2.0
    primitives = []
    x = 138.0
    for letter in "TINDREL":
        primitives += letter_strokes(letter, x, top, widths[letter], cap, stroke)
        x += widths[letter] + gap
    text_colour = lambda px, py: mix(TEXT_TOP, TEXT_BOTTOM, max(0.0, min(1.0, (py - top) / cap)))
    paint_coverage(canvas, stroke_coverage(width, height, primitives, stroke), text_colour)
    return canvas


def rounded_box_distance(px, py, left, top, right, bottom, radius):
    cx, cy = (left + right) / 2.0, (top + bottom) / 2.0
    qx = abs(px - cx) - ((right - left) / 2.0 - radius)
    qy = abs(py - cy) - ((bottom - top) / 2.0 - radius)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def draw_icon():
    width, height = ICON_SIZE
    canvas = Canvas(width, height)
    state = 0x6C8E9CF5
    for y in range(height):
        for x in range(width):
            px, py = x + 0.5, y + 0.5
            d = rounded_box_distance(px, py, 4, 4, width - 4, height - 4, 26)
            rim = max(0.0, min(1.0, 0.5 - (d - 1.5)))
            canvas.blend(x, y, (8, 8, 10), rim)
            face = max(0.0, min(1.0, 0.5 - d))
            if face <= 0.0:
                continue
            state ^= (state << 13) & 0xFFFFFFFF
            state ^= state >> 17
            state ^= (state << 5) & 0xFFFFFFFF
            grain = ((state & 0xFF) / 255.0 - 0.5) * 3.0
            shade = mix((0x2C, 0x2D, 0x34), (0x12, 0x12, 0x16), py / height)
            canvas.blend(x, y, tuple(c + grain for c in shade), face)
            bevel = max(0.0, 1.0 - abs(d + 1.5)) * max(0.0, 1.0 - py / height) * 0.35
            canvas.blend(x, y, (255, 255, 255), bevel)
    paint_mark(canvas, width / 2.0, height / 2.0 + 2.0, 34, 9)
    return canvas


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def encode_png(canvas, target_bytes):
    header = struct.pack(">IIBBBBB", canvas.width, canvas.height, 8, 6, 0, 0, 0)
    body = chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(canvas.png_rows(), 9))
    png = b"\x89PNG\r\n\x1a\n" + body
    padding = target_bytes - len(png) - len(chunk(b"IEND", b"")) - len(chunk(b"tEXt", b"Comment\0"))
    if padding < 0:
        raise SystemExit("image needs %d bytes more than its fixed size" % -padding)
    png += chunk(b"tEXt", b"Comment\0" + b" " * padding) + chunk(b"IEND", b"")
    assert len(png) == target_bytes
    return png


def main():
    for name, canvas, size in (("LogoLockup.png", draw_logo(), LOGO_BYTES), ("AppIconSmall.png", draw_icon(), ICON_BYTES)):
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(encode_png(canvas, size))


if __name__ == "__main__":
    main()
