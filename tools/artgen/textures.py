"""Every picture of the game: block materials, the ground, the sky box, the
players' and flags' skins, particle sprites, block looks, speech bubbles, HUD
and menu images. Each entry of TEXTURES is (tag, file, painter, size, where),
where names the asset file that registers it ("loading" or "game")."""
import math

import glyphs
from canvas import Canvas, Noise, clamp01, mix, shade, smoothstep
from palette import (ANGEL, ANGEL_DARK, ANGEL_LIGHT, CLEAR, DEMON, DEMON_DARK, DEMON_LIGHT, GOLD, GOLD_DARK, GRASS,
                     GRASS_DARK, INK, METAL, METAL_DARK, PANEL, PANEL_EDGE, SKY_GROUND, SKY_HORIZON, SKY_ZENITH, SOIL,
                     STONE, STONE_DARK, STONE_DEEP, TEAM, WHITE, WOOD, WOOD_DARK)


# --- emblems ----------------------------------------------------------------

def cloud(c, cx, cy, s, colour, outline=INK):
    """The Cloud Kids' sign: a round cloud under a halo, s its half-width."""
    parts = [(-0.45, 0.12, 0.38), (0.0, -0.12, 0.5), (0.45, 0.1, 0.4), (0.0, 0.25, 0.42)]
    if outline:
        for dx, dy, r in parts:
            c.circle(cx + dx * s, cy + dy * s, r * s + max(1.5, s * 0.08), outline)
    for dx, dy, r in parts:
        c.circle(cx + dx * s, cy + dy * s, r * s, colour)
    c.ellipse(cx, cy - 0.2 * s, 0.22 * s, 0.12 * s, shade(colour, 1.15))
    ring = GOLD
    c.ring(cx, cy - 0.86 * s, 0.32 * s, 0.44 * s, outline or ring)
    c.ring(cx, cy - 0.86 * s, 0.35 * s, 0.41 * s, ring)


def flame(c, cx, cy, s, colour, outline=INK):
    """The Fire Friends' sign: a low-poly flame with three tongues, s its half-width."""
    shape = [(0.0, 0.9), (0.5, 0.62), (0.68, 0.15), (0.52, -0.3), (0.6, -0.78), (0.28, -0.45), (0.04, -1.12),
             (-0.18, -0.5), (-0.52, -0.84), (-0.5, -0.28), (-0.68, 0.14), (-0.52, 0.6)]

    def tongue(scale, col, dy=0.0):
        c.polygon([(cx + x * s * scale, cy + (y + dy) * s * scale) for x, y in shape], col)
    if outline:
        c.polygon([(cx + x * s * 1.0 + (0.08 * s if x > 0 else -0.08 * s), cy + y * s * 1.0 + (0.08 * s if y > 0 else
                    -0.08 * s)) for x, y in shape], outline)
    tongue(1.0, colour)
    tongue(0.62, GOLD, 0.35)
    tongue(0.3, shade(GOLD, 1.25), 1.3)


def emblem(c, team, cx, cy, s, colour=None, outline=INK):
    if team == 0:
        cloud(c, cx, cy, s, colour or WHITE, outline)
    else:
        flame(c, cx, cy, s, colour or DEMON, outline)


# --- world materials ----------------------------------------------------------

def bevel_block(size, base, seed, cracks=True, inner=True):
    """A light block face with a bevelled rim, faint grain and a few cracks."""
    c = Canvas(size, size)
    n = Noise(seed)
    rim = size * 0.09

    def paint(u, v, x, y):
        g = n.fractal(u * 6, v * 6, 3)
        col = shade(base, 0.92 + 0.16 * g)
        d = min(x, y, size - 1 - x, size - 1 - y)
        if d < rim:
            if x < y and x + y < size:  # left rim
                col = shade(col, 1.08)
            elif y <= x and x + y < size:  # top rim
                col = shade(col, 1.14)
            elif x >= y:  # right rim
                col = shade(col, 0.8)
            else:  # bottom rim
                col = shade(col, 0.72)
        if d < 1.5:
            col = mix(col, INK, 0.55)
        return col
    c.each(paint)
    if inner:
        c.round_rect(rim + 1, rim + 1, size - rim - 2, size - rim - 2, size * 0.04, shade(base, 0.97, ) + ())
    if cracks:
        import random
        rnd = random.Random(seed)
        for _ in range(2):
            x, y = rnd.uniform(rim * 2, size - rim * 2), rnd.uniform(rim * 2, size - rim * 2)
            for _ in range(4):
                nx, ny = x + rnd.uniform(-size * 0.08, size * 0.08), y + rnd.uniform(-size * 0.08, size * 0.08)
                c.line(x, y, nx, ny, max(1.0, size / 96.0), shade(base, 0.68))
                x, y = nx, ny
    return c


def tex_block(size):
    return bevel_block(size, STONE, 11)


