#!/usr/bin/env python3
"""Draws the UI art: assets/UI/*.png glyphs (white on transparency, 128x128, so the UI can tint
them), nine-slice sources for panels and buttons, and the application icon assets/icon.png
(512x512, in colour). Everything is our own drawing: SVG written here, rasterised by Debian's
rsvg-convert (librsvg2-bin), anti-aliased. The icon is also drawn at the smaller icon-theme
sizes into packaging/icons/<size>/ for the installed desktop entry.

Run: python3 tools/make_ui.py
"""

import base64
import math
import os
import subprocess

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
UI = os.path.join(ROOT, "assets", "UI")
S = 128  # glyph canvas, pixels
W = "#ffffff"


def svg(body, size=S, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
            f'viewBox="0 0 {size} {size}"><defs>{defs}</defs>{body}</svg>')


def stroke(d, width=12, colour=W, extra=""):
    return (f'<path d="{d}" fill="none" stroke="{colour}" stroke-width="{width}" '
            f'stroke-linecap="round" stroke-linejoin="round" {extra}/>')


def polygon(points):
    return "M" + " L".join(f"{x:.2f},{y:.2f}" for x, y in points) + " Z"


def star_points(cx, cy, outer, inner, n=5, rot=-90):
    pts = []
    for k in range(2 * n):
        a = math.radians(rot + 180 * k / n)
        r = outer if k % 2 == 0 else inner
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def arc(cx, cy, r, a0, a1):
    """Path from angle a0 to a1 (degrees, clockwise on screen)."""
    x0, y0 = cx + r * math.cos(math.radians(a0)), cy + r * math.sin(math.radians(a0))
    x1, y1 = cx + r * math.cos(math.radians(a1)), cy + r * math.sin(math.radians(a1))
    large = 1 if (a1 - a0) % 360 > 180 else 0
    return f"M{x0:.2f},{y0:.2f} A{r},{r} 0 {large} 1 {x1:.2f},{y1:.2f}", (x1, y1)


def arrow_head(x, y, angle, size=18):
    """Filled triangle pointing along angle (degrees, screen)."""
    a = math.radians(angle)
    tip = (x + size * math.cos(a), y + size * math.sin(a))
    left = (x + size * 0.9 * math.cos(a + 2.2), y + size * 0.9 * math.sin(a + 2.2))
    right = (x + size * 0.9 * math.cos(a - 2.2), y + size * 0.9 * math.sin(a - 2.2))
    return f'<path d="{polygon([tip, left, right])}" fill="{W}" stroke="{W}" stroke-width="4" stroke-linejoin="round"/>'


# ---- glyphs ----------------------------------------------------------------------------------

def gear():
    pts = []
    teeth = 8
    for k in range(teeth * 4):
        a = 2 * math.pi * k / (teeth * 4) - math.pi / 2
        r = 52 if (k % 4) in (1, 2) else 40
        pts.append((64 + r * math.cos(a), 64 + r * math.sin(a)))
    hole = f"M64,46 a18,18 0 1 0 0.01,0 Z"
    return svg(f'<path d="{polygon(pts)} {hole}" fill="{W}" fill-rule="evenodd" stroke="{W}" '
               f'stroke-width="5" stroke-linejoin="round"/>')


def star():
    return svg(f'<path d="{polygon(star_points(64, 68, 56, 24))}" fill="{W}" stroke="{W}" '
               f'stroke-width="10" stroke-linejoin="round"/>')


def win_star():
    sparkle = polygon(star_points(104, 22, 14, 4, 4, -90))
    return svg(f'<path d="{polygon(star_points(60, 70, 52, 23))}" fill="{W}" stroke="{W}" '
               f'stroke-width="10" stroke-linejoin="round"/>'
               f'<path d="{sparkle}" fill="{W}"/><circle cx="18" cy="26" r="6" fill="{W}"/>')


def home():
    roof = stroke("M16,62 L64,20 L112,62", 14)
    body = (f'<path d="M30,58 L30,106 Q30,112 36,112 L52,112 L52,84 Q52,78 58,78 L70,78 Q76,78 76,84 '
            f'L76,112 L92,112 Q98,112 98,106 L98,58 L64,25 Z" fill="{W}"/>')
    return svg(roof + body)


def reload():
    d, (x1, y1) = arc(64, 66, 40, -60, 240)
    return svg(stroke(d, 13) + arrow_head(x1 + 2, y1 - 2, -30 + 270 - 180, 22))


