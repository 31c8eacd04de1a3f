"""Mesh building blocks for the 3D pieces, in plain Python: surfaces of revolution, swept tubes,
rounded boxes (superellipsoids), puffy extrusions of a 2D outline, tori. Every part carries a
colour per vertex; normals are averaged over the faces around each vertex of a part, so a part
is smooth and a hard edge is made by starting a new part. Triangles wind counter-clockwise seen
from outside (the usual OBJ front face).

Used by tools/make_models.py; writes Wavefront OBJ with `v x y z r g b`, `vn` and `f v//n`.
"""

import math


def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def _norm(v):
    l = math.sqrt(_dot(v, v))
    return (v[0] / l, v[1] / l, v[2] / l) if l > 1e-12 else (0.0, 1.0, 0.0)


def lerp(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def hexrgb(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


class Part:
    """One smooth surface: positions, colours and triangles over shared vertex indices."""

    def __init__(self):
        self.pos = []
        self.col = []
        self.tris = []

    def add(self, p, c):
        self.pos.append(tuple(p))
        self.col.append(tuple(c))
        return len(self.pos) - 1

    def tri(self, a, b, c):
        pa, pb, pc = self.pos[a], self.pos[b], self.pos[c]
        if _dot(_cross(_sub(pb, pa), _sub(pc, pa)), _cross(_sub(pb, pa), _sub(pc, pa))) < 1e-16:
            return  # degenerate (a pole of a surface of revolution)
        self.tris.append((a, b, c))

    def quad(self, a, b, c, d):
        """a-b-c-d counter-clockwise seen from outside."""
        self.tri(a, b, c)
        self.tri(a, c, d)

    def transform(self, fn):
        self.pos = [tuple(fn(p)) for p in self.pos]
        return self

    def normals(self):
        acc = [[0.0, 0.0, 0.0] for _ in self.pos]
        for a, b, c in self.tris:
            n = _cross(_sub(self.pos[b], self.pos[a]), _sub(self.pos[c], self.pos[a]))
            for i in (a, b, c):
                acc[i][0] += n[0]
                acc[i][1] += n[1]
                acc[i][2] += n[2]
        return [_norm(n) for n in acc]


# ---- transforms ------------------------------------------------------------------------------

def translate(dx, dy, dz):
    return lambda p: (p[0] + dx, p[1] + dy, p[2] + dz)


def scale(sx, sy, sz):
    return lambda p: (p[0] * sx, p[1] * sy, p[2] * sz)


def rotate_x(deg):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return lambda p: (p[0], p[1] * c - p[2] * s, p[1] * s + p[2] * c)


def rotate_y(deg):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return lambda p: (p[0] * c + p[2] * s, p[1], -p[0] * s + p[2] * c)


def rotate_z(deg):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return lambda p: (p[0] * c - p[1] * s, p[0] * s + p[1] * c, p[2])


# ---- shapes ----------------------------------------------------------------------------------

def lathe(profile, segments, colour, radial=None):
    """Surface of revolution about +y. profile: [(r, y)] from bottom to top.
    colour(x, y, z, angle, t) -> rgb with t the 0..1 position along the profile.
    radial(angle, t) -> factor on r (ribs, lobes); 1 when None."""
    part = Part()
    rows = []
    n = len(profile)
    for j, (r, y) in enumerate(profile):
        t = j / (n - 1)
        row = []
        for i in range(segments):
            a = 2 * math.pi * i / segments
            rr = r * (radial(a, t) if radial else 1.0)
            x, z = rr * math.cos(a), rr * math.sin(a)
            row.append(part.add((x, y, z), colour(x, y, z, a, t)))
        rows.append(row)
    for j in range(n - 1):
        for i in range(segments):
            i2 = (i + 1) % segments
            a, b = rows[j][i], rows[j][i2]
            c, d = rows[j + 1][i2], rows[j + 1][i]
            # angle runs +x -> +z; seen from outside that is clockwise, so wind a, d, c, b
            part.quad(a, d, c, b)
    return part


def sphere_profile(radius, rings, y0=0.0, squash=1.0):
    return [(radius * math.sin(math.pi * k / rings), y0 - radius * squash * math.cos(math.pi * k / rings))
            for k in range(rings + 1)]


def torus(major, minor, seg_major, seg_minor, colour):
    """Ring in the xz plane; colour(x, y, z, u, v) with u around the ring, v around the tube."""
    part = Part()
    grid = []
    for i in range(seg_major):
        u = 2 * math.pi * i / seg_major
        row = []
        for j in range(seg_minor):
            v = 2 * math.pi * j / seg_minor
            r = major + minor * math.cos(v)
            p = (r * math.cos(u), minor * math.sin(v), r * math.sin(u))
            row.append(part.add(p, colour(p[0], p[1], p[2], u, v)))
        grid.append(row)
    for i in range(seg_major):
        i2 = (i + 1) % seg_major
        for j in range(seg_minor):
            j2 = (j + 1) % seg_minor
            part.quad(grid[i][j], grid[i][j2], grid[i2][j2], grid[i2][j])
    return part


def superellipsoid(ax, ay, az, e, nu, nv, colour):
    """Rounded box of half sizes ax, ay, az; e near 0 is boxy, 1 is an ellipsoid.
    colour(x, y, z) -> rgb."""
    def spow(b, ex):
        return math.copysign(abs(b) ** ex, b)
    part = Part()
    rows = []
    for j in range(nv + 1):
        v = -math.pi / 2 + math.pi * j / nv
        row = []
        for i in range(nu):
            u = 2 * math.pi * i / nu
            x = ax * spow(math.cos(v), e) * spow(math.cos(u), e)
            z = az * spow(math.cos(v), e) * spow(math.sin(u), e)
            y = ay * spow(math.sin(v), e)
            row.append(part.add((x, y, z), colour(x, y, z)))
        rows.append(row)
    for j in range(nv):
        for i in range(nu):
            i2 = (i + 1) % nu
            part.quad(rows[j][i], rows[j + 1][i], rows[j + 1][i2], rows[j][i2])
    return part


def tube(path, radius, segments, colour, caps=True):
    """Sweeps a circle along path [(x, y, z)]; radius(t) and colour(x, y, z, t, angle) with t
    0..1 along the path. Frames are parallel-transported so the tube does not twist."""
    part = Part()
    n = len(path)
    tangents = []
    for k in range(n):
        a = path[max(0, k - 1)]
        b = path[min(n - 1, k + 1)]
        tangents.append(_norm(_sub(b, a)))
    up = (0.0, 1.0, 0.0) if abs(tangents[0][1]) < 0.9 else (1.0, 0.0, 0.0)
    normal = _norm(_cross(_cross(tangents[0], up), tangents[0]))
    rows = []
    for k in range(n):
        t = k / (n - 1)
        tg = tangents[k]
        normal = _norm(_sub(normal, tuple(tg[i] * _dot(normal, tg) for i in range(3))))
        binormal = _cross(tg, normal)
        r = radius(t)
        row = []
        for i in range(segments):
            a = 2 * math.pi * i / segments
            off = tuple(normal[c] * math.cos(a) * r + binormal[c] * math.sin(a) * r for c in range(3))
            p = (path[k][0] + off[0], path[k][1] + off[1], path[k][2] + off[2])
            row.append(part.add(p, colour(p[0], p[1], p[2], t, a)))
        rows.append(row)
    for k in range(n - 1):
        for i in range(segments):
            i2 = (i + 1) % segments
            part.quad(rows[k][i], rows[k][i2], rows[k + 1][i2], rows[k + 1][i])
    if caps:
        for k, sign in ((0, -1), (n - 1, 1)):
            p = path[k]
            c = part.add(p, colour(p[0], p[1], p[2], k / (n - 1), 0.0))
            for i in range(segments):
                i2 = (i + 1) % segments
                if sign > 0:
                    part.tri(c, rows[k][i], rows[k][i2])
                else:
                    part.tri(c, rows[k][i2], rows[k][i])
    return part


def puffy_extrude(outline, centre, half_height, layers, colour, round_fraction=0.35, cap_rings=1):
    """A 2D outline [(x, z)] (angle growing from +x towards +z, star-shaped about centre) made
    into a slab from -half_height to +half_height whose rim is rounded: the outer layers shrink
    towards the centre like a pillow. colour(x, y, z, s) with s = 0 on the rim, 1 on the caps.
    cap_rings > 1 adds concentric rings to the flat caps so colour patterns can sit on them."""
    part = Part()
    cx, cz = centre
    m = len(outline)
    area = sum(outline[i][0] * outline[(i + 1) % m][1] - outline[(i + 1) % m][0] * outline[i][1]
               for i in range(m))
    if area < 0:
        outline = list(reversed(outline))  # accept either direction; faces must point outwards

    def ring(y, shrink, s):
        row = []
        for (x, z) in outline:
            px = cx + (x - cx) * shrink
            pz = cz + (z - cz) * shrink
            row.append(part.add((px, y, pz), colour(px, y, pz, s)))
        return row

    def stitch(lower, upper):
        for i in range(m):
            i2 = (i + 1) % m
            part.quad(lower[i], upper[i], upper[i2], lower[i2])

    rows = []
    for k in range(layers + 1):
        th = -math.pi / 2 + math.pi * k / layers
        rows.append(ring(half_height * math.sin(th), 1 - round_fraction * (1 - math.cos(th)),
                         abs(math.sin(th))))
    for k in range(layers):
        stitch(rows[k], rows[k + 1])
    edge = 1 - round_fraction
    for y, outer in ((half_height, rows[layers]), (-half_height, rows[0])):
        prev = outer
        for q in range(1, cap_rings):
            inner = ring(y, edge * (1 - q / cap_rings), 1.0)
            if y > 0:
                stitch(prev, inner)
            else:
                stitch(inner, prev)
            prev = inner
        c = part.add((cx, y, cz), colour(cx, y, cz, 1.0))
        for i in range(m):
            i2 = (i + 1) % m
            if y > 0:
                part.tri(c, prev[i2], prev[i])
            else:
                part.tri(c, prev[i], prev[i2])
    return part


# ---- a model: parts, fitting, writing ---------------------------------------------------------

class Model:
    def __init__(self, name):
        self.name = name
        self.parts = []

    def add(self, part):
        self.parts.append(part)
        return part

    def triangle_count(self):
        return sum(len(p.tris) for p in self.parts)

    def inverted_parts(self):
        """Indices of parts whose faces point inwards overall (a winding mistake)."""
        bad = []
        for k, part in enumerate(self.parts):
            c = tuple(sum(p[i] for p in part.pos) / len(part.pos) for i in range(3))
            total = 0.0
            for a, b, d in part.tris:
                pa, pb, pd = part.pos[a], part.pos[b], part.pos[d]
                n = _cross(_sub(pb, pa), _sub(pd, pa))
                mid = tuple((pa[i] + pb[i] + pd[i]) / 3 - c[i] for i in range(3))
                total += _dot(n, mid)
            if total <= 0:
                bad.append(k)
        return bad

    def bounds(self):
        pts = [p for part in self.parts for p in part.pos]
        lo = tuple(min(p[i] for p in pts) for i in range(3))
        hi = tuple(max(p[i] for p in pts) for i in range(3))
        return lo, hi

    def fit(self, size=1.0):
        """Centres the bounding box on the origin and scales its largest side to size."""
        lo, hi = self.bounds()
        centre = tuple((lo[i] + hi[i]) / 2 for i in range(3))
        k = size / max(hi[i] - lo[i] for i in range(3))
        for part in self.parts:
            part.transform(lambda p: tuple((p[i] - centre[i]) * k for i in range(3)))

    def write_obj(self, path):
        lines = [f"# {self.name}: generated by tools/make_models.py; v x y z r g b, vn, triangles",
                 f"o {self.name}"]
        faces = []
        base = 1
        for part in self.parts:
            normals = part.normals()
            for p, c in zip(part.pos, part.col):
                lines.append("v %.4f %.4f %.4f %.3f %.3f %.3f" % (p + tuple(max(0.0, min(1.0, x)) for x in c)))
            for n in normals:
                lines.append("vn %.4f %.4f %.4f" % n)
            for a, b, c in part.tris:
                faces.append(f"f {a + base}//{a + base} {b + base}//{b + base} {c + base}//{c + base}")
            base += len(part.pos)
        with open(path, "w", newline="\n") as f:
            f.write("\n".join(lines + faces) + "\n")
