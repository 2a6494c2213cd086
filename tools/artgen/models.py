"""The game's meshes: the block, the ground, the bomb, the flag and the two
players (skinned, with their nine animation sets).

Static meshes are y up and sized to Config/Graphics/ModelExtents.ini at scale
1 (the logic scales bombs by 2 and flags by 3). The players are authored z up
and facing +y, the layout the skinned-mesh loader turns into the world's
(it maps a model point (x, y, z) to (-x, z, y)); they are 0.8 wide and 1.8
tall, centred on the origin like their bodies in the logic.
"""
import math

import shapes
import xfile
from xfile import Part

# --- static meshes ------------------------------------------------------------------


def block():
    part = Part()
    shapes.box_y_up(part, (0.0, 0.0, 0.0), (0.5, 0.5, 0.5))
    return part


def ground():
    """A slab 2 x 1 x 2, its top face at height 0, that repeats the grass
    picture six times each way on top."""
    part = Part()
    repeat = 6.0

    def uv(face):
        if face in ("+y", "-y"):
            return (0.0, 0.0, repeat, repeat)
        return (0.0, 0.0, repeat, repeat / 2.0)
    # The top face at the origin: the view draws the ground where the level
    # has its floor, height 0, and the slab reaches down from there.
    shapes.box_y_up(part, (0.0, -0.5, 0.0), (1.0, 0.5, 1.0), uv)
    return part


def bomb():
    """A faceted ball with a metal cap and a short fuse; its picture wraps once
    round the ball (gold band at the equator)."""
    body = Part()
    r = 0.24
    centre = (0.0, 0.0, -0.05)

    def ball_uv(p):
        a = math.atan2(p[1] - centre[1], p[0] - centre[0])
        u = (a / (2 * math.pi)) % 1.0
        v = 0.5 - (p[2] - centre[2]) / (2.0 * r)
        return (u, v)
    shapes.sphere(body, centre, r, 10, 6, ball_uv)
    shapes.lathe(body, (0.0, 0.0, 0.14), [(0.09, 0.0), (0.09, 0.06), (0.06, 0.08)], 8, lambda p: (0.5, 0.05))
    shapes.lathe(body, (0.0, 0.0, 0.22), [(0.018, 0.0), (0.018, 0.08)], 5, lambda p: (0.5, 0.2))
    return shapes.z_up_to_y_up(body)


def flag():
    """A pole with a gold knob and a cloth in three folds; both sides of the
    cloth are drawn. Atlas: cloth u 0..0.75, pole u 0.75..1."""
    part = Part()
    pole_x = -0.22
    shapes.lathe(part, (pole_x, 0.0, -0.5), [(0.03, 0.0), (0.03, 0.93)], 6, lambda p: (0.87, 0.3 + (0.5 - p[2]) * 0.6))
    shapes.sphere(part, (pole_x, 0.0, 0.46), 0.05, 6, 4, lambda p: (0.87, 0.05))
    top, bottom = 0.42, 0.04
    folds = 4
    width = 0.5
    for k in range(folds):
        x0 = pole_x + width * k / folds
        x1 = pole_x + width * (k + 1) / folds
        y0 = 0.05 * math.sin(k * 1.7)
        y1 = 0.05 * math.sin((k + 1) * 1.7)
        u0, u1 = 0.75 * k / folds, 0.75 * (k + 1) / folds
        a, b, c, d = (x0, y0, top), (x1, y1, top), (x1, y1, bottom), (x0, y0, bottom)
        shapes.two_sided_quad(part, a, b, c, d, ((u0, 0.0), (u1, 0.0), (u1, 1.0), (u0, 1.0)))
    return shapes.z_up_to_y_up(part)


# --- players -------------------------------------------------------------------------

# Bones: name, parent, bind-pose position relative to the parent (z up).
BONES = [
    ("Body", None, (0.0, 0.0, -0.25)),
    ("Chest", "Body", (0.0, 0.0, 0.3)),
    ("Head", "Chest", (0.0, 0.0, 0.22)),
    ("ArmL", "Chest", (-0.33, 0.0, 0.05)),
    ("HandL", "ArmL", (0.0, 0.0, -0.34)),
    ("ArmR", "Chest", (0.33, 0.0, 0.05)),
    ("HandR", "ArmR", (0.0, 0.0, -0.34)),
    ("Back", "Chest", (0.0, -0.18, 0.0)),
]


