"""A small software renderer for the contact sheet: flat-shaded, textured
triangles seen from the front and a little above, with a depth buffer."""
import math
import os

import models
import textures
from canvas import Canvas, read_png

LIGHT = (-0.45, 0.75, 0.5)


def texture_by_tag(tag, folder):
    for t, name, painter, size, _ in textures.TEXTURES:
        if t == tag:
            return read_png(os.path.join(folder, name))
    raise KeyError(tag)


def render(part, texture, size, yaw=-0.6, pitch=0.35, backfaces=False):
    """Draws a y-up part into a size x size picture, scaled to fit."""
    cy, sy, cp, sp = math.cos(yaw), math.sin(yaw), math.cos(pitch), math.sin(pitch)

    def view(p):
        x = p[0] * cy + p[2] * sy
        z = -p[0] * sy + p[2] * cy
        y = p[1] * cp - z * sp
        z = p[1] * sp + z * cp
        return (x, y, z)
    pts = [view(p) for p in part.positions]
    if not pts:
        return Canvas(size, size)
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    span = max(max(xs) - min(xs), max(ys) - min(ys)) or 1.0
    scale = size * 0.86 / span
    mx, my = (max(xs) + min(xs)) / 2, (max(ys) + min(ys)) / 2
    screen = [(size / 2 + (p[0] - mx) * scale, size / 2 - (p[1] - my) * scale, p[2]) for p in pts]
    out = Canvas(size, size)
    depth = [-1e9] * (size * size)
    length = math.sqrt(sum(v * v for v in LIGHT))
    light = tuple(v / length for v in LIGHT)
    tw, th = texture.width, texture.height
    for i in range(0, len(screen), 3):
        a, b, c = screen[i:i + 3]
        area = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])
        # the meshes wind their outer faces counter-clockwise seen from outside
        # (y up); on this y-down screen that is a negative area
        if area >= 0 and not backfaces:
            continue
        if area == 0:
            continue
        n = part.normals[i]
        lit = 0.45 + 0.55 * max(0.0, n[0] * light[0] + n[1] * light[1] + n[2] * light[2])
        ua, ub, uc = part.uvs[i:i + 3]
        x0, x1 = max(0, int(min(a[0], b[0], c[0]))), min(size - 1, int(max(a[0], b[0], c[0])) + 1)
        y0, y1 = max(0, int(min(a[1], b[1], c[1]))), min(size - 1, int(max(a[1], b[1], c[1])) + 1)
        for y in range(y0, y1 + 1):
            py = y + 0.5
            for x in range(x0, x1 + 1):
                px = x + 0.5
                w0 = ((b[0] - px) * (c[1] - py) - (b[1] - py) * (c[0] - px)) / area
                w1 = ((c[0] - px) * (a[1] - py) - (c[1] - py) * (a[0] - px)) / area
                w2 = 1.0 - w0 - w1
                if w0 < 0 or w1 < 0 or w2 < 0:
                    continue
                z = w0 * a[2] + w1 * b[2] + w2 * c[2]
                k = y * size + x
                if z <= depth[k]:
                    continue
                depth[k] = z
                u = (w0 * ua[0] + w1 * ub[0] + w2 * uc[0]) % 1.0
                v = (w0 * ua[1] + w1 * ub[1] + w2 * uc[1]) % 1.0
                t = texture.get(min(tw - 1, int(u * tw)), min(th - 1, int(v * th)))
                out.put(x, y, (t[0] * lit, t[1] * lit, t[2] * lit, 1.0))
    return out.scaled(size // 2, size // 2)


def z_up_model_to_world(part):
    """The skinned-mesh loader's turn of a model point (x, y, z) to (-x, z, y)."""
    return part.transformed(lambda p: (-p[0], p[2], p[1]))


def model_pictures(size, texture_folder):
    """(tag, name, picture) for every model the game registers."""
    pictures = []
    skins = {0: 0, 2: 1, 3: 19, 4: 16}
    for tag, name, make in models.STATIC:
        pictures.append((tag, name[:-2], render(make(), texture_by_tag(skins[tag], texture_folder), size)))
    for tag, name, team in models.PLAYERS:
        posed = z_up_model_to_world(models.posed_player(team, 8 if team else 5, 0.0))
        pictures.append((tag, name[:-2], render(posed, texture_by_tag(8 if team == 0 else 15, texture_folder), size, yaw=0.45,
                                                pitch=0.15)))
    pictures.sort(key=lambda entry: -entry[0])
    return pictures
