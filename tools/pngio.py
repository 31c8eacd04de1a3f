"""Minimal PNG reading and writing for the content tools, in plain Python (zlib only).

Reads 8-bit, non-interlaced grey, grey+alpha, RGB, RGBA and palette images (what rsvg-convert
and our own writers produce) into an RGBA Image; writes RGBA Images as PNG. Deterministic output:
no timestamps or text chunks, fixed compression level. Not for general PNG decoding.
"""

import struct
import zlib


class Image:
    """RGBA pixels, rows top to bottom, 4 bytes a pixel in a bytearray."""

    def __init__(self, width, height, pixels=None):
        self.width = width
        self.height = height
        self.pixels = pixels if pixels is not None else bytearray(width * height * 4)

    def get(self, x, y):
        i = (y * self.width + x) * 4
        return tuple(self.pixels[i:i + 4])

    def blit(self, src, ox, oy):
        """Alpha-composites src over self with its top-left corner at (ox, oy)."""
        for y in range(src.height):
            ty = oy + y
            if ty < 0 or ty >= self.height:
                continue
            for x in range(src.width):
                tx = ox + x
                if tx < 0 or tx >= self.width:
                    continue
                si = (y * src.width + x) * 4
                a = src.pixels[si + 3]
                if a == 0:
                    continue
                di = (ty * self.width + tx) * 4
                if a == 255:
                    self.pixels[di:di + 4] = src.pixels[si:si + 4]
                    continue
                da = self.pixels[di + 3]
                out_a = a + da * (255 - a) // 255
                for c in range(3):
                    s = src.pixels[si + c] * a
                    d = self.pixels[di + c] * da * (255 - a) // 255
                    self.pixels[di + c] = (s + d) // max(out_a, 1)
                self.pixels[di + 3] = out_a

    def fill(self, rgba):
        self.pixels[:] = bytes(rgba) * (self.width * self.height)


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(path, image):
    raw = bytearray()
    stride = image.width * 4
    for y in range(image.height):
        raw.append(0)
        raw += image.pixels[y * stride:(y + 1) * stride]
    data = b"\x89PNG\r\n\x1a\n"
    data += _chunk(b"IHDR", struct.pack(">IIBBBBB", image.width, image.height, 8, 6, 0, 0, 0))
    data += _chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    data += _chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def decode_png(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos = 8
    idat = bytearray()
    palette = trns = None
    width = height = None
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or interlace != 0:
                raise ValueError("only 8-bit non-interlaced PNGs are supported")
        elif kind == b"PLTE":
            palette = body
        elif kind == b"tRNS":
            trns = body
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[ctype]
    raw = zlib.decompress(bytes(idat))
    stride = width * channels
    prev = bytearray(stride)
    out = bytearray(width * height * 4)
    pos = 0
    for y in range(height):
        ftype = raw[pos]
        line = bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        bpp = channels
        if ftype == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 255
        elif ftype == 2:
            for i in range(stride):
                line[i] = (line[i] + prev[i]) & 255
        elif ftype == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
        elif ftype == 4:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                up_left = prev[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + _paeth(left, prev[i], up_left)) & 255
        prev = line
        o = y * width * 4
        if channels == 4:
            out[o:o + width * 4] = line
            continue
        for x in range(width):
            if channels == 3:
                r, g, b, a = line[x * 3], line[x * 3 + 1], line[x * 3 + 2], 255
            elif channels == 1 and ctype == 0:
                r = g = b = line[x]
                a = 255
            elif channels == 2:
                r = g = b = line[x * 2]
                a = line[x * 2 + 1]
            else:
                k = line[x]
                r, g, b = palette[k * 3:k * 3 + 3]
                a = trns[k] if trns is not None and k < len(trns) else 255
            out[o + x * 4:o + x * 4 + 4] = bytes((r, g, b, a))
    return Image(width, height, out)


def read_png(path):
    with open(path, "rb") as f:
        return decode_png(f.read())


def scale_down(image, factor):
    """Box filter by an integer factor, premultiplied so edges do not darken."""
    w, h = image.width // factor, image.height // factor
    out = Image(w, h)
    src = image.pixels
    n = factor * factor
    for y in range(h):
        for x in range(w):
            r = g = b = a = 0
            for yy in range(y * factor, y * factor + factor):
                i = (yy * image.width + x * factor) * 4
                for _ in range(factor):
                    pa = src[i + 3]
                    r += src[i] * pa
                    g += src[i + 1] * pa
                    b += src[i + 2] * pa
                    a += pa
                    i += 4
            o = (y * w + x) * 4
            if a:
                out.pixels[o:o + 4] = bytes((r // a, g // a, b // a, a // n))
    return out
