#!/usr/bin/env python3
"""Draws the six background pictures of the workbench and writes them as baseline JPEG files.

Usage: scripts/make-backgrounds.py [NAME ...]  (from anywhere; rewrites QuorvelDarireri/Resources/Workbench/NAME.jpg,
all six when no name is given)

Each picture is a landscape of soft light: a vertical sky gradient, a few wide glows, and flowing ridges or tides
whose edges fade over a few dozen pixels, with a touch of vignette and a tiny fixed dither against banding. The
recipe below is the whole design; nothing is read from elsewhere. Only the Python standard library is used, so the
JPEG encoder (baseline, 4:2:0, the standard tables scaled to QUALITY) is part of this file.

The upper part of every picture is where the window's chrome and the home page's welcome stand on the artwork
without a card beneath them: in "mist-jade" and "peach-dune" it stays pale (the program draws ink there), in the
four others it stays deep (the program draws white there), so that those texts keep their contrast.
"""
import math
import pathlib
import struct
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
TARGET = ROOT / "QuorvelDarireri/Resources/Workbench"
WIDTH, HEIGHT = 1920, 1200
QUALITY = 84

# name: sky stops (position 0..1 from the top, colour), glows (x, y, radius as fractions of the width, colour,
# strength), ridges (base y, [(amplitude, waves across the width, phase)], edge softness in pixels, top colour,
# bottom colour, opacity), vignette strength.
RECIPES = {
    "cyan-amber": {
        "sky": [(0.0, (12, 66, 90)), (0.31, (19, 94, 116)), (0.57, (30, 104, 124)), (0.78, (150, 150, 120)), (1.0, (226, 170, 104))],
        "glows": [(0.74, 0.82, 0.28, (255, 196, 128), 0.55), (0.18, 0.82, 0.26, (98, 176, 184), 0.30)],
        "ridges": [
            (0.63, [(34, 1.4, 0.8), (12, 4.1, 2.0)], 40, (66, 140, 156), (40, 110, 128), 0.62),
            (0.74, [(28, 1.1, 2.4), (9, 3.3, 0.4)], 26, (30, 96, 116), (18, 70, 88), 0.86),
            (0.86, [(22, 0.8, 4.1), (7, 2.7, 1.3)], 18, (14, 58, 74), (8, 40, 54), 0.92),
        ],
        "vignette": 0.16,
    },
    "mist-jade": {
        "sky": [(0.0, (226, 236, 226)), (0.45, (206, 224, 210)), (0.72, (170, 200, 182)), (1.0, (124, 164, 142))],
        "glows": [(0.70, 0.50, 0.34, (250, 248, 228), 0.50), (0.22, 0.70, 0.24, (188, 220, 200), 0.30)],
        "ridges": [
            (0.64, [(30, 1.5, 0.3), (10, 3.9, 1.7)], 46, (168, 198, 178), (150, 184, 164), 0.58),
            (0.76, [(24, 1.0, 2.2), (8, 3.1, 0.6)], 30, (128, 166, 146), (110, 150, 128), 0.78),
            (0.88, [(18, 0.7, 3.6), (6, 2.5, 2.2)], 20, (90, 128, 108), (76, 112, 94), 0.88),
        ],
        "vignette": 0.08,
    },
    "peach-dune": {
        "sky": [(0.0, (250, 234, 220)), (0.45, (244, 214, 194)), (0.72, (230, 182, 154)), (1.0, (204, 134, 106))],
        "glows": [(0.68, 0.56, 0.32, (255, 232, 204), 0.55), (0.16, 0.78, 0.22, (240, 196, 176), 0.30)],
        "ridges": [
            (0.65, [(26, 1.2, 1.1), (11, 3.4, 0.2)], 52, (232, 184, 158), (222, 168, 140), 0.60),
            (0.77, [(22, 0.9, 2.9), (8, 2.9, 1.6)], 34, (196, 136, 110), (182, 118, 94), 0.80),
            (0.89, [(16, 0.6, 0.7), (6, 2.2, 3.0)], 22, (160, 98, 78), (142, 84, 66), 0.90),
        ],
        "vignette": 0.08,
    },
    "ink-gold": {
        "sky": [(0.0, (12, 11, 10)), (0.45, (24, 20, 16)), (0.74, (52, 40, 26)), (1.0, (78, 58, 34))],
        "glows": [(0.72, 0.72, 0.30, (240, 197, 128), 0.30), (0.20, 0.86, 0.22, (150, 110, 64), 0.22)],
        "ridges": [
            (0.66, [(32, 1.3, 0.5), (10, 3.7, 2.3)], 34, (64, 50, 34), (52, 40, 28), 0.70),
            (0.70, [(32, 1.3, 0.5), (10, 3.7, 2.3)], 3, (214, 168, 98), (190, 146, 82), 0.22),
            (0.78, [(24, 1.0, 2.7), (8, 3.0, 0.9)], 24, (34, 27, 20), (26, 21, 16), 0.90),
            (0.89, [(18, 0.7, 4.4), (6, 2.4, 1.9)], 16, (18, 15, 12), (14, 12, 10), 0.94),
        ],
        "vignette": 0.22,
    },
    "indigo-tide": {
        "sky": [(0.0, (9, 14, 30)), (0.45, (18, 30, 60)), (0.74, (36, 58, 102)), (1.0, (56, 84, 134))],
        "glows": [(0.30, 0.74, 0.30, (166, 200, 239), 0.26), (0.80, 0.60, 0.22, (92, 128, 190), 0.22)],
        "ridges": [
            (0.62, [(22, 2.1, 1.9), (9, 5.2, 0.3)], 30, (40, 62, 104), (34, 54, 92), 0.66),
            (0.66, [(22, 2.1, 1.9), (9, 5.2, 0.3)], 3, (132, 170, 222), (116, 154, 210), 0.20),
            (0.76, [(18, 1.6, 0.4), (7, 4.4, 2.6)], 22, (22, 36, 66), (18, 30, 56), 0.86),
            (0.88, [(14, 1.2, 3.2), (5, 3.6, 1.1)], 16, (12, 20, 40), (10, 16, 32), 0.92),
        ],
        "vignette": 0.20,
    },
    "amethyst-night": {
        "sky": [(0.0, (18, 11, 27)), (0.45, (36, 23, 52)), (0.74, (72, 48, 98)), (1.0, (104, 70, 134))],
        "glows": [(0.68, 0.68, 0.30, (216, 181, 234), 0.28), (0.22, 0.84, 0.22, (140, 96, 172), 0.22)],
        "ridges": [
            (0.64, [(30, 1.2, 2.6), (11, 3.5, 0.8)], 36, (72, 50, 94), (62, 42, 82), 0.68),
            (0.77, [(24, 0.9, 0.9), (8, 2.8, 2.4)], 24, (40, 26, 56), (32, 20, 44), 0.88),
            (0.89, [(18, 0.7, 3.8), (6, 2.3, 0.5)], 16, (22, 14, 30), (18, 11, 25), 0.94),
        ],
        "vignette": 0.20,
    },
}