def magnifier(sign):
    body = f'<circle cx="54" cy="54" r="34" fill="none" stroke="{W}" stroke-width="12"/>'
    handle = stroke("M80,80 L110,110", 16)
    mark = stroke("M38,54 L70,54", 10)
    if sign == "+":
        mark += stroke("M54,38 L54,70", 10)
    return svg(body + handle + mark)


def turn(direction):
    # a tile with an arrow sweeping round under it: turning the view about the pile
    tile = f'<rect x="44" y="20" width="40" height="40" rx="9" fill="{W}"/>'
    sweep = stroke("M22,70 C22,104 106,104 106,70", 12)
    head = arrow_head(20, 70, -70, 22)
    g = tile + sweep + head
    if direction == "right":
        g = f'<g transform="translate(128 0) scale(-1 1)">{g}</g>'
    return svg(g)


def video():
    body = f'<rect x="10" y="34" width="76" height="60" rx="14" fill="{W}"/>'
    lens = f'<path d="{polygon([(92, 56), (120, 38), (120, 90), (92, 72)])}" fill="{W}" stroke="{W}" stroke-width="6" stroke-linejoin="round"/>'
    return svg(body + lens)


def close():
    return svg(stroke("M30,30 L98,98", 18) + stroke("M98,30 L30,98", 18))


def privacy():
    shield = ("M64,10 L108,26 L108,60 C108,88 88,108 64,118 C40,108 20,88 20,60 L20,26 Z")
    mask = ('<mask id="m"><rect width="128" height="128" fill="#fff"/>'
            + stroke("M42,64 L58,80 L88,48", 13, "#000") + "</mask>")
    return svg(f'<path d="{shield}" fill="{W}" stroke="{W}" stroke-width="4" stroke-linejoin="round" mask="url(#m)"/>',
               defs=mask)


def spinner():
    dots = []
    n = 12
    for k in range(n):
        a = 2 * math.pi * k / n - math.pi / 2
        r = 5 + 6 * k / (n - 1)
        op = 0.15 + 0.85 * k / (n - 1)
        dots.append(f'<circle cx="{64 + 46 * math.cos(a):.2f}" cy="{64 + 46 * math.sin(a):.2f}" '
                    f'r="{r:.2f}" fill="{W}" fill-opacity="{op:.2f}"/>')
    return svg("".join(dots))


def sad_face():
    face = f'<circle cx="64" cy="64" r="52" fill="none" stroke="{W}" stroke-width="10"/>'
    eyes = f'<circle cx="46" cy="52" r="8" fill="{W}"/><circle cx="82" cy="52" r="8" fill="{W}"/>'
    mouth = stroke("M40,92 Q64,70 88,92", 10)
    tear = f'<path d="M44,66 Q38,78 44,82 Q50,78 44,66 Z" fill="{W}"/>'
    return svg(face + eyes + mouth + tear)


def confetti_rect():
    return svg(f'<rect x="40" y="22" width="48" height="84" rx="6" fill="{W}" transform="rotate(20 64 64)"/>')


def confetti_circle():
    return svg(f'<circle cx="64" cy="64" r="40" fill="{W}"/>')


def confetti_triangle():
    return svg(f'<path d="{polygon([(64, 16), (112, 104), (16, 104)])}" fill="{W}" stroke="{W}" '
               f'stroke-width="10" stroke-linejoin="round"/>')


def confetti_ribbon():
    return svg(stroke("M20,84 C34,36 48,36 56,64 C64,92 78,92 86,64 C94,36 104,40 110,50", 14))


def sound():
    body = polygon([(14, 48), (38, 48), (66, 22), (66, 106), (38, 80), (14, 80)])
    speaker = f'<path d="{body}" fill="{W}" stroke="{W}" stroke-width="8" stroke-linejoin="round"/>'
    waves = stroke(arc(64, 64, 24, -40, 40)[0], 10) + stroke(arc(64, 64, 44, -45, 45)[0], 10)
    return svg(speaker + waves)


def music():
    stems = stroke("M46,96 L46,26 L106,14 L106,84", 10)
    heads = (f'<ellipse cx="34" cy="96" rx="17" ry="13" fill="{W}" transform="rotate(-20 34 96)"/>'
             f'<ellipse cx="94" cy="84" rx="17" ry="13" fill="{W}" transform="rotate(-20 94 84)"/>')
    beam = f'<path d="{polygon([(46, 26), (106, 14), (106, 34), (46, 46)])}" fill="{W}"/>'
    return svg(stems + heads + beam)


