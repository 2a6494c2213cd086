"""A small RGBA raster for the generated pictures, and its PNG writer.

Colours are tuples of floats from 0 to 1; pixels are kept as floats and only
rounded when the picture is written, so layers blend without banding. Shapes
are anti-aliased by coverage sampling, which keeps the edges the same on every
run (nothing here depends on the machine beyond IEEE floats).
"""
import math
import struct
import zlib


def hex_colour(text, alpha=1.0):
    text = text.lstrip("#")
    return (int(text[0:2], 16) / 255.0, int(text[2:4], 16) / 255.0, int(text[4:6], 16) / 255.0, alpha)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def shade(colour, factor):
    return (min(1.0, colour[0] * factor), min(1.0, colour[1] * factor), min(1.0, colour[2] * factor),
            colour[3] if len(colour) > 3 else 1.0)


def clamp01(v):
    return 0.0 if v < 0.0 else 1.0 if v > 1.0 else v


def smoothstep(e0, e1, x):
    t = clamp01((x - e0) / (e1 - e0)) if e1 != e0 else (1.0 if x >= e1 else 0.0)
    return t * t * (3.0 - 2.0 * t)


class Noise:
    """Value noise on an integer lattice, optionally periodic, from a fixed seed."""

    def __init__(self, seed, period=None):
        self.seed = seed
        self.period = period

    def lattice(self, x, y):
        if self.period:
            x %= self.period[0]
            y %= self.period[1]
        h = (x * 374761393 + y * 668265263 + self.seed * 2147483647) & 0xFFFFFFFF
        h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
        h ^= h >> 16
        return (h & 0xFFFF) / 65535.0

    def value(self, x, y):
        ix, iy = math.floor(x), math.floor(y)
        fx, fy = x - ix, y - iy
        sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        a = self.lattice(ix, iy)
        b = self.lattice(ix + 1, iy)
        c = self.lattice(ix, iy + 1)
        d = self.lattice(ix + 1, iy + 1)
        return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy

    def fractal(self, x, y, octaves=4):
        total, amplitude, norm = 0.0, 1.0, 0.0
        period = self.period
        for o in range(octaves):
            total += self.value(x, y) * amplitude
            norm += amplitude
            amplitude *= 0.5
            x, y = x * 2, y * 2
            if self.period:
                self.period = (self.period[0] * 2, self.period[1] * 2)
        self.period = period
        return total / norm


