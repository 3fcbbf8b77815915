#!/usr/bin/env python3
"""Draws the page's icons from the game's own picture: the gallows and the figure of the
name screen, as the headless console shows it (frame_dump), in PNG at each size given.

    python3 scripts/make_icons.py FRAME.raw web/icon-192.png:192 web/icon-512.png:512
"""
import struct
import sys
import zlib

WIDTH = 640
PALETTE = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
           0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]
# The square of the name screen that holds the gallows' top and the whole figure.
LEFT, TOP, SIDE = 8, 92, 152
# Samples across and down each icon pixel, averaged: a smooth scale by any factor.
SAMPLES = 4


def png(size, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    raw = b"".join(b"\0" + bytes(row) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def icon(frame, size):
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            total = [0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    px = LEFT + (x * SAMPLES + sx) * SIDE // (size * SAMPLES)
                    py = TOP + (y * SAMPLES + sy) * SIDE // (size * SAMPLES)
                    rgb = PALETTE[frame[py * WIDTH + px] & 15]
                    for channel, shift in enumerate((16, 8, 0)):
                        total[channel] += rgb >> shift & 0xFF
            row += [round(value / SAMPLES ** 2) for value in total]
        rows.append(row)
    return png(size, rows)


def main():
    frame = open(sys.argv[1], "rb").read()
    for target in sys.argv[2:]:
        path, size = target.rsplit(":", 1)
        with open(path, "wb") as out:
            out.write(icon(frame, int(size)))


if __name__ == "__main__":
    main()