def vibration():
    phone = f'<rect x="40" y="14" width="48" height="100" rx="10" fill="none" stroke="{W}" stroke-width="10"/>'
    dot = f'<circle cx="64" cy="98" r="5" fill="{W}"/>'
    buzz = (stroke("M24,40 L14,52 L24,64 L14,76 L24,88", 8) + stroke("M104,40 L114,52 L104,64 L114,76 L104,88", 8))
    return svg(phone + dot + buzz)


def timer():
    face = f'<circle cx="64" cy="72" r="44" fill="none" stroke="{W}" stroke-width="11"/>'
    crown = f'<rect x="50" y="8" width="28" height="14" rx="5" fill="{W}"/>' + stroke("M64,22 L64,28", 10)
    hand_ = stroke("M64,72 L64,46", 10) + stroke("M64,72 L82,82", 10)
    knob = stroke("M100,30 L108,22", 10)
    return svg(face + crown + hand_ + knob)


def bulb():
    # A light bulb for the hint button: a round glass, a two-ring base and three short rays.
    glass = (f'<path d="M64,14 C40,14 26,32 26,52 C26,66 33,75 41,83 C46,88 48,92 48,98 L80,98 '
             f'C80,92 82,88 87,83 C95,75 102,66 102,52 C102,32 88,14 64,14 Z" fill="{W}"/>')
    base = (f'<rect x="47" y="103" width="34" height="8" rx="4" fill="{W}"/>'
            f'<rect x="51" y="114" width="26" height="8" rx="4" fill="{W}"/>')
    shine = stroke("M50,40 C53,33 58,30 64,29", 7, "#000000", 'stroke-opacity="0.25"')
    return svg(glass + base + shine)


def hand():
    # A pointing hand, index finger up with its tip at the top centre; white with a dark
    # outline so it reads on any background even when tinted.
    shapes = ['<rect x="53" y="6" width="22" height="80" rx="11"/>',             # index finger
              '<rect x="44" y="58" width="68" height="64" rx="24"/>',            # fist
              '<path d="M50,96 L22,72 C14,64 22,52 32,58 L56,76 Z"/>']           # thumb
    outline = "".join(x.replace("/>", ' fill="#2b2b2b" stroke="#2b2b2b" stroke-width="10" stroke-linejoin="round"/>')
                      for x in shapes)
    fill = "".join(x.replace("/>", f' fill="{W}"/>') for x in shapes)
    folds = stroke("M76,60 L76,74 M94,60 L94,74", 4, "#9a9a9a")
    return svg(outline + fill + folds)


def nine_slice(radius, shade):
    """A white rounded rectangle, 96x96, corners of radius pixels; shade adds a soft lower band
    so a tinted button keeps a little depth."""
    grad = ('<linearGradient id="g" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#ffffff"/><stop offset="0.78" stop-color="#ffffff"/>'
            '<stop offset="1" stop-color="#d9d9d9"/></linearGradient>')
    fill = "url(#g)" if shade else W
    return svg(f'<rect x="2" y="2" width="92" height="92" rx="{radius}" fill="{fill}"/>', 96, grad if shade else "")