def tex_ground(size):
    c = Canvas(size, size)
    n = Noise(23, (8, 8))
    tiles = 4

    def paint(u, v, x, y):
        g = n.fractal(u * 8, v * 8, 3)
        col = mix(GRASS_DARK, GRASS, 0.35 + 0.65 * g)
        fx, fy = (u * tiles) % 1.0, (v * tiles) % 1.0
        edge = min(fx, fy, 1 - fx, 1 - fy)
        if edge < 0.03:
            col = shade(col, 0.86)
        # checker of two greens, as mown grass
        if (int(u * tiles) + int(v * tiles)) % 2:
            col = shade(col, 1.06)
        return col
    c.each(paint)
    # a few tufts and flowers, kept inside the tile so the picture repeats
    import random
    rnd = random.Random(5)
    for _ in range(18):
        x, y = rnd.uniform(4, size - 4), rnd.uniform(4, size - 4)
        c.line(x, y, x - 1.5, y - 4, 1.2, shade(GRASS_DARK, 0.9))
        c.line(x, y, x + 1.5, y - 4, 1.2, shade(GRASS_DARK, 0.9))
    for _ in range(6):
        x, y = rnd.uniform(4, size - 4), rnd.uniform(4, size - 4)
        c.circle(x, y, 1.8, rnd.choice([WHITE, GOLD, ANGEL_LIGHT]))
    return c


def tex_team_block(team):
    def painter(size):
        c = bevel_block(size, STONE, 61 + team, cracks=False)
        emblem(c, team, size / 2.0, size / 2.0 + size * 0.06, size * 0.26, shade(STONE, 1.05), shade(STONE_DARK, 0.9))
        return c
    return painter


def tex_bomb(size):
    """Round black bomb with a gold band and a warning face, wrapped round the sphere."""
    c = Canvas(size, size)
    n = Noise(71)

    def paint(u, v, x, y):
        col = shade(INK, 1.1 + 0.25 * n.fractal(u * 8, v * 8, 2))
        if abs(v - 0.5) < 0.06:
            col = GOLD
        if v < 0.12:
            col = shade(METAL_DARK, 1.2)
        return col
    c.each(paint)
    for k in range(4):
        cx = (k + 0.5) * size / 4.0
        c.star(cx, size * 0.3, size * 0.07, size * 0.03, 5, DEMON)
        c.circle(cx, size * 0.72, size * 0.05, DEMON_LIGHT)
    return c


# --- sky box --------------------------------------------------------------------

SKY_SIDES = {9: 0, 10: 1, 11: 2, 12: 3}


def sky_side(index):
    """Side face index (0 front, 1 right, 2 back, 3 left) of one loop of clouds
    that runs round the horizon, so the four faces meet without seams."""
    def painter(size):
        c = Canvas(size, size)
        clouds = Noise(83, (16, 16))
        hills = Noise(89, (16, 16))

        def paint(u, v, x, y):
            loop_u = (index + u) * 4.0  # 16 lattice cells round the horizon
            height = 1.0 - v  # 1 at the top edge, 0 at the bottom edge
            if height > 0.5:
                t = smoothstep(0.5, 1.0, height)
                col = mix(SKY_HORIZON, SKY_ZENITH, t ** 0.8)
                cl = clouds.fractal(loop_u, height * 6.0, 4)
                cover = smoothstep(0.55, 0.72, cl) * smoothstep(0.97, 0.62, height) * smoothstep(0.5, 0.58, height)
                col = mix(col, WHITE, cover * 0.85)
            else:
                ridge = 0.42 + 0.06 * hills.fractal(loop_u * 0.5, 0.5, 3)
                if height > ridge:
                    col = SKY_HORIZON
                else:
                    far = 0.44 + 0.05 * hills.fractal(loop_u * 0.5 + 3.0, 2.5, 3)
                    col = mix(SKY_GROUND, shade(ANGEL_LIGHT, 0.9), 0.35) if height > far - 0.06 else SKY_GROUND
                    col = mix(col, SKY_GROUND, smoothstep(0.3, 0.0, height))
            return col
        c.each(paint)
        return c
    return painter


def sky_top(size):
    c = Canvas(size, size)
    c.each(lambda u, v, x, y: SKY_ZENITH)
    return c


def sky_bottom(size):
    c = Canvas(size, size)
    c.each(lambda u, v, x, y: SKY_GROUND)
    return c


# --- characters, flags ------------------------------------------------------------

def tex_player(team):
    """The player's skin, an atlas read by the mesh's texture coordinates:
    top half the body colour with a belt, bottom left the face, bottom right
    the team's trim (halo gold for the Angels, horn black for the Demons)."""
    base, light, dark = TEAM[team]

    def painter(size):
        c = Canvas(size, size)
        n = Noise(101 + team)
        half = size // 2

        def paint(u, v, x, y):
            if v < 0.5:
                g = n.fractal(u * 8, v * 8, 2)
                col = shade(base, 0.93 + 0.12 * g)
                if 0.36 < v < 0.42:
                    col = GOLD if team == 0 else shade(INK, 1.4)
                if v < 0.04:
                    col = light
                return col
            if u < 0.5:
                return mix(light, WHITE, 0.55) if team == 0 else mix(DEMON_LIGHT, WHITE, 0.2)
            return GOLD if team == 0 else shade(INK, 1.3)
        c.each(paint)
        # the face, in the bottom-left quarter (its centre at u 0.25, v 0.75)
        fx, fy, s = size * 0.25, size * 0.75, size * 0.25
        eye = INK
        for side in (-1, 1):
            c.ellipse(fx + side * s * 0.32, fy - s * 0.05, s * 0.13, s * 0.2, eye)
            c.circle(fx + side * s * 0.32 + s * 0.04, fy - s * 0.12, s * 0.05, WHITE)
            brow_y = fy - s * 0.38
            if team == 0:
                c.line(fx + side * s * 0.18, brow_y, fx + side * s * 0.46, brow_y + s * 0.04, 1.5, dark)
            else:
                c.line(fx + side * s * 0.14, brow_y + s * 0.1, fx + side * s * 0.48, brow_y - s * 0.04, 2.0, dark)
        mouth = [(fx - s * 0.22, fy + s * 0.3), (fx + s * 0.22, fy + s * 0.3), (fx, fy + s * 0.48)]
        c.polygon(mouth, shade(dark, 0.8))
        if team == 1:
            c.polygon([(fx - s * 0.14, fy + s * 0.3), (fx - s * 0.06, fy + s * 0.3), (fx - s * 0.1, fy + s * 0.38)],
                      WHITE)
        for side in (-1, 1):
            c.circle(fx + side * s * 0.55, fy + s * 0.22, s * 0.1, shade(DEMON_LIGHT, 1.0, ) if team == 0 else
                     shade(DEMON, 1.1))
        # emblem on the chest (top half, front: u around 0.25)
        emblem(c, team, size * 0.25, size * 0.2, size * 0.1, WHITE if team == 0 else GOLD)
        del half
        return c
    return painter