def bone_world():
    world = {}
    for name, parent, offset in BONES:
        base = world[parent] if parent else (0.0, 0.0, 0.0)
        world[name] = (base[0] + offset[0], base[1] + offset[1], base[2] + offset[2])
    return world


# Atlas regions of the player pictures (see textures.tex_player).
UV_SKIN = (0.06, 0.94)
UV_TRIM = (0.75, 0.75)
UV_BODY_SIDE = (0.9, 0.25)


def body_uv(top, height):
    def uv(p):
        a = math.atan2(p[0], p[1])  # 0 facing +y (the front), growing towards +x
        u = (0.25 - a / (2 * math.pi) * 0.5) % 0.5
        v = 0.05 + 0.43 * max(0.0, min(1.0, (top - p[2]) / height))
        return (u, v)
    return uv


def head_part(centre, radius):
    """The head with the face painted on its front half."""
    part = Part()

    def uv(p):
        return (0.25 - 0.22 * (p[0] - centre[0]) / radius, 0.75 - 0.2 * (p[2] - centre[2]) / radius)
    tmp = Part()
    shapes.sphere(tmp, centre, radius, 10, 7, uv)
    # faces turned away from the front take the plain skin colour
    for i in range(0, len(tmp.positions), 3):
        tri = tmp.positions[i:i + 3]
        if sum(p[1] for p in tri) / 3.0 - centre[1] < radius * 0.15:
            uvs = [UV_SKIN] * 3
        else:
            uvs = tmp.uvs[i:i + 3]
        part.tri(tri[0], tri[1], tri[2], uvs[0], uvs[1], uvs[2])
    return part


def player_parts(team):
    """Parts of one player, each rigidly bound to one bone."""
    w = bone_world()
    parts = []

    body = Part("Body")
    top, height = 0.08, 0.98
    shapes.lathe(body, (0.0, 0.0, -0.9), [(0.14, 0.0), (0.34, 0.16), (0.36, 0.3), (0.3, 0.6), (0.24, 0.8),
                                          (0.2, 0.98)], 8, body_uv(top, height), phase=math.pi / 8)
    parts.append(body)

    chest = Part("Chest")
    shapes.lathe(chest, (0.0, 0.0, w["Chest"][2] - 0.06), [(0.2, 0.0), (0.26, 0.08), (0.18, 0.2)], 8,
                 lambda p: (0.25 + 0.1 * p[0], 0.36 if team == 0 else 0.39), phase=math.pi / 8)
    parts.append(chest)

    head = Part("Head")
    head_centre = (0.0, 0.0, w["Head"][2] + 0.22)
    head.extend(head_part(head_centre, 0.3))
    if team == 0:
        shapes.torus(head, (0.0, -0.04, head_centre[2] + 0.36), 0.2, 0.035, 12, 4, UV_TRIM)
    else:
        for side in (-1, 1):
            shapes.cone(head, (side * 0.17, 0.02, head_centre[2] + 0.18), 0.07, 0.2, 5, UV_TRIM,
                        tilt=(side * 0.08, 0.02))
    parts.append(head)

    for side, arm, hand in ((-1, "ArmL", "HandL"), (1, "ArmR", "HandR")):
        a = Part(arm)
        ax, ay, az = w[arm]
        shapes.lathe(a, (ax, ay, az - 0.34), [(0.07, 0.0), (0.085, 0.2), (0.075, 0.36)], 6,
                     lambda p: UV_BODY_SIDE)
        parts.append(a)
        h = Part(hand)
        hx, hy, hz = w[hand]
        shapes.sphere(h, (hx, hy, hz - 0.06), 0.1, 6, 4, lambda p: UV_SKIN)
        parts.append(h)

    back = Part("Back")
    bx, by, bz = w["Back"]
    if team == 0:
        # two small wings, flat and drawn from both sides
        for side in (-1, 1):
            root = (bx + side * 0.06, by, bz + 0.05)
            tip = (bx + side * 0.42, by - 0.2, bz + 0.3)
            lower = (bx + side * 0.36, by - 0.14, bz - 0.12)
            mid = (bx + side * 0.24, by - 0.1, bz + 0.12)
            for tri in ((root, tip, mid), (root, mid, lower)):
                back.tri(tri[0], tri[1], tri[2], UV_SKIN, UV_SKIN, UV_SKIN)
                back.tri(tri[0], tri[2], tri[1], UV_SKIN, UV_SKIN, UV_SKIN)
    else:
        # a tail curling down behind, ending in a dark arrow head
        pts = [(0.0, by, bz - 0.55), (0.0, by - 0.22, bz - 0.62), (0.0, by - 0.38, bz - 0.5),
               (0.0, by - 0.44, bz - 0.3)]
        for k in range(len(pts) - 1):
            p0, p1 = pts[k], pts[k + 1]
            r0, r1 = 0.05 - 0.01 * k, 0.04 - 0.01 * k
            seg = Part()
            dz = math.sqrt(sum((p1[i] - p0[i]) ** 2 for i in range(3)))
            shapes.lathe(seg, (0.0, 0.0, 0.0), [(r0, 0.0), (r1, dz)], 5, lambda p: UV_BODY_SIDE)
            direction = [(p1[i] - p0[i]) / dz for i in range(3)]
            back.extend(seg.transformed(lambda p, d=direction, o=p0: aligned(p, d, o)))
        tip = pts[-1]
        shapes.cone(back, (tip[0], tip[1], tip[2] - 0.02), 0.08, 0.14, 4, UV_TRIM)
    parts.append(back)
    return parts