def app_icon(full_bleed=False, content_scale=1.0):
    """The application icon. full_bleed fills the whole square (no rounded corners) for launchers
    that cut their own shape out of it; content_scale shrinks the tiles about the centre so they
    stay inside the circle such a launcher may keep (80 % of the side)."""
    def uri(theme, k):
        with open(os.path.join(ROOT, "assets", "Textures", theme, f"{k}.png"), "rb") as f:
            return "data:image/png;base64," + base64.b64encode(f.read()).decode()
    defs = ('<linearGradient id="bg" x1="0" y1="0" x2="1" y2="1">'
            '<stop offset="0" stop-color="#ff8a5c"/><stop offset="0.55" stop-color="#ff4f8b"/>'
            '<stop offset="1" stop-color="#8b5cf6"/></linearGradient>'
            '<filter id="sh" x="-20%" y="-20%" width="140%" height="140%">'
            '<feGaussianBlur stdDeviation="10"/></filter>')
    # The two soft circles are clipped to the rounded square: unclipped, they showed as pale
    # square corners on any background darker than white.
    rx = 0 if full_bleed else 112
    defs += f'<clipPath id="shape"><rect width="512" height="512" rx="{rx}"/></clipPath>'
    body = [f'<rect width="512" height="512" rx="{rx}" fill="url(#bg)"/>',
            '<g clip-path="url(#shape)">',
            '<circle cx="420" cy="92" r="120" fill="#ffffff" fill-opacity="0.10"/>',
            '<circle cx="70" cy="450" r="150" fill="#ffffff" fill-opacity="0.08"/></g>']
    if content_scale != 1.0:
        body.append(f'<g transform="translate(256 256) scale({content_scale}) translate(-256 -256)">')
    tiles = [(-14, 70, 250, ("Candy", 2)), (12, 250, 260, ("Candy", 1)), (-4, 160, 120, ("Ingredients", 1))]
    for rot, x, y, pic in tiles:
        body.append(f'<g transform="rotate({rot} {x + 90} {y + 90})">'
                    f'<rect x="{x}" y="{y + 22}" width="180" height="180" rx="34" fill="#3a0b3a" '
                    f'fill-opacity="0.35" filter="url(#sh)"/>'
                    f'<rect x="{x}" y="{y + 14}" width="180" height="180" rx="34" fill="#e6c9a8"/>'
                    f'<rect x="{x}" y="{y}" width="180" height="180" rx="34" fill="#fff8ee"/>'
                    f'<image x="{x + 18}" y="{y + 16}" width="144" height="144" href="{uri(*pic)}"/></g>')
    if content_scale != 1.0:
        body.append('</g>')
    return svg("".join(body), 512, defs)


# The browser build's icons (web/icons/): the manifest's "any" icons keep the rounded square;
# the "maskable" one and the home-screen icon of iOS (which rounds corners itself) fill the square.
WEB_ICONS = [("icon-192.png", 192, False, 1.0), ("icon-512.png", 512, False, 1.0),
             ("maskable-512.png", 512, True, 0.78), ("apple-touch-icon.png", 180, True, 0.9),
             ("favicon-32.png", 32, False, 1.0)]


GLYPHS = {
    "hand": hand, "settings": gear, "star": star, "home": home, "reload": reload,
    "zoom_in": lambda: magnifier("+"), "zoom_out": lambda: magnifier("-"),
    "rotate_left": lambda: turn("left"), "rotate_right": lambda: turn("right"),
    "video": video, "close": close, "privacy": privacy, "spinner": spinner,
    "win_star": win_star, "sad_face": sad_face, "confetti_rect": confetti_rect,
    "confetti_circle": confetti_circle, "confetti_triangle": confetti_triangle,
    "confetti_ribbon": confetti_ribbon,
    "bulb": bulb, "sound": sound, "music": music, "vibration": vibration, "timer": timer,
    "panel": lambda: nine_slice(28, False), "button": lambda: nine_slice(40, True),
}


ICON_SIZES = (48, 64, 128, 256)


def render(svg_text, path, size=None):
    scale = ["--width", str(size), "--height", str(size)] if size else []
    png = subprocess.run(["rsvg-convert", "--format=png", *scale], input=svg_text.encode(),
                         stdout=subprocess.PIPE, check=True).stdout
    with open(path, "wb") as f:
        f.write(png)


def main():
    os.makedirs(UI, exist_ok=True)
    for name, make in GLYPHS.items():
        render(make(), os.path.join(UI, f"{name}.png"))
    icon = app_icon()
    render(icon, os.path.join(ROOT, "assets", "icon.png"))
    # The desktop menu's icon theme sizes (the 512 one is assets/icon.png itself).
    for size in ICON_SIZES:
        folder = os.path.join(ROOT, "packaging", "icons", str(size))
        os.makedirs(folder, exist_ok=True)
        render(icon, os.path.join(folder, "com.tripile.game.png"), size)
    # The browser build's icons.
    web_icons = os.path.join(ROOT, "web", "icons")
    os.makedirs(web_icons, exist_ok=True)
    for name, size, full_bleed, content_scale in WEB_ICONS:
        render(app_icon(full_bleed, content_scale), os.path.join(web_icons, name), size)
    print(f"wrote {len(GLYPHS)} UI images, the icon at 512 and {ICON_SIZES}, and {len(WEB_ICONS)} web icons")


if __name__ == "__main__":
    main()