def tex_flag(team):
    """Flag atlas: left three quarters the cloth with the team's sign, the
    right quarter the pole (wood with a gold tip at the top)."""
    base, light, dark = TEAM[team]

    def painter(size):
        c = Canvas(size, size)
        n = Noise(111 + team)

        def paint(u, v, x, y):
            if u >= 0.75:
                if v < 0.1:
                    return GOLD
                g = n.fractal(u * 4, v * 30, 2)
                return mix(WOOD_DARK, WOOD, g)
            col = shade(base, 0.95 + 0.1 * n.fractal(u * 10, v * 10, 2))
            border = min(u, v, 0.75 - u, 1 - v)
            if border < 0.05:
                col = light
            if border < 0.015:
                col = dark
            return col
        c.each(paint)
        emblem(c, team, size * 0.375, size * 0.55, size * 0.2, WHITE if team == 0 else GOLD)
        return c
    return painter


# --- particle sprites (white on clear, tinted by the particle colours) -----------

def radial(size, profile):
    c = Canvas(size, size)

    def paint(u, v, x, y):
        r = math.hypot(u - 0.5, v - 0.5) * 2.0
        a = clamp01(profile(r))
        return (1.0, 1.0, 1.0, a)
    c.each(paint)
    return c


def tex_spark(size):
    c = radial(size, lambda r: (1.0 - r) ** 3 * 1.4)
    c.line(size * 0.5, size * 0.08, size * 0.5, size * 0.92, size * 0.05, (1, 1, 1, 0.9))
    c.line(size * 0.08, size * 0.5, size * 0.92, size * 0.5, size * 0.05, (1, 1, 1, 0.9))
    return c


def tex_smoke(size):
    c = Canvas(size, size)
    n = Noise(131)

    def paint(u, v, x, y):
        r = math.hypot(u - 0.5, v - 0.5) * 2.0
        g = n.fractal(u * 5, v * 5, 4)
        a = clamp01((1.0 - r) * 1.6) * (0.45 + 0.55 * g)
        return (0.92, 0.92, 0.92, clamp01(a))
    c.each(paint)
    return c


def tex_glow(size):
    return radial(size, lambda r: (1.0 - r) ** 2)


def tex_debris(size):
    c = Canvas(size, size)
    pts = [(0.22, 0.3), (0.62, 0.16), (0.86, 0.44), (0.7, 0.82), (0.3, 0.78), (0.14, 0.55)]
    c.polygon([(x * size, y * size) for x, y in pts], shade(STONE_DARK, 1.25))
    c.polygon([(x * size, y * size) for x, y in pts[:3] + [(0.5, 0.5)]], shade(STONE, 1.05))
    return c


def tex_star(size):
    c = radial(size, lambda r: (1.0 - r) ** 4 * 0.8)
    c.star(size / 2, size / 2, size * 0.46, size * 0.19, 5, WHITE)
    return c


def tex_ring(size):
    return radial(size, lambda r: 1.0 - abs(r - 0.78) * 7.0)


def tex_flame(size):
    c = Canvas(size, size)
    flame(c, size / 2.0, size * 0.55, size * 0.36, WHITE, None)
    return c


def tex_feather(size):
    c = Canvas(size, size)
    c.ellipse(size * 0.5, size * 0.5, size * 0.18, size * 0.42, (1, 1, 1, 0.95))
    c.line(size * 0.5, size * 0.12, size * 0.5, size * 0.95, size * 0.04, (0.85, 0.85, 0.9, 1.0))
    return c


# --- block looks -----------------------------------------------------------------

def frame_look(colour, cross=False):
    """A block lit up by a thick frame in colour (drawn opaque, on the block's own face)."""
    def painter(size):
        c = bevel_block(size, shade(STONE, 1.05), 143, cracks=False)
        w = size * 0.13
        for x0, y0, x1, y1 in ((0, 0, size, w), (0, size - w, size, size), (0, 0, w, size), (size - w, 0, size, size)):
            c.rect(x0, y0, x1, y1, colour)
        c.rect(w, w, size - w, w + 2, shade(colour, 0.7))
        for x, y in ((w / 2, w / 2), (size - w / 2, w / 2), (w / 2, size - w / 2), (size - w / 2, size - w / 2)):
            c.circle(x, y, w * 0.4, WHITE)
        if cross:
            c.line(size * 0.3, size * 0.3, size * 0.7, size * 0.7, size * 0.1, colour)
            c.line(size * 0.7, size * 0.3, size * 0.3, size * 0.7, size * 0.1, colour)
        return c
    return painter


