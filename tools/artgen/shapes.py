"""Low-poly building blocks for the meshes. Every face is turned so that it
looks away from a given inside point, so shapes never come out inside-out."""
import math

from xfile import Part, normal


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def tri_out(part, a, b, c, uvs, inside):
    n = normal(a, b, c)
    if n is None:
        return
    centroid = ((a[0] + b[0] + c[0]) / 3.0, (a[1] + b[1] + c[1]) / 3.0, (a[2] + b[2] + c[2]) / 3.0)
    if dot(n, (centroid[0] - inside[0], centroid[1] - inside[1], centroid[2] - inside[2])) < 0:
        part.tri(a, c, b, uvs[0], uvs[2], uvs[1])
    else:
        part.tri(a, b, c, uvs[0], uvs[1], uvs[2])


def quad_out(part, a, b, c, d, uvs, inside):
    tri_out(part, a, b, c, (uvs[0], uvs[1], uvs[2]), inside)
    tri_out(part, a, c, d, (uvs[0], uvs[2], uvs[3]), inside)


def two_sided_quad(part, a, b, c, d, uvs):
    part.quad(a, b, c, d, uvs)
    part.quad(a, d, c, b, (uvs[0], uvs[3], uvs[2], uvs[1]))


def box_y_up(part, centre, half, uv_for_face=None):
    """An axis-aligned box, y up. Side faces map v = 0 to their top edge.
    uv_for_face(face) -> (u0, v0, u1, v1); face is one of +x -x +y -y +z -z."""
    cx, cy, cz = centre
    hx, hy, hz = half
    x0, x1, y0, y1, z0, z1 = cx - hx, cx + hx, cy - hy, cy + hy, cz - hz, cz + hz
    faces = {
        # corners: top-left, top-right, bottom-right, bottom-left as seen from outside
        "-z": ((x1, y1, z0), (x0, y1, z0), (x0, y0, z0), (x1, y0, z0)),
        "+z": ((x0, y1, z1), (x1, y1, z1), (x1, y0, z1), (x0, y0, z1)),
        "+x": ((x1, y1, z1), (x1, y1, z0), (x1, y0, z0), (x1, y0, z1)),
        "-x": ((x0, y1, z0), (x0, y1, z1), (x0, y0, z1), (x0, y0, z0)),
        "+y": ((x0, y1, z0), (x1, y1, z0), (x1, y1, z1), (x0, y1, z1)),
        "-y": ((x0, y0, z1), (x1, y0, z1), (x1, y0, z0), (x0, y0, z0)),
    }
    for face in ("-z", "+z", "+x", "-x", "+y", "-y"):
        u0, v0, u1, v1 = uv_for_face(face) if uv_for_face else (0.0, 0.0, 1.0, 1.0)
        a, b, c, d = faces[face]
        quad_out(part, a, b, c, d, ((u0, v0), (u1, v0), (u1, v1), (u0, v1)), centre)


def ring_points(centre, radius, sides, z, phase=0.0):
    return [(centre[0] + radius * math.cos(phase + 2 * math.pi * k / sides),
             centre[1] + radius * math.sin(phase + 2 * math.pi * k / sides), z) for k in range(sides)]


def lathe(part, centre, profile, sides, uv_fn, phase=0.0, close_top=True, close_bottom=True):
    """A solid of revolution about the z axis through centre: profile is a list
    of (radius, z offset) from bottom to top. uv_fn(point, normal-ish) -> uv."""
    rings = [ring_points(centre, r, sides, centre[2] + dz, phase) for r, dz in profile]
    mid_z = centre[2] + (profile[0][1] + profile[-1][1]) / 2.0
    inside = (centre[0], centre[1], mid_z)
    for i in range(len(rings) - 1):
        lo, hi = rings[i], rings[i + 1]
        for k in range(sides):
            j = (k + 1) % sides
            pts = [lo[k], lo[j], hi[j], hi[k]]
            quad_out(part, pts[0], pts[1], pts[2], pts[3], [uv_fn(p) for p in pts], inside)
    if close_bottom and profile[0][0] > 1e-6:
        bottom = (centre[0], centre[1], centre[2] + profile[0][1])
        for k in range(sides):
            a, b = rings[0][k], rings[0][(k + 1) % sides]
            tri_out(part, bottom, a, b, [uv_fn(bottom), uv_fn(a), uv_fn(b)],
                    (bottom[0], bottom[1], bottom[2] + 1.0))
    if close_top and profile[-1][0] > 1e-6:
        top = (centre[0], centre[1], centre[2] + profile[-1][1])
        for k in range(sides):
            a, b = rings[-1][k], rings[-1][(k + 1) % sides]
            tri_out(part, top, a, b, [uv_fn(top), uv_fn(a), uv_fn(b)], (top[0], top[1], top[2] - 1.0))


def sphere(part, centre, radius, sides, stacks, uv_fn, squash=1.0):
    profile = []
    for s in range(stacks + 1):
        a = -math.pi / 2 + math.pi * s / stacks
        profile.append((radius * math.cos(a), radius * math.sin(a) * squash))
    profile[0] = (0.0, profile[0][1])
    profile[-1] = (0.0, profile[-1][1])
    rings = [ring_points(centre, r, sides, centre[2] + dz, math.pi / sides) for r, dz in profile]
    for i in range(len(rings) - 1):
        lo, hi = rings[i], rings[i + 1]
        for k in range(sides):
            j = (k + 1) % sides
            if i == 0:
                pts = [lo[k], hi[j], hi[k]]
                tri_out(part, pts[0], pts[1], pts[2], [uv_fn(p) for p in pts], centre)
            elif i == len(rings) - 2:
                pts = [lo[k], lo[j], hi[k]]
                tri_out(part, pts[0], pts[1], pts[2], [uv_fn(p) for p in pts], centre)
            else:
                pts = [lo[k], lo[j], hi[j], hi[k]]
                quad_out(part, pts[0], pts[1], pts[2], pts[3], [uv_fn(p) for p in pts], centre)


def torus(part, centre, big, small, sides, tube, uv):
    for i in range(sides):
        for k in range(tube):
            def point(a_i, b_k):
                a = 2 * math.pi * a_i / sides
                b = 2 * math.pi * b_k / tube
                r = big + small * math.cos(b)
                return (centre[0] + r * math.cos(a), centre[1] + r * math.sin(a), centre[2] + small * math.sin(b))
            pts = [point(i, k), point(i + 1, k), point(i + 1, k + 1), point(i, k + 1)]
            a = 2 * math.pi * (i + 0.5) / sides
            inside = (centre[0] + big * math.cos(a), centre[1] + big * math.sin(a), centre[2])
            quad_out(part, pts[0], pts[1], pts[2], pts[3], [uv] * 4, inside)


def cone(part, base, radius, height, sides, uv, tilt=(0.0, 0.0)):
    """A cone standing on base (z up), its tip moved sideways by tilt."""
    tip = (base[0] + tilt[0], base[1] + tilt[1], base[2] + height)
    ring = ring_points(base, radius, sides, base[2])
    inside = (base[0] + tilt[0] * 0.3, base[1] + tilt[1] * 0.3, base[2] + height * 0.3)
    for k in range(sides):
        a, b = ring[k], ring[(k + 1) % sides]
        tri_out(part, a, b, tip, [uv] * 3, inside)
        tri_out(part, base, a, b, [uv] * 3, inside)


def z_up_to_y_up(part):
    """Turns a part built with z up into the y-up frame of the static meshes."""
    return part.transformed(lambda p: (p[0], p[2], -p[1]))


def merge(*parts):
    out = Part()
    for p in parts:
        out.extend(p)
    return out
