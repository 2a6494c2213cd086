"""Writes meshes in the DirectX .x text format (version 0303).

A Part is flat-shaded geometry: every triangle keeps its own three vertices
and its face normal, which gives the game its faceted look. Coordinates are
written as authored; a triangle's corners follow the convention of the game's
meshes (the cross product (b - a) x (c - a) points out of the surface).
"""
import math


def fmt(v):
    text = "%.5f" % v
    if text == "-0.00000":
        text = "0.00000"
    return text


class Part:
    def __init__(self, bone=None):
        self.positions = []
        self.normals = []
        self.uvs = []
        self.bone = bone

    def tri(self, a, b, c, uva, uvb, uvc):
        n = normal(a, b, c)
        if n is None:
            return
        for p, uv in ((a, uva), (b, uvb), (c, uvc)):
            self.positions.append(tuple(p))
            self.normals.append(n)
            self.uvs.append(tuple(uv))

    def quad(self, a, b, c, d, uvs):
        """a b c d going round the face; uvs their texture coordinates."""
        self.tri(a, b, c, uvs[0], uvs[1], uvs[2])
        self.tri(a, c, d, uvs[0], uvs[2], uvs[3])

    def extend(self, other):
        self.positions += other.positions
        self.normals += other.normals
        self.uvs += other.uvs

    def transformed(self, fn):
        out = Part(self.bone)
        out.positions = [fn(p) for p in self.positions]
        for i in range(0, len(out.positions), 3):
            a, b, c = out.positions[i:i + 3]
            n = normal(a, b, c) or (0.0, 0.0, 1.0)
            out.normals += [n, n, n]
        out.uvs = list(self.uvs)
        return out

    def triangles(self):
        return len(self.positions) // 3


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def normal(a, b, c):
    n = cross(sub(b, a), sub(c, a))
    length = math.sqrt(n[0] ** 2 + n[1] ** 2 + n[2] ** 2)
    if length < 1e-12:
        return None
    return (n[0] / length, n[1] / length, n[2] / length)


def mesh_block(name, part, indent=" ", skin=None):
    """The Mesh template of one part; skin is a list of (bone name, vertex
    indices, offset matrix) for a skinned mesh."""
    i = indent
    n = len(part.positions)
    lines = ["%sMesh %s {" % (i, name), "%s %d;" % (i, n)]
    lines += ["%s %s;%s;%s;%s" % (i, fmt(p[0]), fmt(p[1]), fmt(p[2]), "," if k < n - 1 else ";")
              for k, p in enumerate(part.positions)]
    faces = n // 3
    lines.append("%s %d;" % (i, faces))
    lines += ["%s 3;%d,%d,%d;%s" % (i, 3 * f, 3 * f + 1, 3 * f + 2, "," if f < faces - 1 else ";")
              for f in range(faces)]
    lines += ["%s MeshNormals {" % i, "%s  %d;" % (i, n)]
    lines += ["%s  %s;%s;%s;%s" % (i, fmt(v[0]), fmt(v[1]), fmt(v[2]), "," if k < n - 1 else ";")
              for k, v in enumerate(part.normals)]
    lines.append("%s  %d;" % (i, faces))
    lines += ["%s  3;%d,%d,%d;%s" % (i, 3 * f, 3 * f + 1, 3 * f + 2, "," if f < faces - 1 else ";")
              for f in range(faces)]
    lines.append("%s }" % i)
    lines += ["%s MeshTextureCoords {" % i, "%s  %d;" % (i, n)]
    lines += ["%s  %s;%s;%s" % (i, fmt(uv[0]), fmt(uv[1]), "," if k < n - 1 else ";")
              for k, uv in enumerate(part.uvs)]
    lines.append("%s }" % i)
    if skin:
        lines += ["%s XSkinMeshHeader {" % i, "%s  1;" % i, "%s  1;" % i, "%s  %d;" % (i, len(skin)), "%s }" % i]
        for bone, indices, offset in skin:
            lines += ["%s SkinWeights {" % i, '%s  "%s";' % (i, bone), "%s  %d;" % (i, len(indices))]
            lines += ["%s  %d%s" % (i, v, "," if k < len(indices) - 1 else ";") for k, v in enumerate(indices)]
            lines += ["%s  %s%s" % (i, fmt(1.0), "," if k < len(indices) - 1 else ";") for k in range(len(indices))]
            lines.append("%s  %s;;" % (i, ",".join(fmt(x) for x in offset)))
            lines.append("%s }" % i)
    lines.append("%s}" % i)
    return lines


def matrix_text(m):
    return ",".join(fmt(x) for x in m)


IDENTITY = (1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0)


def translation(x, y, z):
    """Row-vector translation (the .x layout: translation in the fourth row)."""
    return (1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, x, y, z, 1.0)


def static_file(frame_name, mesh_name, part):
    lines = ["xof 0303txt 0032", "", "Frame %s {" % frame_name, " FrameTransformMatrix {",
             "  %s;;" % matrix_text(IDENTITY), " }"]
    lines += mesh_block(mesh_name, part)
    lines.append("}")
    return "\n".join(lines) + "\n"