def tex_held(size):
    c = bevel_block(size, shade(STONE, 1.05), 141, cracks=False)
    c.overlay(lambda u, v, x, y: (1.0, 1.0, 1.0, 0.25))
    return c


def tex_held_flag(size):
    c = Canvas(size, size, list(GOLD))
    c.star(size / 2, size / 2, size * 0.4, size * 0.17, 5, WHITE)
    return c


# --- speech bubbles, HUD --------------------------------------------------------------

def tex_bubble_panel(size):
    c = Canvas(size, size // 2)
    h = size // 2
    c.round_rect(1, 1, size - 2, h - 2, h * 0.3, INK)
    c.round_rect(3, 3, size - 4, h - 4, h * 0.26, shade(WHITE, 0.98))
    return c


def tex_bubble_tail(size):
    c = Canvas(size, size)
    c.polygon([(size * 0.1, 0), (size * 0.9, 0), (size * 0.3, size * 0.98)], INK)
    c.polygon([(size * 0.22, 0), (size * 0.76, 0), (size * 0.33, size * 0.8)], shade(WHITE, 0.98))
    return c


def tex_team_icon(team):
    def painter(size):
        base, light, dark = TEAM[team]
        c = Canvas(size, size)
        c.circle(size / 2, size / 2, size * 0.47, INK)
        c.circle(size / 2, size / 2, size * 0.42, base)
        emblem(c, team, size / 2, size * 0.56, size * 0.24, WHITE if team == 0 else GOLD)
        return c
    return painter


def tex_team_picture(team):
    """The end screen's winner picture: the team's sign in a wreath on its colour."""
    def painter(size):
        base, light, dark = TEAM[team]
        c = Canvas(size, size)
        n = Noise(151 + team)

        def paint(u, v, x, y):
            r = math.hypot(u - 0.5, v - 0.5)
            a = math.atan2(v - 0.5, u - 0.5)
            rays = 0.5 + 0.5 * math.sin(a * 12)
            col = mix(light, base, smoothstep(0.0, 0.5, r))
            col = mix(col, shade(col, 1.12), rays * 0.5)
            return shade(col, 0.96 + 0.06 * n.value(u * 12, v * 12))
        c.each(paint)
        c.ring(size / 2, size / 2, size * 0.33, size * 0.38, GOLD)
        for k in range(14):
            a = k / 14.0 * 2 * math.pi
            c.ellipse(size / 2 + math.cos(a) * size * 0.4, size / 2 + math.sin(a) * size * 0.4, size * 0.035,
                      size * 0.035, GOLD_DARK)
        emblem(c, team, size / 2, size * 0.55, size * 0.22, WHITE if team == 0 else GOLD)
        c.round_rect(1, 1, size - 2, size - 2, size * 0.06, CLEAR)
        return c
    return painter


def flag_icon(team, state):
    """Score slot and flag markers: a small pennant of the team, with a state mark."""
    def painter(size):
        base, light, dark = TEAM[team]
        c = Canvas(size, size)
        c.line(size * 0.3, size * 0.12, size * 0.3, size * 0.9, size * 0.1, INK)
        c.line(size * 0.3, size * 0.12, size * 0.3, size * 0.9, size * 0.05, WOOD)
        pts = [(size * 0.33, size * 0.14), (size * 0.86, size * 0.3), (size * 0.33, size * 0.5)]
        c.polygon([(x + (1 if i else 0), y) for i, (x, y) in enumerate(pts)], INK)
        c.polygon([(size * 0.35, size * 0.18), (size * 0.78, size * 0.31), (size * 0.35, size * 0.45)], base)
        if state == "captured":
            c.circle(size * 0.72, size * 0.72, size * 0.2, INK)
            c.circle(size * 0.72, size * 0.72, size * 0.16, GOLD)
            c.star(size * 0.72, size * 0.72, size * 0.13, size * 0.055, 5, WHITE)
        elif state == "dropped":
            c.circle(size * 0.72, size * 0.72, size * 0.2, INK)
            c.circle(size * 0.72, size * 0.72, size * 0.16, DEMON_LIGHT if team else ANGEL_LIGHT)
            glyphs.draw_text_centred(c, "!", size * 0.72, size * 0.6, max(1, size // 32), INK)
        c.circle(size * 0.3, size * 0.11, size * 0.06, GOLD)
        return c
    return painter


def score_icon(kind):
    def painter(size):
        c = Canvas(size, size)
        if kind == "own":  # captured by the local side: a gold star
            c.star(size / 2, size / 2 + 2, size * 0.46, size * 0.2, 5, INK)
            c.star(size / 2, size / 2 + 2, size * 0.39, size * 0.17, 5, GOLD)
        elif kind == "enemy":  # captured by the other side: a dark star
            c.star(size / 2, size / 2 + 2, size * 0.46, size * 0.2, 5, INK)
            c.star(size / 2, size / 2 + 2, size * 0.39, size * 0.17, 5, STONE_DEEP)
        else:  # dropped: a warning ring
            c.circle(size / 2, size / 2, size * 0.44, INK)
            c.circle(size / 2, size / 2, size * 0.37, GOLD)
            glyphs.draw_text_centred(c, "!", size / 2, size * 0.28, max(1, size // 14), INK)
        return c
    return painter


def battery(level, charging):
    def painter(size):
        c = Canvas(size, size // 2)
        h = size // 2
        c.round_rect(2, h * 0.15, size * 0.86, h * 0.85, h * 0.12, INK)
        c.rect(size * 0.86, h * 0.35, size * 0.96, h * 0.65, INK)
        c.round_rect(5, h * 0.15 + 3, size * 0.86 - 3, h * 0.85 - 3, h * 0.08, shade(STONE, 1.05))
        colour = {0: GRASS, 1: GOLD, 2: DEMON}[level]
        filled = {0: 3, 1: 2, 2: 1}[level]
        cell = (size * 0.86 - 10) / 3.0
        for k in range(filled):
            c.rect(7 + k * cell + 1, h * 0.15 + 5, 7 + (k + 1) * cell - 1, h * 0.85 - 5, colour)
        if charging:
            bolt = [(0.5, 0.08), (0.36, 0.55), (0.48, 0.55), (0.42, 0.92), (0.62, 0.42), (0.5, 0.42), (0.58, 0.08)]
            c.polygon([(x * size * 0.9, y * h) for x, y in bolt], INK)
            c.polygon([(x * size * 0.9 + 1, y * h + 1) for x, y in bolt[:-1]], GOLD)
        return c
    return painter


def invert_button(on, over):
    """The in-game menu's invert-mouse toggle: up and down arrows, lit when hovered."""
    def painter(size):
        h = size // 4
        c = Canvas(size, h)
        panel = shade(ANGEL, 1.15) if over else ANGEL_DARK
        c.round_rect(1, 1, size - 2, h - 2, h * 0.4, INK)
        c.round_rect(3, 3, size - 4, h - 4, h * 0.34, panel)
        cx, d = size * 0.12, h * 0.16
        c.polygon([(cx - d, h * 0.45), (cx, h * 0.16), (cx + d, h * 0.45)], WHITE)
        c.polygon([(cx - d, h * 0.55), (cx, h * 0.84), (cx + d, h * 0.55)], WHITE)
        scale = max(2, h // 20)
        glyphs.draw_text_centred(c, "INVERT " + ("ON" if on else "OFF"), size * 0.57, h * 0.5 - 3.5 * scale, scale,
                                 GOLD if on else WHITE)
        return c
    return painter


def marker(kind, team=0):
    def painter(size):
        base, light, dark = TEAM[team]
        c = Canvas(size, size)
        if kind == "goal":
            c.ring(size / 2, size / 2, size * 0.3, size * 0.46, INK)
            c.ring(size / 2, size / 2, size * 0.33, size * 0.43, GOLD)
            c.star(size / 2, size / 2, size * 0.22, size * 0.09, 5, GOLD)
        elif kind == "mate":
            c.polygon([(size * 0.5, size * 0.95), (size * 0.15, size * 0.4), (size * 0.85, size * 0.4)], INK)
            c.circle(size * 0.5, size * 0.35, size * 0.3, INK)
            c.circle(size * 0.5, size * 0.35, size * 0.25, base)
            c.polygon([(size * 0.5, size * 0.85), (size * 0.25, size * 0.48), (size * 0.75, size * 0.48)], base)
            c.circle(size * 0.5, size * 0.35, size * 0.1, WHITE)
        elif kind == "arrow":
            c.polygon([(size * 0.1, size * 0.2), (size * 0.9, size * 0.5), (size * 0.1, size * 0.8),
                       (size * 0.3, size * 0.5)], INK)
            c.polygon([(size * 0.18, size * 0.28), (size * 0.8, size * 0.5), (size * 0.18, size * 0.72),
                       (size * 0.34, size * 0.5)], GOLD)
        elif kind == "pouch":
            c.round_rect(2, 2, size - 3, size - 3, size * 0.2, PANEL)
            c.ring(size / 2, size / 2, size * 0.36, size * 0.42, (1, 1, 1, 0.3))
        return c
    return painter


def tex_cursor(size):
    """An arrow pointing at the top-left corner of the picture."""
    c = Canvas(size, size)
    pts = [(2, 2), (2, size * 0.78), (size * 0.24, size * 0.6), (size * 0.38, size * 0.92), (size * 0.5, size * 0.86),
           (size * 0.37, size * 0.56), (size * 0.62, size * 0.56)]
    c.polygon([(x + 1.5, y + 2.5) for x, y in pts], (0, 0, 0, 0.35))
    c.polygon(pts, INK)
    inner = [(6, 8), (6, size * 0.66), (size * 0.25, size * 0.5), (size * 0.4, size * 0.83), (size * 0.45, size * 0.8),
             (size * 0.31, size * 0.5), (size * 0.52, size * 0.5)]
    c.polygon(inner, WHITE)
    c.polygon([(6, 8), (6, size * 0.3), (size * 0.2, size * 0.22)], GOLD)
    return c


# --- menus -------------------------------------------------------------------------

def menu_background(title, team_tint, seed, subtitle=None):
    """A sky with drifting block silhouettes, the title in block letters."""
    def painter(size):
        w, h = size, size * 3 // 4
        c = Canvas(w, h)
        n = Noise(seed)

        def paint(u, v, x, y):
            col = mix(SKY_ZENITH, SKY_HORIZON, v ** 1.4)
            if team_tint is not None:
                col = mix(col, TEAM[team_tint][1], 0.25)
            cl = n.fractal(u * 5, v * 3, 4)
            col = mix(col, WHITE, smoothstep(0.58, 0.75, cl) * 0.5)
            return col
        c.each(paint)
        import random
        rnd = random.Random(seed)
        for _ in range(14):
            s = rnd.uniform(w * 0.03, w * 0.09)
            x, y = rnd.uniform(0, w), rnd.uniform(h * 0.45, h)
            tone = rnd.choice([STONE, ANGEL_LIGHT, DEMON_LIGHT, STONE_DARK])
            c.rect(x - s, y - s, x + s, y + s, (INK[0], INK[1], INK[2], 0.25))
            c.rect(x - s + 2, y - s + 2, x + s - 2, y + s - 2, (tone[0], tone[1], tone[2], 0.55))
        c.rect(0, h * 0.88, w, h, (GRASS_DARK[0], GRASS_DARK[1], GRASS_DARK[2], 0.8))
        if title:
            scale = max(2, int(w / (len(title) * 6 + 4) * 0.7))
            top = h * 0.08
            glyphs.draw_text_centred(c, title, w / 2 + scale * 0.6, top + scale * 0.6, scale, INK)
            glyphs.draw_text_centred(c, title, w / 2, top, scale, GOLD)
            if subtitle:
                s2 = max(1, scale // 3)
                glyphs.draw_text_centred(c, subtitle, w / 2, top + scale * 8 + 4, s2, WHITE)
        return c
    return painter


def menu_panel(size):
    """A plain translucent panel for screens shown over the game."""
    c = Canvas(size, size * 3 // 4)
    c.round_rect(2, 2, size - 3, size * 3 // 4 - 3, size * 0.05, PANEL)
    c.round_rect(6, 6, size - 7, size * 3 // 4 - 7, size * 0.04, (1, 1, 1, 0.06))
    return c


def menu_veil(top, middle, bottom):
    """The menus' full-window layer over the game behind them: ink whose
    alpha runs from top to middle to bottom, a little darker at the sides,
    so the backdrop game shows through and the menu stays readable."""
    def painter(size):
        c = Canvas(size, size * 3 // 4)

        def paint(u, v, x, y):
            if v < 0.5:
                a = top + (middle - top) * smoothstep(0.0, 0.5, v)
            else:
                a = middle + (bottom - middle) * smoothstep(0.5, 1.0, v)
            side = abs(u - 0.5) * 2.0
            a = min(1.0, a + 0.12 * smoothstep(0.55, 1.0, side))
            return (INK[0], INK[1], INK[2], a)
        c.each(paint)
        return c
    return painter


def menu_title(size):
    """The title in block letters over a soft shadow, on nothing: it stands
    over the live game behind the main menu."""
    w, h = size, size * 3 // 8
    c = Canvas(w, h)
    c.round_rect(w * 0.03, h * 0.06, w * 0.97, h * 0.94, h * 0.3, (INK[0], INK[1], INK[2], 0.45))
    title, subtitle = "VUMBA", "CLOUD KIDS VS FIRE FRIENDS"
    scale = int(w * 0.7 / glyphs.text_width(title, 1))
    top = h * 0.12
    glyphs.draw_text_centred(c, title, w / 2 + scale * 0.6, top + scale * 0.6, scale, INK)
    glyphs.draw_text_centred(c, title, w / 2, top, scale, GOLD)
    small = max(1, scale // 4)
    glyphs.draw_text_centred(c, subtitle, w / 2 + small * 0.5, top + scale * 8 + small * 0.5, small, INK)
    glyphs.draw_text_centred(c, subtitle, w / 2, top + scale * 8, small, WHITE)
    return c


def menu_sheet(aspect, alpha):
    """A translucent rounded panel behind a menu's buttons: width over height
    of the picture as it shows, so its corners stay round."""
    def painter(size):
        w, h = size, int(round(size / aspect))
        c = Canvas(w, h)
        r = min(w, h) * 0.08
        c.round_rect(1, 1, w - 2, h - 2, r, (PANEL_EDGE[0], PANEL_EDGE[1], PANEL_EDGE[2], 0.55))
        c.round_rect(4, 4, w - 5, h - 5, r * 0.85, (PANEL[0], PANEL[1], PANEL[2], alpha))
        c.round_rect(8, 8, w - 9, h * 0.3, r * 0.7, (1, 1, 1, 0.05))
        return c
    return painter


def button(over, colour=None):
    def painter(size):
        c = Canvas(size, size // 4)
        h = size // 4
        base = colour or ANGEL_DARK
        face = shade(base, 1.35) if over else base
        c.round_rect(1, 2, size - 2, h - 1, h * 0.4, (0, 0, 0, 0.35))
        c.round_rect(1, 1, size - 2, h - 3, h * 0.4, INK)
        c.round_rect(3, 3, size - 4, h - 5, h * 0.34, face)
        c.round_rect(6, 4, size - 7, h * 0.42, h * 0.2, (1, 1, 1, 0.18 if over else 0.1))
        if over:
            c.round_rect(3, 3, size - 4, h - 5, h * 0.34, (GOLD[0], GOLD[1], GOLD[2], 0.15))
        return c
    return painter


def arrow_button(direction, over):
    def painter(size):
        c = Canvas(size, size)
        face = GOLD if over else ANGEL_DARK
        c.circle(size / 2, size / 2, size * 0.46, INK)
        c.circle(size / 2, size / 2, size * 0.4, face)
        sx = -1 if direction == "left" else 1
        pts = [(size / 2 + sx * size * 0.2, size / 2), (size / 2 - sx * size * 0.12, size * 0.28),
               (size / 2 - sx * size * 0.12, size * 0.72)]
        c.polygon(pts, WHITE if not over else INK)
        return c
    return painter


def option_picture(kind):
    """Pictures of the start and options menus' choices."""
    def painter(size):
        c = Canvas(size, size * 3 // 4)
        h = size * 3 // 4
        c.round_rect(1, 1, size - 2, h - 2, size * 0.06, INK)
        if kind == "setting":
            c.round_rect(4, 4, size - 5, h - 5, size * 0.05, SKY_HORIZON)
            for k in range(3):
                y = h * (0.3 + 0.2 * k)
                c.rect(size * 0.2, y - 2, size * 0.8, y + 2, INK)
                x = size * (0.35 + 0.2 * ((k * 2) % 3))
                c.circle(x, y, size * 0.06, INK)
                c.circle(x, y, size * 0.045, GOLD)
        elif kind == "ctf":
            c.round_rect(4, 4, size - 5, h - 5, size * 0.05, GRASS)
            flag_icon(0, None)(size // 2)
            c.paste(flag_icon(0, None)(size // 2), size // 10, h // 6)
            c.paste(flag_icon(1, None)(size // 2), size * 4 // 10, h // 6)
        elif kind == "sandbox":
            c.round_rect(4, 4, size - 5, h - 5, size * 0.05, SKY_HORIZON)
            for k, tone in enumerate([STONE, WOOD, METAL, ANGEL_LIGHT, DEMON_LIGHT]):
                x = size * (0.2 + 0.15 * k)
                y = h * (0.7 - 0.1 * (k % 2))
                c.rect(x - 12, y - 12, x + 12, y + 12, INK)
                c.rect(x - 10, y - 10, x + 10, y + 10, tone)
        elif kind in ("single", "multi"):
            c.round_rect(4, 4, size - 5, h - 5, size * 0.05, SKY_HORIZON)
            count = 1 if kind == "single" else 4
            for k in range(count):
                x = size * (0.5 if count == 1 else 0.2 + 0.2 * k)
                team = k % 2
                c.circle(x, h * 0.4, size * 0.08, INK)
                c.circle(x, h * 0.4, size * 0.065, TEAM[team][0])
                c.round_rect(x - size * 0.08, h * 0.5, x + size * 0.08, h * 0.8, size * 0.04, INK)
                c.round_rect(x - size * 0.065, h * 0.52, x + size * 0.065, h * 0.78, size * 0.03, TEAM[team][0])
        return c
    return painter


def level_screenshot(bmp_name):
    """A view of a level from above: its spawn bitmap drawn as block columns
    lit from the top-left, on the grass, with the team places marked."""
    def painter(size):
        import levelmap
        cells = levelmap.read_bmp(bmp_name)
        rows, cols = len(cells), len(cells[0])
        w, h = size, size * 3 // 4
        c = Canvas(w, h, list(GRASS))
        cell = min((w - 8) / cols, (h - 8) / rows)
        ox, oy = (w - cell * cols) / 2, (h - cell * rows) / 2
        for y in range(rows):
            for x in range(cols):
                top, pal, special = cells[y][x]
                px, py = ox + x * cell, oy + y * cell
                if top > 0:
                    base = {1: ANGEL_LIGHT, 2: DEMON_LIGHT, 3: STONE_DARK,
                            4: ANGEL_LIGHT, 5: DEMON_LIGHT}.get(pal, STONE)
                    lift = min(1.25, 0.8 + 0.08 * top)
                    c.rect(px + cell * 0.25, py + cell * 0.25, px + cell * 1.25, py + cell * 1.25, (0, 0, 0, 0.25))
                    c.rect(px, py, px + cell, py + cell, shade(base, lift))
                if special in (151, 153, 50):
                    c.circle(px + cell / 2, py + cell / 2, cell * 0.9, ANGEL)
                elif special in (152, 154, 51):
                    c.circle(px + cell / 2, py + cell / 2, cell * 0.9, DEMON)
        c.rect(0, 0, w, 3, INK)
        c.rect(0, h - 3, w, h, INK)
        c.rect(0, 0, 3, h, INK)
        c.rect(w - 3, 0, w, h, INK)
        return c
    return painter


def server_list(size):
    c = Canvas(size, size // 2)
    c.round_rect(1, 1, size - 2, size // 2 - 2, size * 0.03, PANEL)
    for k in range(1, 5):
        y = size // 2 * k / 5.0
        c.rect(8, y, size - 8, y + 1, (1, 1, 1, 0.12))
    return c


def server_select(size):
    c = Canvas(size, size // 8)
    c.round_rect(1, 1, size - 2, size // 8 - 2, size // 20, (GOLD[0], GOLD[1], GOLD[2], 0.45))
    return c


# (tag, file, painter, size, asset file)
TEXTURES = [
    (0, "block.png", tex_block, 128, "game"),
    (1, "ground.png", tex_ground, 128, "game"),
    (6, "block_angel.png", tex_team_block(0), 128, "game"),
    (7, "block_demon.png", tex_team_block(1), 128, "game"),
    (8, "player_angel.png", tex_player(0), 128, "game"),
    (9, "sky_front.png", sky_side(0), 256, "game"),
    (10, "sky_right.png", sky_side(1), 256, "game"),
    (11, "sky_back.png", sky_side(2), 256, "game"),
    (12, "sky_left.png", sky_side(3), 256, "game"),
    (13, "sky_top.png", sky_top, 64, "game"),
    (14, "sky_bottom.png", sky_bottom, 64, "game"),
    (15, "player_demon.png", tex_player(1), 128, "game"),
    (16, "flag_angel.png", tex_flag(0), 128, "game"),
    (17, "cursor.png", tex_cursor, 64, "loading"),
    (18, "flag_demon.png", tex_flag(1), 128, "game"),
    (19, "bomb.png", tex_bomb, 64, "game"),
    (29, "look_held.png", tex_held, 64, "game"),
    (30, "look_pickable.png", frame_look(GOLD), 64, "game"),
    (32, "bubble_icon_angel.png", tex_team_icon(0), 64, "game"),
    (40, "particle_glow.png", tex_glow, 64, "game"),
    (41, "particle_spark.png", tex_spark, 64, "game"),
    (42, "particle_smoke.png", tex_smoke, 64, "game"),
    (43, "particle_debris.png", tex_debris, 64, "game"),
    (44, "particle_star.png", tex_star, 64, "game"),
    (45, "particle_ring.png", tex_ring, 64, "game"),
    (46, "particle_flame.png", tex_flame, 64, "game"),
    (47, "particle_feather.png", tex_feather, 64, "game"),
    (55, "look_pouch_full.png", frame_look(DEMON, cross=True), 64, "game"),
    (59, "bubble_panel.png", tex_bubble_panel, 128, "game"),
    (60, "bubble_tail.png", tex_bubble_tail, 32, "game"),
    (69, "bubble_icon_demon.png", tex_team_icon(1), 64, "game"),
    (72, "look_held_flag.png", tex_held_flag, 64, "game"),
    (94, "team_angel.png", tex_team_picture(0), 256, "game"),
    (96, "team_demon.png", tex_team_picture(1), 256, "game"),
    (120, "menu_main.png", menu_veil(0.45, 0.0, 0.3), 256, "game"),
    (121, "menu_backdrop.png", menu_veil(0.5, 0.3, 0.5), 256, "game"),
    (122, "menu_panel.png", menu_panel, 256, "game"),
    (123, "menu_loading.png", menu_background(None, 0, 205), 256, "loading"),
    (124, "menu_title.png", menu_title, 512, "game"),
    (125, "menu_column.png", menu_sheet(1.0, 0.6), 256, "game"),
    (126, "menu_sheet.png", menu_sheet(4.0 / 3.0, 0.62), 256, "game"),
    (210, "level_meadow.png", level_screenshot("meadow"), 128, "game"),
    (211, "level_corridors.png", level_screenshot("corridors"), 128, "game"),
    (212, "level_fortress.png", level_screenshot("fortress"), 128, "game"),
    (213, "level_steps.png", level_screenshot("steps"), 128, "game"),
    (214, "level_quick.png", level_screenshot("quick"), 128, "game"),
    (216, "server_list.png", server_list, 256, "game"),
    (217, "server_select.png", server_select, 256, "game"),
    (260, "score_enemy.png", score_icon("enemy"), 64, "game"),
    (263, "battery_low.png", battery(2, False), 64, "game"),
    (264, "battery_medium.png", battery(1, False), 64, "game"),
    (265, "battery_high.png", battery(0, False), 64, "game"),
    (266, "battery_medium_charging.png", battery(1, True), 64, "game"),
    (267, "battery_high_charging.png", battery(0, True), 64, "game"),
    (269, "score_dropped.png", score_icon("dropped"), 64, "game"),
    (272, "score_own.png", score_icon("own"), 64, "game"),
    (275, "invert_on_up.png", invert_button(True, False), 256, "game"),
    (276, "invert_on_over.png", invert_button(True, True), 256, "game"),
    (277, "invert_off_up.png", invert_button(False, False), 256, "game"),
    (278, "invert_off_over.png", invert_button(False, True), 256, "game"),
    (280, "hud_flag_angel.png", flag_icon(0, None), 64, "game"),
    (281, "hud_flag_demon.png", flag_icon(1, None), 64, "game"),
    (282, "hud_goal.png", marker("goal"), 64, "game"),
    (283, "hud_mate_angel.png", marker("mate", 0), 64, "game"),
    (284, "hud_mate_demon.png", marker("mate", 1), 64, "game"),
    (285, "hud_slot_angel.png", flag_icon(0, "captured"), 64, "game"),
    (286, "hud_slot_demon.png", flag_icon(1, "captured"), 64, "game"),
    (287, "hud_arrow.png", marker("arrow"), 64, "game"),
    (288, "hud_pouch.png", marker("pouch"), 64, "game"),
    (289, "hud_flag_angel_dropped.png", flag_icon(0, "dropped"), 64, "game"),
    (290, "hud_flag_demon_dropped.png", flag_icon(1, "dropped"), 64, "game"),
    (300, "button_up.png", button(False), 256, "game"),
    (301, "button_over.png", button(True), 256, "game"),
    (302, "arrow_left_up.png", arrow_button("left", False), 64, "game"),
    (303, "arrow_left_over.png", arrow_button("left", True), 64, "game"),
    (304, "arrow_right_up.png", arrow_button("right", False), 64, "game"),
    (305, "arrow_right_over.png", arrow_button("right", True), 64, "game"),
    (310, "option_ctf.png", option_picture("ctf"), 128, "game"),
    (311, "option_sandbox.png", option_picture("sandbox"), 128, "game"),
    (312, "option_single.png", option_picture("single"), 128, "game"),
    (313, "option_multi.png", option_picture("multi"), 128, "game"),
    (314, "option_setting.png", option_picture("setting"), 128, "game"),
]
