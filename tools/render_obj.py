#!/usr/bin/env python3
"""A small software rasteriser for our OBJ pieces (vertex colours, normals, triangles), used by
the contact sheet to show each 3D template as the game camera sees it: from above at an angle,
lit from the upper left. Orthographic, z-buffered, Gouraud-shaded, 2x supersampled.

Run alone: python3 tools/render_obj.py in.obj out.png [size]
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pngio  # noqa: E402

ELEVATION = 55.0   # degrees the camera looks down
AZIMUTH = 30.0     # degrees the piece is turned about y
LIGHT = (-0.45, 0.8, -0.4)


def load_obj(path):
    verts, colours, normals, tris = [], [], [], []
    with open(path) as f:
        for line in f:
            p = line.split()
            if not p:
                continue
            if p[0] == "v":
                verts.append(tuple(float(x) for x in p[1:4]))
                colours.append(tuple(float(x) for x in p[4:7]) if len(p) >= 7 else (0.8, 0.8, 0.8))
            elif p[0] == "vn":
                normals.append(tuple(float(x) for x in p[1:4]))
            elif p[0] == "f":
                idx = []
                for c in p[1:]:
                    s = c.split("/")
                    vi = int(s[0]) - 1
                    ni = int(s[2]) - 1 if len(s) >= 3 and s[2] else None
                    idx.append((vi, ni))
                for k in range(1, len(idx) - 1):
                    tris.append((idx[0], idx[k], idx[k + 1]))
    return verts, colours, normals, tris


def _norm(v):
    l = math.sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) or 1.0
    return (v[0] / l, v[1] / l, v[2] / l)


def _view(p, elevation=ELEVATION, azimuth=AZIMUTH):
    a = math.radians(azimuth)
    x = p[0] * math.cos(a) + p[2] * math.sin(a)
    z = -p[0] * math.sin(a) + p[2] * math.cos(a)
    y = p[1]
    e = math.radians(elevation)
    # camera above and in front (-z), looking down by ELEVATION
    sy = y * math.cos(e) + z * math.sin(e)
    depth = -y * math.sin(e) + z * math.cos(e)
    return x, sy, depth


def turned_over(verts, normals):
    """The piece upside down (half a turn about its x axis), as it lies after landing on its top."""
    return [(x, -y, -z) for x, y, z in verts], [(x, -y, -z) for x, y, z in normals]


def render(verts, colours, normals, tris, size, elevation=ELEVATION, azimuth=AZIMUTH):
    ss = size * 2
    img = pngio.Image(ss, ss)
    zbuf = [1e9] * (ss * ss)
    light = _norm(LIGHT)
    view = [_view(v, elevation, azimuth) for v in verts]
    extent = max(max(abs(v[0]), abs(v[1])) for v in view) or 1.0
    scale = ss * 0.45 / extent
    cx = cy = ss / 2

    def shade(vi, ni):
        n = normals[ni] if ni is not None else (0, 1, 0)
        d = max(0.0, n[0] * light[0] + n[1] * light[1] + n[2] * light[2])
        k = 0.42 + 0.68 * d
        c = colours[vi]
        return (min(1.0, c[0] * k), min(1.0, c[1] * k), min(1.0, c[2] * k))

    for tri in tris:
        pts = []
        for vi, ni in tri:
            x, y, z = view[vi]
            pts.append((cx + x * scale, cy - y * scale, z, shade(vi, ni)))
        (x0, y0, z0, c0), (x1, y1, z1, c1), (x2, y2, z2, c2) = pts
        area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0)
        if abs(area) < 1e-9:
            continue
        minx, maxx = max(0, int(min(x0, x1, x2))), min(ss - 1, int(max(x0, x1, x2)) + 1)
        miny, maxy = max(0, int(min(y0, y1, y2))), min(ss - 1, int(max(y0, y1, y2)) + 1)
        inv = 1.0 / area
        for py in range(miny, maxy + 1):
            fy = py + 0.5
            for px in range(minx, maxx + 1):
                fx = px + 0.5
                w0 = ((x1 - fx) * (y2 - fy) - (x2 - fx) * (y1 - fy)) * inv
                w1 = ((x2 - fx) * (y0 - fy) - (x0 - fx) * (y2 - fy)) * inv
                w2 = 1.0 - w0 - w1
                if w0 < 0 or w1 < 0 or w2 < 0:
                    continue
                z = w0 * z0 + w1 * z1 + w2 * z2
                i = py * ss + px
                if z >= zbuf[i]:
                    continue
                zbuf[i] = z
                o = i * 4
                img.pixels[o] = int(255 * (w0 * c0[0] + w1 * c1[0] + w2 * c2[0]))
                img.pixels[o + 1] = int(255 * (w0 * c0[1] + w1 * c1[1] + w2 * c2[1]))
                img.pixels[o + 2] = int(255 * (w0 * c0[2] + w1 * c1[2] + w2 * c2[2]))
                img.pixels[o + 3] = 255
    return pngio.scale_down(img, 2)


def render_file(obj_path, png_path, size=128, elevation=ELEVATION, azimuth=AZIMUTH, upside_down=False):
    verts, colours, normals, tris = load_obj(obj_path)
    if upside_down:
        verts, normals = turned_over(verts, normals)
    pngio.write_png(png_path, render(verts, colours, normals, tris, size, elevation, azimuth))


if __name__ == "__main__":
    render_file(sys.argv[1], sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 128)