def aligned(p, direction, origin):
    """Turns p from a frame whose +z is direction (in the y-z plane) and moves it to origin."""
    dy, dz = direction[1], direction[2]
    # +z goes to (0, dy, dz); +y goes to (0, dz, -dy); +x stays
    return (origin[0] + p[0], origin[1] + p[1] * dz + p[2] * dy, origin[2] - p[1] * dy + p[2] * dz)


# --- animation --------------------------------------------------------------------------

def rotation(axis, angle):
    """Row-vector rotation about a model axis ('x', 'y' or 'z')."""
    c, s = math.cos(angle), math.sin(angle)
    if axis == "x":
        col = ((1, 0, 0), (0, c, -s), (0, s, c))
    elif axis == "y":
        col = ((c, 0, s), (0, 1, 0), (-s, 0, c))
    else:
        col = ((c, -s, 0), (s, c, 0), (0, 0, 1))
    # the .x layout multiplies row vectors: the transpose of the column form
    return [[col[j][i] for j in range(3)] for i in range(3)]


def mat3_mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def local_matrix(offset, turns, lift=(0.0, 0.0, 0.0)):
    """A bone's local matrix: turns (list of (axis, angle), applied in order)
    about the bone's own point, then its bind offset plus a lift."""
    m = [[1, 0, 0], [0, 1, 0], [0, 0, 1]]
    for axis, angle in turns:
        m = mat3_mul(m, rotation(axis, angle))
    t = (offset[0] + lift[0], offset[1] + lift[1], offset[2] + lift[2])
    return (m[0][0], m[0][1], m[0][2], 0.0, m[1][0], m[1][1], m[1][2], 0.0, m[2][0], m[2][1], m[2][2], 0.0,
            t[0], t[1], t[2], 1.0)


def ease(t):
    return t * t * (3 - 2 * t)


def lerp(a, b, t):
    return a + (b - a) * t


def keyframes(poses, t):
    """Piecewise smooth interpolation between (time, value) pairs."""
    for i in range(len(poses) - 1):
        t0, v0 = poses[i]
        t1, v1 = poses[i + 1]
        if t <= t1:
            f = ease((t - t0) / (t1 - t0)) if t1 > t0 else 1.0
            return lerp(v0, v1, f)
    return poses[-1][1]


ARMS_UP = 2.9  # radians of an arm raised over the head
ARMS_FORWARD = 1.5


def pose_idle(t, period):
    s = math.sin(2 * math.pi * t / period)
    return {"Body": [("x", 0.03 * s)], "Chest": [("y", 0.04 * s)], "Head": [("x", -0.05 * s)],
            "ArmL": [("y", 0.45 + 0.08 * s)], "ArmR": [("y", -0.45 - 0.08 * s)],
            "HandL": [], "HandR": [], "Back": [("z", 0.15 * s)]}


def pose_holding(t, period):
    s = math.sin(2 * math.pi * t / period)
    return {"Body": [("x", 0.03 * s)], "Chest": [("x", -0.05)], "Head": [("x", 0.12)],
            "ArmL": [("x", ARMS_UP), ("y", -0.25 - 0.04 * s)], "ArmR": [("x", ARMS_UP), ("y", 0.25 + 0.04 * s)],
            "HandL": [], "HandR": [], "Back": [("z", 0.2 * s)]}


