#!/usr/bin/env python3
"""Draws the menu pictures: backgrounds, buttons, arrows, option pictures and
the level pictures of the start menu (a top view of each level's spawn
bitmap). Deterministic; the outputs are committed.

Usage: python3 tools/menuart.py   (from the repository root)
"""
import math
import os
import struct
import zlib

OUT = "Config/Graphics/Textures/menu"


class Image:
    def __init__(self, w, h, colour=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(colour) for _ in range(w * h)]

    def blend(self, x, y, c):
        if not (0 <= x < self.w and 0 <= y < self.h):
            return
        p = self.px[y * self.w + x]
        a = c[3] / 255.0
        out_a = a + p[3] / 255.0 * (1 - a)
        for i in range(3):
            if out_a > 0:
                p[i] = int(round((c[i] * a + p[i] * (p[3] / 255.0) * (1 - a)) / out_a))
        p[3] = int(round(out_a * 255))

    def fill(self, test, colour):
        for y in range(self.h):
            for x in range(self.w):
                if test(x + 0.5, y + 0.5):
                    self.blend(x, y, colour(x, y) if callable(colour) else colour)

    def save(self, name):
        raw = b"".join(b"\0" + bytes(v for p in self.px[y * self.w:(y + 1) * self.w] for v in p)
                       for y in range(self.h))
        def chunk(kind, data):
            return (struct.pack(">I", len(data)) + kind + data +
                    struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
        png = (b"\x89PNG\r\n\x1a\n" +
               chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)) +
               chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(png)