def mix(a, b, t):
    return a + (b - a) * t


def sky_colour(stops, t):
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        if t <= p1:
            f = 0.0 if p1 == p0 else (t - p0) / (p1 - p0)
            f = f * f * (3 - 2 * f)
            return tuple(mix(c0[i], c1[i], f) for i in range(3))
    return stops[-1][1]


def render(recipe):
    """The picture as three planes of floats (R, G, B), one list per row."""
    w, h = WIDTH, HEIGHT
    glows = []
    for gx, gy, radius, colour, strength in recipe["glows"]:
        r = radius * w
        columns = [math.exp(-((x - gx * w) / r) ** 2) for x in range(w)]
        glows.append((columns, gy * h, r, colour, strength))
    ridges = []
    for base, waves, soft, top, bottom, alpha in recipe["ridges"]:
        curve = []
        for x in range(w):
            t = x / w
            curve.append(base * h + sum(a * math.sin(t * n * 2 * math.pi + p) for a, n, p in waves))
        ridges.append((curve, soft, top, bottom, alpha, base * h))
    vignette = recipe["vignette"]
    # A fixed ordered dither of a quarter step hides the gradients' banding without adding noise JPEG must keep.
    bayer = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]
    planes = ([], [], [])
    for y in range(h):
        sr, sg, sb = sky_colour(recipe["sky"], y / (h - 1))
        glow_rows = [(columns, math.exp(-((y - cy) / r) ** 2) * strength, colour)
                     for columns, cy, r, colour, strength in glows]
        ridge_rows = []
        for curve, soft, top, bottom, alpha, base in ridges:
            depth = max(0.0, min(1.0, (y - base + 60) / (h - base + 60)))
            ridge_rows.append((curve, soft, tuple(mix(top[i], bottom[i], depth) for i in range(3)), alpha))
        vy = (y / h - 0.5) * 2
        rr, gg, bb = [], [], []
        dither_row = bayer[y & 3]
        for x in range(w):
            r, g, b = sr, sg, sb
            for columns, row_factor, colour in glow_rows:
                a = columns[x] * row_factor
                r += (colour[0] - r) * a
                g += (colour[1] - g) * a
                b += (colour[2] - b) * a
            for curve, soft, colour, alpha in ridge_rows:
                t = (y - curve[x]) / soft + 0.5
                if t <= 0:
                    continue
                a = alpha if t >= 1 else alpha * t * t * (3 - 2 * t)
                r += (colour[0] - r) * a
                g += (colour[1] - g) * a
                b += (colour[2] - b) * a
            vx = (x / w - 0.5) * 2
            shade = 1 - vignette * (vx * vx * 0.6 + vy * vy * 0.4)
            d = (dither_row[x & 3] - 7.5) / 32
            rr.append(r * shade + d)
            gg.append(g * shade + d)
            bb.append(b * shade + d)
        planes[0].append(rr)
        planes[1].append(gg)
        planes[2].append(bb)
    return planes


