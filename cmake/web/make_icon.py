#!/usr/bin/env python3
"""Draws the page's icon (icon.png beside this file): a ball on a small planet
under a sky. Run it again after changing the picture; the PNG is committed."""
import math, os, struct, zlib

N = 512

def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))

def pixel(x, y):
    sky = mix((74, 168, 232), (190, 228, 250), y / N)
    c = sky
    # The planet: a big disc whose top shows at the bottom of the icon.
    px, py, pr = N / 2, N * 1.32, N * 0.78
    d = math.hypot(x - px, y - py)
    if d < pr:
        t = (y - (py - pr)) / (pr * 0.9)
        c = mix((112, 200, 96), (46, 130, 70), max(0.0, min(1.0, t)))
        if d > pr - 10:
            c = mix(c, (30, 90, 50), 0.5)
    # The ball, lit from the top left.
    bx, by, br = N / 2, N * 0.44, N * 0.17
    db = math.hypot(x - bx, y - by)
    if db < br:
        lx, ly = (x - bx + br * 0.35) / br, (y - by + br * 0.35) / br
        light = max(0.0, 1.0 - math.hypot(lx, ly) * 0.8)
        c = mix((235, 110, 40), (255, 214, 120), light)
    elif db < br + 8:
        c = mix(c, (120, 60, 30), 0.35)
    return c

rows = b''.join(b'\0' + bytes(v for x in range(N) for v in pixel(x, y)) for y in range(N))
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
png = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', N, N, 8, 2, 0, 0, 0)) +
       chunk(b'IDAT', zlib.compress(rows, 9)) + chunk(b'IEND', b''))
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'icon.png'), 'wb') as f:
    f.write(png)
