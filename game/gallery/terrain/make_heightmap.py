#!/usr/bin/env python3
"""Writes the terrain gallery scene's height image, content/scenes/gallery/terrain/Heightmap.png: a 64 x 64
grey PNG with one tall peak, a lower ridge and a valley between them. Standard library only; the same bytes
on every run.

    game/gallery/terrain/make_heightmap.py
"""
import math
import os
import struct
import zlib

SIZE = 64
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "content", "scenes", "gallery", "terrain",
                   "Heightmap.png")


def height(u, v):
    """0..1 at (u, v) in 0..1, v running up the image (the terrain's +z)."""
    peak = math.exp(-((u - 0.68) ** 2 + (v - 0.66) ** 2) / (2 * 0.13 ** 2))
    ridge = 0.5 * math.exp(-((u - 0.25) ** 2) / (2 * 0.09 ** 2)) * (0.6 + 0.4 * math.sin(v * 5.0))
    swell = 0.06 * (math.sin(u * 9.0) + math.sin(v * 7.0 + 1.0))
    return max(0.0, min(1.0, 0.1 + 0.8 * peak + ridge + swell))


def png(rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 0, 0, 0, 0)  # 8-bit greyscale
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    # PNG stores the top row first; the top row is the far edge (v = 1).
    rows = [[round(255 * height((x + 0.5) / SIZE, 1.0 - (y + 0.5) / SIZE)) for x in range(SIZE)] for y in range(SIZE)]
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "wb") as f:
        f.write(png(rows))
    print(os.path.normpath(OUT))


if __name__ == "__main__":
    main()