def rounded(w, h, r, inset=0):
    def inside(x, y):
        x0, y0, x1, y1 = inset, inset, w - inset, h - inset
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return x0 <= x <= x1 and y0 <= y <= y1 and (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def vertical(top, bottom, h):
    return lambda x, y: tuple(int(top[i] + (bottom[i] - top[i]) * y / (h - 1)) for i in range(4))


def background(name, top, bottom, panel=None):
    img = Image(256, 256)
    img.fill(lambda x, y: True, vertical(top, bottom, 256))
    if panel:
        img.fill(rounded(256, 256, 12, 24), panel)
    img.save(name)


def button(name, face, edge):
    img = Image(256, 64)
    img.fill(rounded(256, 64, 16, 1), edge)
    img.fill(rounded(256, 64, 14, 4), vertical(face[0], face[1], 64))
    img.save(name)


def arrow(name, right, colour):
    img = Image(64, 64)
    img.fill(rounded(64, 64, 14, 2), (20, 30, 50, 200))
    def tri(x, y):
        u = (x - 20) if right else (44 - x)
        return 0 <= u <= 24 and abs(y - 32) <= 14 * (1 - u / 24.0)
    img.fill(tri, colour)
    img.save(name)


def emblem(name, colour, horns):
    img = Image(128, 128)
    img.fill(lambda x, y: (x - 64) ** 2 + (y - 68) ** 2 <= 46 ** 2, colour)
    img.fill(lambda x, y: (x - 64) ** 2 + (y - 68) ** 2 <= 30 ** 2, (255, 255, 255, 90))
    if horns:
        img.fill(lambda x, y: y < 40 and (abs(x - 36) < (40 - y) * 0.35 or
                                          abs(x - 92) < (40 - y) * 0.35) and y > 6, colour)
    else:
        img.fill(lambda x, y: abs(((x - 64) / 40.0) ** 2 + ((y - 14) / 8.0) ** 2 - 1) < 0.35,
                 (255, 230, 120, 255))
    img.save(name)


def checkbox(name, checked, over):
    img = Image(64, 64)
    img.fill(rounded(64, 64, 10, 4), (250, 250, 255, 255) if over else (200, 210, 230, 255))
    img.fill(rounded(64, 64, 8, 8), (25, 35, 60, 255))
    if checked:
        img.fill(lambda x, y: abs((y - 38) - (x - 28) * -1) < 5 and 16 < x < 30 or
                 abs((y - 42) - (x - 28) * -1.6 + 0) < 5 and 26 <= x < 50 and y > 14,
                 (140, 230, 120, 255))
    img.save(name)


def picture(name, draw):
    img = Image(128, 128)
    img.fill(rounded(128, 128, 14, 2), (30, 45, 75, 230))
    draw(img)
    img.save(name)


def read_bmp(path):
    with open(path, "rb") as f:
        data = f.read()
    offset = struct.unpack_from("<I", data, 10)[0]
    w, h = struct.unpack_from("<ii", data, 18)
    row = (w * 3 + 3) & ~3
    cells = {}
    for y in range(abs(h)):
        src = (abs(h) - 1 - y) if h > 0 else y
        for x in range(w):
            b, g, r = data[offset + src * row + x * 3: offset + src * row + x * 3 + 3]
            cells[(x, y)] = (b, g, r)
    return w, abs(h), cells


def level_shot(name, bmp):
    w, h, cells = read_bmp(bmp)
    img = Image(256, 192, (70, 110, 60, 255))
    scale = min(240.0 / w, 176.0 / h)
    ox, oy = (256 - w * scale) / 2, (192 - h * scale) / 2
    top = max(1, max(c[0] for c in cells.values()))
    for (cx, cy), (height, team, special) in cells.items():
        if height == 0 and special == 0:
            continue
        if special:
            colour = (240, 220, 90, 255)
        else:
            shade = 0.45 + 0.55 * height / top
            base = (110, 150, 230) if team == 1 else (230, 120, 100) if team else (180, 180, 190)
            colour = tuple(int(c * shade) for c in base) + (255,)
        for y in range(int(oy + cy * scale), int(oy + (cy + 1) * scale)):
            for x in range(int(ox + cx * scale), int(ox + (cx + 1) * scale)):
                img.blend(x, y, colour)
    img.save(name)


def main():
    os.makedirs(OUT, exist_ok=True)
    # Backgrounds: the main menu lets the game behind it show through.
    background("bg_main.png", (5, 10, 25, 150), (5, 10, 25, 40), (10, 20, 45, 70))
    background("bg_panel.png", (8, 14, 32, 200), (8, 14, 32, 150), (20, 35, 70, 120))
    background("bg_ingame.png", (0, 0, 0, 140), (0, 0, 0, 140), (15, 25, 50, 170))
    background("bg_loading.png", (10, 20, 45, 255), (2, 4, 10, 255))
    button("button_up.png", ((40, 70, 120, 230), (20, 35, 70, 230)), (120, 160, 220, 255))
    button("button_over.png", ((80, 130, 200, 245), (40, 80, 140, 245)), (250, 240, 170, 255))
    arrow("arrow_left_up.png", False, (170, 200, 240, 255))
    arrow("arrow_left_over.png", False, (255, 240, 160, 255))
    arrow("arrow_right_up.png", True, (170, 200, 240, 255))
    arrow("arrow_right_over.png", True, (255, 240, 160, 255))
    emblem("team_angel.png", (88, 159, 203, 255), False)
    emblem("team_demon.png", (214, 83, 83, 255), True)
    checkbox("invert_on_up.png", True, False)
    checkbox("invert_on_over.png", True, True)
    checkbox("invert_off_up.png", False, False)
    checkbox("invert_off_over.png", False, True)
    picture("option_flag.png", lambda img: (
        img.fill(lambda x, y: 40 <= x <= 46 and 24 <= y <= 104, (220, 220, 220, 255)),
        img.fill(lambda x, y: 46 < x <= 96 and 24 <= y <= 60 - (x - 46) * 0.2, (230, 90, 80, 255))))
    picture("option_sandbox.png", lambda img: [
        img.fill(lambda x, y, i=i, j=j: 24 + i * 28 <= x < 48 + i * 28 and
                 64 + j * 20 - i * 4 <= y < 82 + j * 20 - i * 4, (200, 170, 110, 255))
        for i in range(3) for j in range(2)])
    picture("option_single.png", lambda img: (
        img.fill(lambda x, y: (x - 64) ** 2 + (y - 46) ** 2 <= 16 ** 2, (200, 220, 250, 255)),
        img.fill(lambda x, y: (x - 64) ** 2 + (y - 104) ** 2 <= 36 ** 2 and y < 104,
                 (200, 220, 250, 255))))
    picture("option_multi.png", lambda img: [
        (img.fill(lambda x, y, c=c: (x - c) ** 2 + (y - 50) ** 2 <= 12 ** 2, (200, 220, 250, 255)),
         img.fill(lambda x, y, c=c: (x - c) ** 2 + (y - 100) ** 2 <= 26 ** 2 and y < 100,
                  (200, 220, 250, 255))) for c in (36, 64, 92)])
    picture("option_setting.png", lambda img: (
        img.fill(lambda x, y: 34 ** 2 >= (x - 64) ** 2 + (y - 64) ** 2 >= 18 ** 2,
                 (200, 220, 250, 255)),
        img.fill(lambda x, y: (abs(x - 64) < 7 or abs(y - 64) < 7) and
                 (x - 64) ** 2 + (y - 64) ** 2 <= 44 ** 2, (200, 220, 250, 255))))
    for name in ("meadow", "corridors", "fortress", "steps", "quick"):
        level_shot("level_%s.png" % name, "Levels/%s.bmp" % name)


if __name__ == "__main__":
    main()