def pose_run(t, period):
    s = math.sin(2 * math.pi * t / period)
    return {"Body": [("x", -0.35)], "Chest": [("z", 0.12 * s)], "Head": [("x", 0.3)],
            "ArmL": [("x", 0.9 * s), ("y", 0.3)], "ArmR": [("x", -0.9 * s), ("y", -0.3)],
            "HandL": [], "HandR": [], "Back": [("z", 0.4 * s)]}


def pose_jump(holding):
    def pose(t, period):
        f = t / period
        tuck = keyframes([(0.0, 0.0), (0.3, 1.0), (0.75, 1.0), (1.0, 0.0)], f)
        if holding:
            arm = [("x", ARMS_UP), ("y", 0.25)]
            arm_l = [("x", ARMS_UP), ("y", -0.25)]
        else:
            lift = keyframes([(0.0, 0.0), (0.25, 2.4), (0.7, 2.2), (1.0, 0.0)], f)
            arm = [("x", lift), ("y", 0.5 * tuck + 0.12)]
            arm_l = [("x", lift), ("y", -0.5 * tuck - 0.12)]
        return {"Body": [("x", -0.35 * tuck)], "Chest": [("x", 0.2 * tuck)], "Head": [("x", 0.25 * tuck)],
                "ArmL": arm_l, "ArmR": arm, "HandL": [], "HandR": [], "Back": [("x", -0.5 * tuck)]}
    return pose


def pose_pickup(holding):
    def pose(t, period):
        f = t / period
        bend = keyframes([(0.0, 0.0), (0.4, 1.0), (1.0, 0.0)], f)
        if holding:
            reach = keyframes([(0.0, ARMS_UP), (0.4, ARMS_FORWARD * 0.8), (1.0, ARMS_UP)], f)
        else:
            reach = keyframes([(0.0, 0.1), (0.4, ARMS_FORWARD), (1.0, ARMS_UP)], f)
        return {"Body": [("x", -0.45 * bend)], "Chest": [("x", -0.3 * bend)], "Head": [("x", 0.2 * bend)],
                "ArmL": [("x", reach), ("y", -0.25)], "ArmR": [("x", reach), ("y", 0.25)],
                "HandL": [], "HandR": [], "Back": []}
    return pose


def pose_throw(t, period):
    f = t / period
    swing = keyframes([(0.0, ARMS_UP), (0.2, ARMS_UP + 0.5), (0.55, ARMS_FORWARD * 0.9), (1.0, 0.15)], f)
    lean = keyframes([(0.0, 0.0), (0.2, -0.25), (0.55, 0.4), (1.0, 0.0)], f)
    return {"Body": [("x", -lean)], "Chest": [("x", -lean * 0.6)], "Head": [("x", lean * 0.4)],
            "ArmL": [("x", swing), ("y", -0.2)], "ArmR": [("x", swing), ("y", 0.2)],
            "HandL": [], "HandR": [], "Back": [("x", -lean)]}


def pose_death(t, period):
    s = math.sin(2 * math.pi * t / period)
    return {"Body": [("x", 1.25), ("z", 0.15 * s)], "Chest": [("y", 0.1 * s)], "Head": [("y", 0.35 * s)],
            "ArmL": [("x", 1.2 + 0.5 * s), ("y", -0.9)], "ArmR": [("x", 1.2 - 0.5 * s), ("y", 0.9)],
            "HandL": [], "HandR": [], "Back": [("z", 0.5 * s)]}


# The nine sets in the order the view plays them by index.
ANIMATIONS = [
    ("Jump", 0.5, False, pose_jump(False)),
    ("JumpHolding", 0.5, False, pose_jump(True)),
    ("Death", 1.2, True, pose_death),
    ("PickUpHolding", 0.5, False, pose_pickup(True)),
    ("PickUp", 0.5, False, pose_pickup(False)),
    ("Idle", 2.0, True, pose_idle),
    ("Run", 0.6, True, pose_run),
    ("Throw", 0.5, False, pose_throw),
    ("IdleHolding", 2.0, True, pose_holding),
]
TICKS = 4800
KEYS_PER_SET = 12