# ---- baseline JPEG ----------------------------------------------------------------------------------------------

ZIGZAG = [0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5, 12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6, 7,
          14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46,
          53, 60, 61, 54, 47, 55, 62, 63]

LUMINANCE_Q = [16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14, 13, 16, 24, 40, 57, 69, 56, 14, 17,
               22, 29, 51, 87, 80, 62, 18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104, 113, 92, 49, 64, 78,
               87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99]
CHROMINANCE_Q = [17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99, 99, 99, 47,
                 66, 99, 99, 99, 99, 99, 99] + [99] * 32

DC_LUMINANCE = ([0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0], list(range(12)))
DC_CHROMINANCE = ([0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0], list(range(12)))
AC_LUMINANCE = ([0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D], [
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22, 0x71, 0x14,
    0x32, 0x81, 0x91, 0xA1, 0x08, 0x23, 0x42, 0xB1, 0xC1, 0x15, 0x52, 0xD1, 0xF0, 0x24, 0x33, 0x62, 0x72, 0x82, 0x09,
    0x0A, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A,
    0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x63, 0x64, 0x65,
    0x66, 0x67, 0x68, 0x69, 0x6A, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88,
    0x89, 0x8A, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9,
    0xAA, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA,
    0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA,
    0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA])
AC_CHROMINANCE = ([0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77], [
    0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71, 0x13, 0x22, 0x32,
    0x81, 0x08, 0x14, 0x42, 0x91, 0xA1, 0xB1, 0xC1, 0x09, 0x23, 0x33, 0x52, 0xF0, 0x15, 0x62, 0x72, 0xD1, 0x0A, 0x16,
    0x24, 0x34, 0xE1, 0x25, 0xF1, 0x17, 0x18, 0x19, 0x1A, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x35, 0x36, 0x37, 0x38, 0x39,
    0x3A, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x63, 0x64,
    0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x82, 0x83, 0x84, 0x85, 0x86,
    0x87, 0x88, 0x89, 0x8A, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7,
    0xA8, 0xA9, 0xAA, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8,
    0xC9, 0xCA, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9,
    0xEA, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA])

# The 8-point DCT as a matrix: row u holds c(u)/2 * cos((2x + 1) u pi / 16).
DCT = [[(math.sqrt(0.5) if u == 0 else 1.0) / 2 * math.cos((2 * x + 1) * u * math.pi / 16) for x in range(8)]
       for u in range(8)]


