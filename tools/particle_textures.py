#!/usr/bin/env python3
"""Writes the particle textures (64 x 64 RGBA PNG) into Config/Graphics/Textures/.

White shapes whose alpha carries the form; the particle colour tints them.
Deterministic: the same files on every run. Run from the repository root.
"""
import math
import struct
import zlib

SIZE = 64
OUT = "Config/Graphics/Textures/"


def png(path, pixels):
    rows = b"".join(b"\0" + bytes(row) for row in pixels)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def image(alpha_at, grey_at=lambda x, y: 1.0):
    pixels = []
    for j in range(SIZE):
        row = []
        for i in range(SIZE):
            x = (i + 0.5) / SIZE * 2 - 1
            y = (j + 0.5) / SIZE * 2 - 1
            a = max(0.0, min(1.0, alpha_at(x, y)))
            g = max(0.0, min(1.0, grey_at(x, y)))
            v = int(round(255 * g))
            row += [v, v, v, int(round(255 * a))]
        pixels.append(row)
    return pixels


class Noise:
    """Value noise on a fixed lattice from a linear congruential sequence."""

    def __init__(self, seed, cells):
        self.cells = cells
        state = seed
        self.values = []
        for _ in range((cells + 1) * (cells + 1)):
            state = (state * 1103515245 + 12345) % (1 << 31)
            self.values.append(state / float(1 << 31))

    def at(self, x, y):
        u = (x + 1) / 2 * self.cells
        v = (y + 1) / 2 * self.cells
        i, j = min(int(u), self.cells - 1), min(int(v), self.cells - 1)
        fu, fv = u - i, v - j
        fu, fv = fu * fu * (3 - 2 * fu), fv * fv * (3 - 2 * fv)
        n = self.cells + 1
        a, b = self.values[j * n + i], self.values[j * n + i + 1]
        c, d = self.values[(j + 1) * n + i], self.values[(j + 1) * n + i + 1]
        return (a * (1 - fu) + b * fu) * (1 - fv) + (c * (1 - fu) + d * fu) * fv


def glow(x, y):
    r = math.hypot(x, y)
    return math.exp(-r * r * 4.0) * max(0.0, 1 - r)


def spark(x, y):
    r = math.hypot(x, y)
    core = math.exp(-r * r * 30.0)
    rays = max(math.exp(-abs(x) * 22.0), math.exp(-abs(y) * 22.0)) * max(0.0, 1 - r)
    return core + 0.8 * rays


SMOKE_NOISE = Noise(11, 6)
FINE_NOISE = Noise(23, 12)


def smoke(x, y):
    r = math.hypot(x, y)
    n = 0.65 * SMOKE_NOISE.at(x, y) + 0.35 * FINE_NOISE.at(x, y)
    return max(0.0, 1 - r * 1.15) ** 1.5 * (0.45 + 0.75 * n)


DEBRIS_NOISE = Noise(5, 4)


def debris(x, y):
    angle = math.atan2(y, x)
    r = math.hypot(x, y)
    edge = 0.55 + 0.3 * DEBRIS_NOISE.at(math.cos(angle) * 0.9, math.sin(angle) * 0.9)
    return 1.0 if r < edge else max(0.0, 1 - (r - edge) * 25)


def debris_grey(x, y):
    return 0.55 + 0.45 * FINE_NOISE.at(x, y) - 0.25 * max(0.0, x + y)


def star(x, y):
    angle = math.atan2(y, x) + math.pi / 2
    r = math.hypot(x, y)
    arm = abs(math.cos(2.5 * angle))
    edge = 0.35 + 0.6 * arm ** 3
    shape = max(0.0, 1 - r / edge)
    return min(1.0, shape * 2.2) + 0.4 * math.exp(-r * r * 12)


def main():
    png(OUT + "particle_glow.png", image(glow))
    png(OUT + "particle_spark.png", image(spark))
    png(OUT + "particle_smoke.png", image(smoke))
    png(OUT + "particle_debris.png", image(debris, debris_grey))
    png(OUT + "particle_star.png", image(star))


if __name__ == "__main__":
    main()