class Canvas:
    def __init__(self, width, height, fill=(0.0, 0.0, 0.0, 0.0)):
        self.width = width
        self.height = height
        self.px = [list(fill) for _ in range(width * height)]

    # --- pixel access -----------------------------------------------------
    def get(self, x, y):
        return self.px[y * self.width + x]

    def put(self, x, y, colour):
        self.px[y * self.width + x] = list(colour) if len(colour) == 4 else list(colour) + [1.0]

    def blend(self, x, y, colour, coverage=1.0):
        """Draws colour over the pixel with the given coverage (straight alpha)."""
        if coverage <= 0.0 or x < 0 or y < 0 or x >= self.width or y >= self.height:
            return
        p = self.px[y * self.width + x]
        a = (colour[3] if len(colour) > 3 else 1.0) * coverage
        if a >= 1.0:
            p[0], p[1], p[2], p[3] = colour[0], colour[1], colour[2], 1.0
            return
        out_a = a + p[3] * (1.0 - a)
        if out_a <= 0.0:
            return
        for i in range(3):
            p[i] = (colour[i] * a + p[i] * p[3] * (1.0 - a)) / out_a
        p[3] = out_a

    def each(self, fn):
        """Sets every pixel from fn(u, v, x, y), u and v the pixel centre in 0..1."""
        w, h = self.width, self.height
        for y in range(h):
            v = (y + 0.5) / h
            row = y * w
            for x in range(w):
                c = fn((x + 0.5) / w, v, x, y)
                self.px[row + x] = [c[0], c[1], c[2], c[3] if len(c) > 3 else 1.0]

    def overlay(self, fn):
        """Blends fn(u, v, x, y) -> colour with alpha (or None) over every pixel."""
        w, h = self.width, self.height
        for y in range(h):
            v = (y + 0.5) / h
            for x in range(w):
                c = fn((x + 0.5) / w, v, x, y)
                if c is not None:
                    self.blend(x, y, c)

    # --- shapes (coordinates in pixels) -------------------------------------
    def shape(self, inside, box, colour, samples=4):
        """Fills the pixels of box (x0, y0, x1, y1) by the coverage of inside(x, y)."""
        x0, y0, x1, y1 = box
        x0, y0 = max(0, int(math.floor(x0))), max(0, int(math.floor(y0)))
        x1, y1 = min(self.width, int(math.ceil(x1))), min(self.height, int(math.ceil(y1)))
        step = 1.0 / samples
        offsets = [(i + 0.5) * step for i in range(samples)]
        total = samples * samples
        for y in range(y0, y1):
            for x in range(x0, x1):
                hits = 0
                for oy in offsets:
                    for ox in offsets:
                        if inside(x + ox, y + oy):
                            hits += 1
                if hits:
                    self.blend(x, y, colour, hits / total)

    def rect(self, x0, y0, x1, y1, colour):
        self.shape(lambda x, y: x0 <= x < x1 and y0 <= y < y1, (x0, y0, x1, y1), colour, 2)

    def round_rect(self, x0, y0, x1, y1, radius, colour):
        def inside(x, y):
            cx = min(max(x, x0 + radius), x1 - radius)
            cy = min(max(y, y0 + radius), y1 - radius)
            return x0 <= x <= x1 and y0 <= y <= y1 and (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius
        self.shape(inside, (x0, y0, x1 + 1, y1 + 1), colour)

    def circle(self, cx, cy, r, colour):
        self.shape(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, (cx - r, cy - r, cx + r + 1, cy + r + 1),
                   colour)

    def ring(self, cx, cy, r0, r1, colour):
        self.shape(lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1,
                   (cx - r1, cy - r1, cx + r1 + 1, cy + r1 + 1), colour)

    def ellipse(self, cx, cy, rx, ry, colour):
        self.shape(lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0,
                   (cx - rx, cy - ry, cx + rx + 1, cy + ry + 1), colour)

    def polygon(self, points, colour):
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        n = len(points)

        def inside(x, y):
            hit = False
            j = n - 1
            for i in range(n):
                xi, yi = points[i]
                xj, yj = points[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    hit = not hit
                j = i
            return hit
        self.shape(inside, (min(xs), min(ys), max(xs) + 1, max(ys) + 1), colour)

    def line(self, x0, y0, x1, y1, width, colour):
        dx, dy = x1 - x0, y1 - y0
        length2 = dx * dx + dy * dy or 1e-9
        half = width / 2.0

        def inside(x, y):
            t = clamp01(((x - x0) * dx + (y - y0) * dy) / length2)
            px, py = x0 + t * dx - x, y0 + t * dy - y
            return px * px + py * py <= half * half
        self.shape(inside, (min(x0, x1) - half, min(y0, y1) - half, max(x0, x1) + half + 1,
                            max(y0, y1) + half + 1), colour)

    def star(self, cx, cy, r_out, r_in, points, colour, turn=-math.pi / 2):
        pts = []
        for i in range(points * 2):
            r = r_out if i % 2 == 0 else r_in
            a = turn + i * math.pi / points
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        self.polygon(pts, colour)

    def paste(self, other, ox, oy):
        for y in range(other.height):
            for x in range(other.width):
                c = other.px[y * other.width + x]
                if c[3] > 0.0:
                    self.blend(ox + x, oy + y, c)

    def scaled(self, width, height):
        """A box-filtered copy at another size."""
        out = Canvas(width, height)
        sx, sy = self.width / width, self.height / height
        for y in range(height):
            ya, yb = int(y * sy), max(int(y * sy) + 1, int((y + 1) * sy))
            for x in range(width):
                xa, xb = int(x * sx), max(int(x * sx) + 1, int((x + 1) * sx))
                acc = [0.0, 0.0, 0.0, 0.0]
                count = 0
                for yy in range(ya, min(yb, self.height)):
                    for xx in range(xa, min(xb, self.width)):
                        p = self.px[yy * self.width + xx]
                        acc[0] += p[0] * p[3]
                        acc[1] += p[1] * p[3]
                        acc[2] += p[2] * p[3]
                        acc[3] += p[3]
                        count += 1
                if acc[3] > 0:
                    out.px[y * width + x] = [acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3], acc[3] / count]
        return out

    # --- output -------------------------------------------------------------
    def to_bytes(self, alpha=True):
        out = bytearray()
        for p in self.px:
            out.append(int(clamp01(p[0]) * 255.0 + 0.5))
            out.append(int(clamp01(p[1]) * 255.0 + 0.5))
            out.append(int(clamp01(p[2]) * 255.0 + 0.5))
            if alpha:
                out.append(int(clamp01(p[3]) * 255.0 + 0.5))
        return bytes(out)

    def write_png(self, path, alpha=True):
        write_png(path, self.width, self.height, self.to_bytes(alpha), 4 if alpha else 3)


def write_png(path, width, height, data, channels):
    """Writes 8-bit RGB or RGBA rows without any time or text chunk."""
    stride = width * channels
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        raw += data[y * stride:(y + 1) * stride]

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    colour_type = 6 if channels == 4 else 2
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", header))
        out.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        out.write(chunk(b"IEND", b""))


def read_png(path):
    """Reads an 8-bit RGB or RGBA PNG (as this module writes them) into a Canvas."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat = 8, b""
    width = height = channels = 0
    while pos < len(data):
        length = struct.unpack(">I", data[pos:pos + 4])[0]
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour_type = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour_type not in (2, 6):
                raise ValueError(path + ": only 8-bit RGB and RGBA pictures are read")
            channels = 4 if colour_type == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = prev[i]
            corner = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + pred) & 0xFF
        rows.append(line)
        prev = line
    out = Canvas(width, height)
    for y, line in enumerate(rows):
        for x in range(width):
            p = line[x * channels:(x + 1) * channels]
            out.px[y * width + x] = [p[0] / 255.0, p[1] / 255.0, p[2] / 255.0, p[3] / 255.0 if channels == 4 else 1.0]
    return out
