"""The contact sheet: every model (drawn by a small software renderer) and
every picture of the game with its tag, on one page (docs/contact_sheet.png)."""
import os

import glyphs
import preview
import textures
from canvas import Canvas, hex_colour, read_png
from palette import INK, WHITE

CELL = 100
THUMB = 80
COLUMNS = 12


def checker(c, x0, y0, size):
    light, dark = hex_colour("d6d6d6"), hex_colour("b0b0b0")
    step = 8
    for y in range(0, size, step):
        for x in range(0, size, step):
            c.rect(x0 + x, y0 + y, x0 + min(size, x + step), y0 + min(size, y + step),
                   light if (x // step + y // step) % 2 == 0 else dark)


def fit(picture, box):
    scale = min(box / picture.width, box / picture.height)
    return picture.scaled(max(1, int(picture.width * scale)), max(1, int(picture.height * scale)))


def write(path, texture_folder):
    entries = []
    for tag, name, painter, size, where in textures.TEXTURES:
        entries.append(("T%d" % tag, name[:-4], read_png(os.path.join(texture_folder, name))))
    for tag, name, picture in preview.model_pictures(THUMB * 2, texture_folder):
        entries.insert(0, ("M%d" % tag, name, picture))
    rows = (len(entries) + COLUMNS - 1) // COLUMNS
    header = 40
    sheet = Canvas(COLUMNS * CELL, header + rows * CELL, list(hex_colour("3b3658")))
    glyphs.draw_text(sheet, "VUMBA ART - M MODEL TAG, T TEXTURE TAG", 10, 12, 2, WHITE)
    for i, (label, name, picture) in enumerate(entries):
        x0 = (i % COLUMNS) * CELL + (CELL - THUMB) // 2
        y0 = header + (i // COLUMNS) * CELL + 4
        checker(sheet, x0, y0, THUMB)
        thumb = fit(picture, THUMB)
        sheet.paste(thumb, x0 + (THUMB - thumb.width) // 2, y0 + (THUMB - thumb.height) // 2)
        sheet.rect(x0 - 1, y0 + THUMB, x0 + THUMB + 1, y0 + THUMB + 12, INK)
        glyphs.draw_text(sheet, label, x0 + 2, y0 + THUMB + 3, 1, WHITE)
        short = name.replace("_", " ")[:10]
        glyphs.draw_text(sheet, short, x0 + THUMB - glyphs.text_width(short, 1) - 2, y0 + THUMB + 3, 1,
                         hex_colour("f6c945"))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    sheet.write_png(path, alpha=False)