def animation_sets():
    offsets = {name: offset for name, _, offset in BONES}
    lines = []
    for name, period, looped, pose in ANIMATIONS:
        lines.append("AnimationSet %s {" % name)
        samples = [period * k / KEYS_PER_SET for k in range(KEYS_PER_SET + 1)]
        poses = [pose(t if not looped or k < KEYS_PER_SET else 0.0, period) for k, t in enumerate(samples)]
        for bone, _, _ in BONES:
            lines += [" Animation {", "  {%s}" % bone, "  AnimationKey {", "   4;", "   %d;" % len(samples)]
            for k, t in enumerate(samples):
                m = local_matrix(offsets[bone], poses[k][bone])
                end = ";;," if k < len(samples) - 1 else ";;;"
                lines.append("   %d;16;%s%s" % (int(round(t * TICKS)), xfile.matrix_text(m), end))
            lines += ["  }", " }"]
        lines.append("}")
    return lines


def player_mesh(team):
    """The player's parts in one mesh, with the vertices of each bone."""
    mesh = Part()
    skin = {name: [] for name, _, _ in BONES}
    for part in player_parts(team):
        start = len(mesh.positions)
        mesh.extend(part)
        skin[part.bone] += list(range(start, len(mesh.positions)))
    return mesh, skin


def posed_player(team, animation, t):
    """The player posed by one animation set at time t, in the model's frame."""
    name, period, looped, pose = ANIMATIONS[animation]
    turns = pose(t, period)
    combined = {}
    for bone, parent, offset in BONES:
        local = local_matrix(offset, turns[bone])
        combined[bone] = mat4_mul(local, combined[parent]) if parent else local
    world = bone_world()
    mesh, skin = player_mesh(team)
    owner = {}
    for bone, indices in skin.items():
        for i in indices:
            owner[i] = bone

    def move(i, p):
        m = combined[owner[i]]
        w = world[owner[i]]
        x, y, z = p[0] - w[0], p[1] - w[1], p[2] - w[2]
        return (x * m[0] + y * m[4] + z * m[8] + m[12], x * m[1] + y * m[5] + z * m[9] + m[13],
                x * m[2] + y * m[6] + z * m[10] + m[14])
    out = Part()
    out.positions = [move(i, p) for i, p in enumerate(mesh.positions)]
    out.uvs = list(mesh.uvs)
    for i in range(0, len(out.positions), 3):
        n = xfile.normal(*out.positions[i:i + 3]) or (0.0, 0.0, 1.0)
        out.normals += [n, n, n]
    return out


def mat4_mul(a, b):
    return tuple(sum(a[r * 4 + k] * b[k * 4 + c] for k in range(4)) for r in range(4) for c in range(4))


def player(team):
    world = bone_world()
    mesh, skin = player_mesh(team)
    weights = [(name, skin[name], xfile.translation(-world[name][0], -world[name][1], -world[name][2]))
               for name, _, _ in BONES if skin[name]]

    lines = ["xof 0303txt 0032", "", "AnimTicksPerSecond {", " %d;" % TICKS, "}", "", "Frame Root {",
             " FrameTransformMatrix {", "  %s;;" % xfile.matrix_text(xfile.IDENTITY), " }"]

    def frame(name, depth):
        pad = " " * depth
        offset = next(o for n, _, o in BONES if n == name)
        out = ["%sFrame %s {" % (pad, name), "%s FrameTransformMatrix {" % pad,
               "%s  %s;;" % (pad, xfile.matrix_text(xfile.translation(*offset))), "%s }" % pad]
        for child, parent, _ in BONES:
            if parent == name:
                out += frame(child, depth + 1)
        out.append("%s}" % pad)
        return out
    lines += frame("Body", 1)
    lines += xfile.mesh_block("PlayerMesh", mesh, " ", weights)
    lines.append("}")
    lines.append("")
    lines += animation_sets()
    return "\n".join(lines) + "\n"


# (model tag, file, static part maker) of the static meshes
STATIC = [
    (0, "block.x", block),
    (2, "ground.x", ground),
    (3, "bomb.x", bomb),
    (4, "flag.x", flag),
]
# (model tag, file, team) of the players
PLAYERS = [(1, "player_angel.x", 0), (7, "player_demon.x", 1)]


def all_models():
    out = []
    for tag, name, make in STATIC:
        base = name[:-2].title().replace("_", "")
        out.append((name, xfile.static_file(base, base + "Mesh", make())))
    for tag, name, team in PLAYERS:
        out.append((name, player(team)))
    return out
