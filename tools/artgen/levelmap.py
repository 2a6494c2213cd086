"""Reads a level's spawn bitmap (24-bit BMP) for the level screenshots."""
import os
import struct

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def read_bmp(name):
    """Rows from the top of the level, each cell (top, palette, special)."""
    with open(os.path.join(ROOT, "Levels", name + ".bmp"), "rb") as f:
        data = f.read()
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    bits = struct.unpack_from("<H", data, 28)[0]
    if bits != 24:
        raise ValueError(name + ": only 24-bit bitmaps are read")
    stride = (width * 3 + 3) & ~3
    rows = []
    for r in range(abs(height)):
        src = r if height < 0 else abs(height) - 1 - r
        base = offset + src * stride
        row = []
        for x in range(width):
            b, g, red = data[base + x * 3], data[base + x * 3 + 1], data[base + x * 3 + 2]
            row.append((b, g, red))
        rows.append(row)
    return rows