def scaled_table(table):
    scale = 5000 / QUALITY if QUALITY < 50 else 200 - 2 * QUALITY
    return [max(1, min(255, (value * scale + 50) // 100)) for value in table]


def huffman_codes(table):
    """Symbol -> (code, length) of a table given as counts per length and symbols."""
    counts, symbols = table
    codes, code, index = {}, 0, 0
    for length in range(1, 17):
        for _ in range(counts[length - 1]):
            codes[symbols[index]] = (code, length)
            code += 1
            index += 1
        code <<= 1
    return codes


class BitWriter:
    def __init__(self):
        self.out = bytearray()
        self.accumulator = 0
        self.count = 0

    def write(self, value, length):
        self.accumulator = (self.accumulator << length) | (value & ((1 << length) - 1))
        self.count += length
        while self.count >= 8:
            self.count -= 8
            byte = (self.accumulator >> self.count) & 0xFF
            self.out.append(byte)
            if byte == 0xFF:
                self.out.append(0)
        self.accumulator &= (1 << self.count) - 1

    def flush(self):
        if self.count:
            self.write((1 << (8 - self.count)) - 1, 8 - self.count)


def forward_dct(block):
    """The 64 coefficients of an 8x8 block of level-shifted samples (row-major lists)."""
    rows = []
    for y in range(8):
        row = block[y * 8:y * 8 + 8]
        rows.append([sum(m * s for m, s in zip(DCT[u], row)) for u in range(8)])
    result = [0.0] * 64
    for u in range(8):
        column = [rows[y][u] for y in range(8)]
        for v in range(8):
            result[v * 8 + u] = sum(m * s for m, s in zip(DCT[v], column))
    return result


def category(value):
    value = abs(value)
    size = 0
    while value:
        size += 1
        value >>= 1
    return size


def encode_block(writer, block, quant, dc_codes, ac_codes, previous_dc):
    coefficients = forward_dct(block)
    quantised = [int(round(coefficients[ZIGZAG[k]] / quant[ZIGZAG[k]])) for k in range(64)]
    diff = quantised[0] - previous_dc
    size = category(diff)
    writer.write(*dc_codes[size])
    if size:
        writer.write(diff if diff > 0 else diff + (1 << size) - 1, size)
    run = 0
    for k in range(1, 64):
        value = quantised[k]
        if value == 0:
            run += 1
            continue
        while run > 15:
            writer.write(*ac_codes[0xF0])
            run -= 16
        size = category(value)
        writer.write(*ac_codes[(run << 4) | size])
        writer.write(value if value > 0 else value + (1 << size) - 1, size)
        run = 0
    if run:
        writer.write(*ac_codes[0x00])
    return quantised[0]


def segment(marker, payload):
    return struct.pack(">BBH", 0xFF, marker, len(payload) + 2) + payload


def encode_jpeg(planes):
    w, h = WIDTH, HEIGHT
    red, green, blue = planes
    luma, cb, cr = [], [], []
    for y in range(h):
        rr, gg, bb = red[y], green[y], blue[y]
        luma.append([0.299 * r + 0.587 * g + 0.114 * b - 128 for r, g, b in zip(rr, gg, bb)])
        cb.append([-0.168736 * r - 0.331264 * g + 0.5 * b for r, g, b in zip(rr, gg, bb)])
        cr.append([0.5 * r - 0.418688 * g - 0.081312 * b for r, g, b in zip(rr, gg, bb)])

    def sample(plane, x, y):
        return plane[min(y, h - 1)][min(x, w - 1)]

    luminance_q, chrominance_q = scaled_table(LUMINANCE_Q), scaled_table(CHROMINANCE_Q)
    dc_l, ac_l = huffman_codes(DC_LUMINANCE), huffman_codes(AC_LUMINANCE)
    dc_c, ac_c = huffman_codes(DC_CHROMINANCE), huffman_codes(AC_CHROMINANCE)
    writer = BitWriter()
    previous = [0, 0, 0]
    for my in range(0, h, 16):
        for mx in range(0, w, 16):
            for by, bx in ((0, 0), (0, 8), (8, 0), (8, 8)):
                block = [sample(luma, mx + bx + i, my + by + j) for j in range(8) for i in range(8)]
                previous[0] = encode_block(writer, block, luminance_q, dc_l, ac_l, previous[0])
            for index, plane in ((1, cb), (2, cr)):
                block = []
                for j in range(8):
                    for i in range(8):
                        x, y = mx + 2 * i, my + 2 * j
                        block.append((sample(plane, x, y) + sample(plane, x + 1, y) + sample(plane, x, y + 1) +
                                      sample(plane, x + 1, y + 1)) / 4)
                previous[index] = encode_block(writer, block, chrominance_q, dc_c, ac_c, previous[index])
    writer.flush()

    out = bytearray(b"\xFF\xD8")
    out += segment(0xE0, b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00")
    out += segment(0xDB, bytes([0]) + bytes(luminance_q[ZIGZAG[k]] for k in range(64)))
    out += segment(0xDB, bytes([1]) + bytes(chrominance_q[ZIGZAG[k]] for k in range(64)))
    out += segment(0xC0, struct.pack(">BHHB", 8, h, w, 3) + bytes([1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1]))
    for klass, identifier, table in ((0, 0, DC_LUMINANCE), (1, 0, AC_LUMINANCE), (0, 1, DC_CHROMINANCE),
                                     (1, 1, AC_CHROMINANCE)):
        out += segment(0xC4, bytes([(klass << 4) | identifier] + table[0] + table[1]))
    out += segment(0xDA, bytes([3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0]))
    out += writer.out
    out += b"\xFF\xD9"
    return bytes(out)


def main(names):
    unknown = [name for name in names if name not in RECIPES]
    if unknown:
        sys.exit("unknown picture: " + ", ".join(unknown) + " (known: " + ", ".join(RECIPES) + ")")
    TARGET.mkdir(parents=True, exist_ok=True)
    for name in names or list(RECIPES):
        data = encode_jpeg(render(RECIPES[name]))
        path = TARGET / (name + ".jpg")
        # Written beside and renamed, so an interrupted run never leaves half a picture in the tree.
        partial = path.with_suffix(".jpg.partial")
        partial.write_bytes(data)
        partial.replace(path)
        print(f"{path.relative_to(ROOT)}: {len(data)} bytes")


if __name__ == "__main__":
    main(sys.argv[1:])
