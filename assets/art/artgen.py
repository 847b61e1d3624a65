#!/usr/bin/env python3
"""Draws Gemfall's SVG art set into this folder (python3 artgen.py).

Every picture is plain SVG that the game's rasteriser understands: paths, basic shapes, linear
and radial gradients, transforms, strokes and opacity; no text, filters, masks, <use> or CSS.
Lettering is drawn as stroked paths from the small rounded stroke font below.

One visual language throughout: soft rounded shapes, a deep night-indigo outline (OUTLINE), a
jewel palette on a night sky, a white highlight at the upper left of every raised shape.
"""

import math
import os
import random
import re

HERE = os.path.dirname(os.path.abspath(__file__))
OUTLINE = "#1b1140"
GOLD = ("#fff4b8", "#ffc83d", "#c77d00")

# kind: (name, light, base, dark)
JEWELS = [
    ("ruby", "#ffb3c1", "#ff3b5c", "#a0122e"),
    ("sapphire", "#a8cbff", "#2f7bff", "#16358f"),
    ("emerald", "#a6f5c9", "#1fd17a", "#0a7443"),
    ("topaz", "#fff0a8", "#ffc928", "#b27a00"),
    ("amethyst", "#dcb8ff", "#a24dff", "#5a1a9e"),
    ("amber", "#ffd0a1", "#ff8a1f", "#a84a00"),
    ("moonstone", "#c2f7ff", "#3fe0ff", "#0f7f99"),
]

# cell picture index: (light, base) ; 0 is the Classic cell
CELLS = [
    ("#4a3f8c", "#2a1f5c"),   # 0 Classic
    ("#c9cde0", "#8d93ab"),   # 1 gray
    ("#8fb3ff", "#3d6fd6"),   # 2 blue
    ("#ff9aaa", "#d6455d"),   # 3 red
    ("#ffe08a", "#e0a92e"),   # 4 gold
    ("#8ff0c0", "#34b37a"),   # 5 green
    ("#c9a3ff", "#8a4fd8"),   # 6 violet
    ("#8ff0f0", "#2bb3b3"),   # 7 teal
    ("#ffc08a", "#e07a2e"),   # 8 orange
    ("#ffa3e0", "#d659b0"),   # 9 pink
]

written = []


def f(v):
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s == "-0" else s


def svg(rel, body, w=128, h=128, defs=""):
    path = os.path.join(HERE, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    text = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            + (f"<defs>\n{defs}</defs>\n" if defs else "") + body + "</svg>\n")
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write(text)
    written.append(rel)


def pc(v):
    # The rasteriser reads bounding-box fractions only as percentages.
    return f"{f(v * 100)}%"


def stops_text(stops):
    out = ""
    for o, c, a in stops:
        op = "" if a == 1 else f' stop-opacity="{a}"'
        out += f'<stop offset="{o}" stop-color="{c}"{op}/>'
    return out


def lin(id_, stops, x1=0, y1=0, x2=0, y2=1):
    s = stops_text(stops)
    return (f'<linearGradient id="{id_}" x1="{pc(x1)}" y1="{pc(y1)}" x2="{pc(x2)}" y2="{pc(y2)}">'
            f'{s}</linearGradient>\n')


def rad(id_, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
    s = stops_text(stops)
    fxy = f' fx="{pc(fx)}" fy="{pc(fy)}"' if fx is not None else ""
    return f'<radialGradient id="{id_}" cx="{pc(cx)}" cy="{pc(cy)}" r="{pc(r)}"{fxy}>{s}</radialGradient>\n'


def gem_grad(id_, light, base, dark):
    return rad(id_, [(0, light, 1), (0.45, base, 1), (1, dark, 1)], cx=0.4, cy=0.35, r=0.75, fx=0.35, fy=0.3)


def poly(points):
    return "M" + " L".join(f"{f(x)} {f(y)}" for x, y in points) + " Z"


def regular(n, r, cx=64, cy=64, start=-90, inner=None):
    pts = []
    steps = n * (2 if inner else 1)
    for i in range(steps):
        a = math.radians(start + i * 360 / steps)
        rr = inner if inner and i % 2 else r
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return pts


def rounded_poly(points, radius):
    """A closed polygon with its corners rounded by quadratic curves."""
    out = []
    n = len(points)
    for i in range(n):
        p0, p1, p2 = points[i - 1], points[i], points[(i + 1) % n]
        def towards(a, b, d):
            dx, dy = b[0] - a[0], b[1] - a[1]
            L = math.hypot(dx, dy)
            t = min(d, L / 2) / L
            return a[0] + dx * t, a[1] + dy * t
        a = towards(p1, p0, radius)
        b = towards(p1, p2, radius)
        out.append((a, p1, b))
    d = f"M{f(out[0][0][0])} {f(out[0][0][1])}"
    for i, (a, c, b) in enumerate(out):
        if i:
            d += f" L{f(a[0])} {f(a[1])}"
        d += f" Q{f(c[0])} {f(c[1])} {f(b[0])} {f(b[1])}"
    return d + " Z"


def scaled(d_or_tag, s, cx=64, cy=64):
    return f'transform="translate({f(cx)} {f(cy)}) scale({s}) translate({f(-cx)} {f(-cy)})"'


HEART = "M64 112 C24 86 10 62 16 42 C22 22 50 16 64 38 C78 16 106 22 112 42 C118 62 104 86 64 112 Z"

JEWEL_SHAPES = [
    ("circle", None),
    ("square", rounded_poly([(18, 18), (110, 18), (110, 110), (18, 110)], 18)),
    ("diamond", rounded_poly([(64, 8), (118, 64), (64 , 120), (10, 64)], 10)),
    ("triangle", rounded_poly([(64, 12), (120, 112), (8, 112)], 12)),
    ("hexagon", rounded_poly(regular(6, 60, start=0), 6)),
    ("star", rounded_poly(regular(5, 60, cy=68, inner=27), 5)),
    ("heart", HEART),
]


def shape_el(kind, attrs):
    name, d = JEWEL_SHAPES[kind]
    if d is None:
        return f'<circle cx="64" cy="64" r="46" {attrs}/>'
    return f'<path d="{d}" {attrs}/>'


def highlight(cx=46, cy=40, rx=18, ry=11, rot=-30, op=0.55):
    return (f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="#ffffff" fill-opacity="{op}" '
            f'transform="rotate({rot} {cx} {cy})"/>\n')


def jewels():
    for k, (name, light, base, dark) in enumerate(JEWELS):
        defs = gem_grad("g", light, base, dark) + lin("f", [(0, "#ffffff", 0.7), (1, light, 0.05)])
        body = shape_el(k, f'fill="url(#g)" stroke="{OUTLINE}" stroke-width="5" stroke-linejoin="round"') + "\n"
        # inner facet: the same outline smaller, lit from above
        body += shape_el(k, f'fill="url(#f)" fill-opacity="0.55" {scaled(None, 0.55, 64, 60)}') + "\n"
        body += highlight()
        body += f'<circle cx="86" cy="84" r="4" fill="#ffffff" fill-opacity="0.6"/>\n'
        svg(f"jewels/jewel_{k}.svg", body, defs=defs)
    # type-9 jewel: a dark orb holding every colour
    defs = rad("o", [(0, "#5b4bb8", 1), (0.7, "#241a5e", 1), (1, "#120b33", 1)], fx=0.4, fy=0.35)
    defs += rad("c", [(0, "#ffffff", 1), (0.6, "#fff6c8", 0.8), (1, "#ffffff", 0)])
    # a twelve-lobed rim, so it is told from the round ruby and the hexagon by outline too
    orb = rounded_poly(regular(10, 60, inner=40), 9)
    body = f'<path d="{orb}" fill="url(#o)" stroke="{OUTLINE}" stroke-width="5" stroke-linejoin="round"/>\n'
    for i, (_, light, base, _) in enumerate(JEWELS[:6]):
        a = math.radians(-90 + i * 60)
        x, y = 64 + 30 * math.cos(a), 64 + 30 * math.sin(a)
        body += f'<circle cx="{f(x)}" cy="{f(y)}" r="11" fill="{base}" stroke="{light}" stroke-width="2"/>\n'
    body += '<circle cx="64" cy="64" r="16" fill="url(#c)"/>\n'
    body += highlight(44, 36, 16, 9)
    svg("jewels/jewel_9.svg", body, defs=defs)
    # star jewel overlay: the star to rescue. Its own shape, not a jewel's: a white-gold
    # eight-point burst in a ring of light with rays, so it never reads as the amber star jewel.
    defs = rad("glow", [(0, "#ffffff", 0.95), (0.45, "#fff4b8", 0.6), (1, "#ffc83d", 0)])
    defs += gem_grad("s", *GOLD)
    body = '<circle cx="64" cy="64" r="64" fill="url(#glow)"/>\n'
    for i in range(12):
        a = math.radians(i * 30 + 15)
        x1, y1, x2, y2 = 64 + 44 * math.cos(a), 64 + 44 * math.sin(a), 64 + 62 * math.cos(a), 64 + 62 * math.sin(a)
        body += (f'<path d="M{f(x1)} {f(y1)} L{f(x2)} {f(y2)}" stroke="#ffffff" stroke-width="4" '
                 'stroke-linecap="round" stroke-opacity="0.85"/>\n')
    body += '<circle cx="64" cy="64" r="40" fill="none" stroke="#ffffff" stroke-width="5" stroke-opacity="0.9"/>\n'
    burst = rounded_poly(regular(8, 46, inner=20, start=-90), 2)
    body += f'<path d="{burst}" fill="url(#s)" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>\n'
    body += f'<circle cx="64" cy="64" r="7" fill="#ffffff" stroke="{OUTLINE}" stroke-width="3"/>\n'
    svg("jewels/star_jewel.svg", body, defs=defs)


def marks():
    # bomb mark over a jewel
    defs = rad("b", [(0, "#6b6790", 1), (0.6, "#2b2748", 1), (1, "#0f0c22", 1)], fx=0.35, fy=0.3)
    defs += rad("spark", [(0, "#ffffff", 1), (0.4, "#ffe36b", 1), (1, "#ff6a00", 0)])
    body = f'<circle cx="60" cy="72" r="34" fill="url(#b)" stroke="{OUTLINE}" stroke-width="4"/>\n'
    body += f'<rect x="70" y="30" width="20" height="16" rx="4" fill="#4a4668" stroke="{OUTLINE}" stroke-width="4" transform="rotate(35 80 38)"/>\n'
    body += f'<path d="M86 30 Q94 16 108 20" fill="none" stroke="#d8c08a" stroke-width="4" stroke-linecap="round"/>\n'
    body += '<circle cx="108" cy="20" r="14" fill="url(#spark)"/>\n'
    body += highlight(48, 60, 10, 6, op=0.5)
    svg("marks/bomb.svg", body, defs=defs)
    # lightning marks: arrows along the row or column with a bolt in the middle
    for name, rot in (("row_lightning", 0), ("column_lightning", 90)):
        defs = lin("a", [(0, "#ffffff", 1), (1, "#7fe8ff", 1)])
        arrows = ("M14 64 L34 46 L34 56 L94 56 L94 46 L114 64 L94 82 L94 72 L34 72 L34 82 Z")
        body = f'<g transform="rotate({rot} 64 64)">\n'
        body += f'<path d="{arrows}" fill="url(#a)" fill-opacity="0.9" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>\n'
        body += "</g>\n"
        body += f'<path d="M70 34 L52 66 L66 66 L56 94 L80 58 L66 58 Z" fill="#fff27a" stroke="{OUTLINE}" stroke-width="3.5" stroke-linejoin="round"/>\n'
        svg(f"marks/{name}.svg", body, defs=defs)
    # clock mark: a small clock face at the lower right of the jewel
    defs = rad("c", [(0, "#ffffff", 1), (1, "#cfe3ff", 1)], fx=0.4, fy=0.35)
    body = f'<circle cx="88" cy="88" r="30" fill="url(#c)" stroke="{OUTLINE}" stroke-width="5"/>\n'
    body += f'<path d="M88 70 L88 88 L102 96" fill="none" stroke="{OUTLINE}" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>\n'
    body += f'<rect x="80" y="48" width="16" height="10" rx="3" fill="#ffc83d" stroke="{OUTLINE}" stroke-width="3"/>\n'
    svg("marks/clock.svg", body, defs=defs)


def cells():
    for i, (light, base) in enumerate(CELLS):
        defs = lin("t", [(0, light, 1), (1, base, 1)])
        op = 0.78 if i == 0 else 0.92
        body = (f'<rect x="4" y="4" width="120" height="120" rx="20" fill="url(#t)" fill-opacity="{op}" '
                f'stroke="{OUTLINE}" stroke-width="4" stroke-opacity="0.8"/>\n')
        body += ('<rect x="14" y="12" width="100" height="30" rx="14" fill="#ffffff" fill-opacity="0.18"/>\n')
        # small corner studs tell the layer pictures apart from the Classic cell
        if i:
            for cx, cy in ((22, 106), (106, 106)):
                body += f'<circle cx="{cx}" cy="{cy}" r="4" fill="#ffffff" fill-opacity="0.35"/>\n'
        svg(f"cells/cell_{i}.svg", body, defs=defs)


PADLOCK_BODY = "M26 58 Q26 50 34 50 L94 50 Q102 50 102 58 L102 104 Q102 114 92 114 L36 114 Q26 114 26 104 Z"


def overlays():
    defs = lin("m", [(0, "#fff4b8", 1), (0.5, "#ffc83d", 1), (1, "#b86f00", 1)])
    shackle = f'<path d="M40 52 L40 36 Q40 14 64 14 Q88 14 88 36 L88 52" fill="none" stroke="{OUTLINE}" stroke-width="16" stroke-linecap="round"/>\n'
    shackle += '<path d="M40 52 L40 36 Q40 14 64 14 Q88 14 88 36 L88 52" fill="none" stroke="#cfd3e6" stroke-width="8" stroke-linecap="round"/>\n'
    keyhole = f'<path d="M64 70 m-8 0 a8 8 0 1 0 16 0 a8 8 0 1 0 -16 0 M60 76 L56 96 L72 96 L68 76 Z" fill="{OUTLINE}"/>\n'
    body_ = f'<path d="{PADLOCK_BODY}" fill="url(#m)" stroke="{OUTLINE}" stroke-width="5" stroke-linejoin="round"/>\n'
    svg("overlays/lock.svg", shackle + body_ + keyhole + highlight(42, 62, 10, 5, 0, 0.6), defs=defs)
    # broken frames: the shackle springs open, then the lock falls apart
    open_shackle = shackle.replace("M40 52 L40 36", "M40 40 L40 26").replace("Q40 14 64 14 Q88 14 88 36 L88 52", "Q40 4 64 4 Q88 4 88 26 L88 34")
    svg("overlays/lock_broken_1.svg",
        f'<g transform="rotate(-12 64 80)">{open_shackle}{body_}{keyhole}</g>\n', defs=defs)
    left = "M26 58 Q26 50 34 50 L62 50 L54 78 L66 90 L56 114 L36 114 Q26 114 26 104 Z"
    right = "M70 50 L94 50 Q102 50 102 58 L102 104 Q102 114 92 114 L64 114 L74 90 L62 78 Z"
    b = (f'<path d="{left}" fill="url(#m)" stroke="{OUTLINE}" stroke-width="5" stroke-linejoin="round" transform="translate(-12 8) rotate(-18 40 80)" fill-opacity="0.8"/>\n'
         f'<path d="{right}" fill="url(#m)" stroke="{OUTLINE}" stroke-width="5" stroke-linejoin="round" transform="translate(12 10) rotate(16 88 80)" fill-opacity="0.8"/>\n'
         f'<path d="M30 30 Q44 10 62 22" fill="none" stroke="#cfd3e6" stroke-width="8" stroke-linecap="round" stroke-opacity="0.7"/>\n')
    svg("overlays/lock_broken_2.svg", b, defs=defs)

    for n, (op, frost) in ((1, (0.15, 3)), (2, (0.1, 0))):
        defs = lin("i", [(0, "#e8fbff", 1), (1, "#7ccfff", 1)], 0, 0, 1, 1)
        # A flat tint: the rasteriser drops a gradient's fill-opacity, and the jewel must show.
        slab = (f'<rect x="6" y="6" width="116" height="116" rx="22" fill="#bfe9ff" fill-opacity="{op}" '
                f'stroke="#ffffff" stroke-width="4" stroke-opacity="0.9"/>\n')
        streaks = ('<path d="M22 48 L48 22 M22 70 L70 22 M84 106 L106 84" fill="none" stroke="#ffffff" '
                   'stroke-width="5" stroke-linecap="round" stroke-opacity="0.75"/>\n')
        rng = random.Random(n)
        flakes = "".join(f'<circle cx="{rng.randint(20, 108)}" cy="{rng.randint(20, 108)}" r="{rng.randint(2, 4)}" fill="#ffffff" fill-opacity="0.7"/>\n' for _ in range(frost))
        if n == 1:
            # A frosted rim round the clear middle: the jewel shows, the ice still reads as ice.
            slab += ('<rect x="13" y="13" width="102" height="102" rx="18" fill="none" stroke="#cdefff" '
                     'stroke-width="12" stroke-opacity="0.75"/>\n')
        if n == 2:
            # Thick ice is a heavy frame with frost crystals in the corners; the middle stays
            # clear, so the jewel beneath shows.
            slab += ('<rect x="11" y="11" width="106" height="106" rx="18" fill="none" stroke="url(#i)" '
                     'stroke-width="11" stroke-opacity="0.85"/>\n'
                     '<rect x="20" y="20" width="88" height="88" rx="14" fill="none" stroke="#ffffff" '
                     'stroke-width="3" stroke-opacity="0.8"/>\n')
            streaks = ""
            for cx, cy in ((18, 18), (110, 18), (18, 110), (110, 110)):
                flakes += (f'<path d="M{cx - 9} {cy} L{cx + 9} {cy} M{cx} {cy - 9} L{cx} {cy + 9} M{cx - 6} {cy - 6} '
                           f'L{cx + 6} {cy + 6} M{cx - 6} {cy + 6} L{cx + 6} {cy - 6}" fill="none" stroke="#ffffff" '
                           'stroke-width="3" stroke-linecap="round"/>\n')
        svg(f"overlays/ice_{n}.svg", slab + streaks + flakes, defs=defs)
        cracks = ('<path d="M64 8 L58 40 L72 58 L52 80 L62 120 M72 58 L110 66 M58 40 L20 30" fill="none" '
                  f'stroke="{OUTLINE}" stroke-width="3" stroke-linecap="round" stroke-linejoin="round" stroke-opacity="0.6"/>\n')
        svg(f"overlays/ice_{n}_broken_1.svg", slab + cracks + streaks, defs=defs)
        shards = ""
        for i, pts in enumerate(([(10, 10), (60, 8), (50, 44), (12, 54)], [(70, 8), (118, 12), (116, 60), (76, 52)],
                                 [(10, 70), (48, 62), (58, 116), (12, 118)], [(70, 66), (116, 74), (114, 118), (66, 116)])):
            dx, dy = (-8 if i % 2 == 0 else 8), (-8 if i < 2 else 8)
            shards += (f'<path d="{poly(pts)}" fill="url(#i)" fill-opacity="{op}" stroke="#ffffff" stroke-width="3" '
                       f'stroke-linejoin="round" transform="translate({dx} {dy})"/>\n')
        svg(f"overlays/ice_{n}_broken_2.svg", shards, defs=defs)


# ---------------------------------------------------------------- rounded stroke font, 4 x 6 box

GLYPHS = {
    "0": "M2 0 Q4 0 4 3 Q4 6 2 6 Q0 6 0 3 Q0 0 2 0 Z",
    "1": "M0.8 1.3 L2.3 0 L2.3 6",
    "2": "M0.2 1.3 Q0.6 0 2 0 Q3.8 0 3.8 1.7 Q3.8 3 2 4.1 L0 6 L4 6",
    "3": "M0.2 0.7 Q1 0 2 0 Q3.8 0 3.8 1.6 Q3.8 3 2 3 Q4 3 4 4.5 Q4 6 2 6 Q0.8 6 0 5.3",
    "4": "M3 6 L3 0 L0 4.2 L4 4.2",
    "5": "M3.8 0 L0.6 0 L0.3 2.8 Q1 2.4 2 2.4 Q4 2.4 4 4.2 Q4 6 2 6 Q0.8 6 0 5.3",
    "6": "M3.6 0.6 Q3 0 2 0 Q0 0 0 3.5 Q0 6 2 6 Q4 6 4 4.2 Q4 2.4 2 2.4 Q0.6 2.4 0 3.6",
    "7": "M0 0 L4 0 L1.4 6",
    "8": "M2 3 Q0.2 3 0.2 1.5 Q0.2 0 2 0 Q3.8 0 3.8 1.5 Q3.8 3 2 3 Q0 3 0 4.5 Q0 6 2 6 Q4 6 4 4.5 Q4 3 2 3 Z",
    "9": "M0.4 5.4 Q1 6 2 6 Q4 6 4 2.5 Q4 0 2 0 Q0 0 0 1.8 Q0 3.6 2 3.6 Q3.4 3.6 4 2.4",
    "A": "M0 6 L2 0 L4 6 M0.7 4 L3.3 4",
    "E": "M4 0 L0 0 L0 6 L4 6 M0 3 L3.2 3",
    "F": "M4 0 L0 0 L0 6 M0 3 L3.2 3",
    "G": "M3.8 1 Q3.2 0 2 0 Q0 0 0 3 Q0 6 2 6 Q4 6 4 3.6 L2.4 3.6",
    "L": "M0 0 L0 6 L4 6",
    "M": "M0 6 L0 0 L2 3.6 L4 0 L4 6",
    "N": "M0 6 L0 0 L4 6 L4 0",
    "O": "M2 0 Q4 0 4 3 Q4 6 2 6 Q0 6 0 3 Q0 0 2 0 Z",
    "S": "M3.8 0.8 Q3.2 0 2 0 Q0.2 0 0.2 1.6 Q0.2 3 2 3 Q4 3 4 4.5 Q4 6 2 6 Q0.7 6 0 5.2",
    "V": "M0 0 L2 6 L4 0",
    "C": "M3.8 1 Q3.2 0 2 0 Q0 0 0 3 Q0 6 2 6 Q3.2 6 3.8 5",
    "D": "M0 0 L0 6 L1.6 6 Q4 6 4 3 Q4 0 1.6 0 Z",
    "I": "M2 0 L2 6 M0.8 0 L3.2 0 M0.8 6 L3.2 6",
    "R": "M0 6 L0 0 L2.2 0 Q4 0 4 1.7 Q4 3.4 2.2 3.4 L0 3.4 M2 3.4 L4 6",
    "W": "M0 0 L0.9 6 L2 2.6 L3.1 6 L4 0",
    "+": "M2 1.5 L2 4.5 M0.5 3 L3.5 3",
}


def glyph_path(d, ox, oy, s):
    """A glyph's path moved to (ox, oy) and scaled; glyphs use absolute M, L, Q and Z only."""
    out, i = [], 0
    for tok in re.findall(r"[A-Za-z]|-?[0-9.]+", d):
        if tok.isalpha():
            out.append(tok)
            continue
        out.append(f(ox + float(tok) * s) if i % 2 == 0 else f(oy + float(tok) * s))
        i += 1
    return " ".join(out)


def word(text, x, y, size, fill_id, width=None, center=True, outline=True):
    """Lettering at baseline-top (x, y); size is the glyph height in px."""
    s = size / 6
    w = width or max(2.0, size / 6.5)
    adv = 5 * s + w  # room for the outline of both neighbours
    total = adv * len(text) - adv + 4 * s
    ox = x - total / 2 if center else x
    d = ""
    for ch in text:
        if ch != " ":
            d += glyph_path(GLYPHS[ch], ox, y, s) + " "
        ox += adv
    d = d.strip()
    out = ""
    if outline:
        out += f'<path d="{d}" fill="none" stroke="{OUTLINE}" stroke-width="{f(w + 6)}" stroke-linecap="round" stroke-linejoin="round"/>\n'
    out += f'<path d="{d}" fill="none" stroke="url(#{fill_id})" stroke-width="{f(w)}" stroke-linecap="round" stroke-linejoin="round"/>\n'
    return out


def letters_defs():
    return lin("gold", [(0, GOLD[0], 1), (0.5, GOLD[1], 1), (1, GOLD[2], 1)]) + \
        lin("ice", [(0, "#ffffff", 1), (1, "#8fd8ff", 1)])


def numbers():
    for n in range(10):
        svg(f"numbers/digit_{n}.svg", word(str(n), 64, 22, 84, "gold", width=13), defs=letters_defs())
    # score pop-ups by combo step: step k awards 10 k + 10
    for k in range(13):
        text = f"+{10 * k + 10}"
        n, w = len(text), 10
        size = min(72, (240 - w - 6 - (n - 1) * w) / ((n - 1) * 5 / 6 + 4 / 6))
        fill = "ice" if k < 4 else "gold"
        svg(f"numbers/score_{k}.svg", word(text, 128, 64 - size / 2, size, fill, width=w), 256, 128, letters_defs())


def ribbon(w, h, defs_id):
    return (f'<path d="M10 {h * 0.3} L{w * 0.12} {h * 0.3} L{w * 0.12} {h * 0.85} L10 {h * 0.85} L{w * 0.06} {h * 0.57} Z" fill="#7a2a8c" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>\n'
            f'<path d="M{w - 10} {h * 0.3} L{w * 0.88} {h * 0.3} L{w * 0.88} {h * 0.85} L{w - 10} {h * 0.85} L{w * 0.94} {h * 0.57} Z" fill="#7a2a8c" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>\n'
            f'<rect x="{w * 0.1}" y="{h * 0.15}" width="{w * 0.8}" height="{h * 0.6}" rx="{h * 0.2}" fill="url(#{defs_id})" stroke="{OUTLINE}" stroke-width="5"/>\n'
            f'<rect x="{w * 0.14}" y="{h * 0.2}" width="{w * 0.72}" height="{h * 0.16}" rx="{h * 0.08}" fill="#ffffff" fill-opacity="0.2"/>\n')


def banners():
    defs = letters_defs() + lin("rb", [(0, "#c25be0", 1), (1, "#5b1f8a", 1)])
    svg("banners/no_moves.svg", ribbon(512, 160, "rb") + word("NO MOVES", 256, 46, 52, "gold", width=9), 512, 160, defs)
    svg("banners/level.svg", ribbon(512, 160, "rb") + word("LEVEL", 256, 46, 52, "gold", width=9), 512, 160, defs)
    # a booster's announcement: the game writes the booster's name over it
    defs = lin("cb", [(0, "#4f8dff", 1), (1, "#1b2a8c", 1)])
    svg("banners/caption.svg", ribbon(512, 160, "cb"), 512, 160, defs)


def effects():
    defs = rad("g", [(0, "#ffffff", 0.9), (0.35, "#fff3a0", 0.7), (1, "#ffd23f", 0)])
    svg("effects/hint_glow.svg", '<circle cx="64" cy="64" r="64" fill="url(#g)"/>\n', defs=defs)
    defs = lin("s", [(0, "#ffffff", 1), (1, "#ffe36b", 1)])
    ring = (f'<rect x="6" y="6" width="116" height="116" rx="24" fill="none" stroke="{OUTLINE}" stroke-width="12"/>\n'
            f'<rect x="6" y="6" width="116" height="116" rx="24" fill="none" stroke="url(#s)" stroke-width="6"/>\n')
    svg("effects/selection.svg", ring, defs=defs)
    # bomb blast: a burst of rays around a hot core
    defs = rad("b", [(0, "#ffffff", 1), (0.3, "#fff0a0", 1), (0.7, "#ff8a1f", 0.85), (1, "#ff3b5c", 0)])
    burst = rounded_poly(regular(12, 62, inner=34), 3)
    svg("effects/bomb_blast.svg", f'<path d="{burst}" fill="url(#b)"/>\n<circle cx="64" cy="64" r="22" fill="#ffffff" fill-opacity="0.85"/>\n', defs=defs)
    # beams: long pictures stretched along a row or a column
    defs = lin("r", [(0, "#7fe8ff", 0), (0.5, "#ffffff", 1), (1, "#7fe8ff", 0)], 0, 0, 0, 1)
    zig = "M0 32 L64 24 L128 38 L192 22 L256 36 L320 24 L384 38 L448 26 L512 32"
    svg("effects/row_beam.svg", '<rect x="0" y="8" width="512" height="48" rx="24" fill="url(#r)"/>\n'
        f'<path d="{zig}" fill="none" stroke="#ffffff" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>\n', 512, 64, defs)
    defs = lin("c", [(0, "#7fe8ff", 0), (0.5, "#ffffff", 1), (1, "#7fe8ff", 0)], 0, 0, 1, 0)
    zigv = "M32 0 L24 64 L38 128 L22 192 L36 256 L24 320 L38 384 L26 448 L32 512"
    svg("effects/column_beam.svg", '<rect x="8" y="0" width="48" height="512" rx="24" fill="url(#c)"/>\n'
        f'<path d="{zigv}" fill="none" stroke="#ffffff" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>\n', 64, 512, defs)
    bolt = "M74 4 L30 70 L58 70 L44 124 L98 50 L68 50 L86 4 Z"
    defs = lin("l", [(0, "#ffffff", 1), (1, "#ffe36b", 1)])
    svg("effects/lightning_bolt.svg", f'<path d="{bolt}" fill="url(#l)" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>\n', defs=defs)
    defs = rad("k", [(0, "#ffffff", 1), (0.5, "#fff6c8", 0.8), (1, "#ffffff", 0)])
    sparkle = rounded_poly(regular(4, 60, inner=12, start=-90), 2)
    svg("effects/sparkle.svg", f'<circle cx="64" cy="64" r="30" fill="url(#k)"/>\n<path d="{sparkle}" fill="#ffffff"/>\n', defs=defs)
    # clear burst: shards flung out of a cleared jewel
    defs = rad("k", [(0, "#ffffff", 0.9), (0.5, "#fff6c8", 0.4), (1, "#ffffff", 0)])
    body = '<circle cx="64" cy="64" r="40" fill="url(#k)"/>\n'
    for i in range(8):
        a = math.radians(i * 45 + 22.5)
        cx, cy = 64 + 42 * math.cos(a), 64 + 42 * math.sin(a)
        pts = regular(4, 12 if i % 2 else 8, cx=cx, cy=cy, start=i * 45 + 22.5, inner=4)
        body += f'<path d="{rounded_poly(pts, 1)}" fill="#ffffff" stroke="{OUTLINE}" stroke-width="2" stroke-opacity="0.5"/>\n'
    svg("effects/clear_burst.svg", body, defs=defs)
    # a chosen booster: a dashed gold ring that turns, over a soft cyan glow
    defs = lin("br", [(0, "#fff4b8", 1), (0.5, "#ffc83d", 1), (1, "#c77d00", 1)])
    ring = f'<circle cx="64" cy="64" r="56" fill="none" stroke="{OUTLINE}" stroke-width="12"/>\n'
    ring += '<circle cx="64" cy="64" r="56" fill="none" stroke="url(#br)" stroke-width="7"/>\n'
    for i in range(8):
        a = math.radians(i * 45)
        cx, cy = 64 + 56 * math.cos(a), 64 + 56 * math.sin(a)
        ring += f'<circle cx="{f(cx)}" cy="{f(cy)}" r="7" fill="#ffffff" stroke="{OUTLINE}" stroke-width="3"/>\n'
    svg("effects/booster_ring.svg", ring, defs=defs)
    defs = rad("bg", [(0, "#ffffff", 0.95), (0.4, "#8ff0ff", 0.7), (1, "#2fb8ff", 0)])
    svg("effects/booster_glow.svg", '<circle cx="64" cy="64" r="64" fill="url(#bg)"/>\n', defs=defs)
    # a snow crystal of the freeze
    defs = rad("sf", [(0, "#ffffff", 1), (1, "#bfefff", 0.9)])
    arms = ""
    for i in range(6):
        a = math.radians(i * 60 - 90)
        x2, y2 = 64 + 54 * math.cos(a), 64 + 54 * math.sin(a)
        arms += f'M64 64 L{f(x2)} {f(y2)} '
        for d, t in ((30, 14), (44, 10)):
            bx, by = 64 + d * math.cos(a), 64 + d * math.sin(a)
            for side in (-1, 1):
                b = a + side * math.radians(50)
                arms += f'M{f(bx)} {f(by)} L{f(bx + t * math.cos(b))} {f(by + t * math.sin(b))} '
    flake = f'<path d="{arms}" fill="none" stroke="#2f7bbf" stroke-width="12" stroke-linecap="round"/>\n'
    flake += f'<path d="{arms}" fill="none" stroke="url(#sf)" stroke-width="6" stroke-linecap="round"/>\n'
    svg("effects/snowflake.svg", flake, defs=defs)
    # the star flying to the star jewel
    defs = gem_grad("s", *GOLD) + rad("t", [(0, "#fff4b8", 0.8), (1, "#ffc83d", 0)])
    star = rounded_poly(regular(5, 40, cy=68, inner=18), 3)
    svg("effects/flying_star.svg", '<circle cx="64" cy="64" r="60" fill="url(#t)"/>\n'
        f'<path d="{star}" fill="url(#s)" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>\n', defs=defs)


# ---------------------------------------------------------------- buttons and icons

ICONS = {
    "play": '<path d="M50 38 L92 64 L50 90 Z" fill="#ffffff" stroke="#ffffff" stroke-width="8" stroke-linejoin="round"/>',
    "retry": '<path d="M86 50 A26 26 0 1 0 90 70" fill="none" stroke="#ffffff" stroke-width="10" stroke-linecap="round"/><path d="M76 34 L96 44 L80 60 Z" fill="#ffffff" stroke="#ffffff" stroke-width="4" stroke-linejoin="round"/>',
    "next": '<path d="M40 40 L66 64 L40 88 M64 40 L90 64 L64 88" fill="none" stroke="#ffffff" stroke-width="11" stroke-linecap="round" stroke-linejoin="round"/>',
    "home": '<path d="M36 64 L64 38 L92 64 M44 58 L44 90 L84 90 L84 58" fill="none" stroke="#ffffff" stroke-width="10" stroke-linecap="round" stroke-linejoin="round"/><rect x="58" y="70" width="12" height="20" fill="#ffffff"/>',
    "map": '<path d="M34 44 L52 36 L76 46 L94 38 L94 84 L76 92 L52 82 L34 90 Z M52 36 L52 82 M76 46 L76 92" fill="none" stroke="#ffffff" stroke-width="8" stroke-linejoin="round"/>',
    "pause": '<path d="M52 40 L52 88 M76 40 L76 88" fill="none" stroke="#ffffff" stroke-width="13" stroke-linecap="round"/>',
    "speaker": '<path d="M34 54 L48 54 L66 38 L66 90 L48 74 L34 74 Z" fill="#ffffff" stroke="#ffffff" stroke-width="6" stroke-linejoin="round"/>',
    "waves": '<path d="M78 52 Q86 64 78 76 M86 42 Q100 64 86 86" fill="none" stroke="#ffffff" stroke-width="7" stroke-linecap="round"/>',
    "note": '<path d="M56 84 L56 40 L90 32 L90 76" fill="none" stroke="#ffffff" stroke-width="8" stroke-linecap="round" stroke-linejoin="round"/><circle cx="48" cy="86" r="10" fill="#ffffff"/><circle cx="82" cy="78" r="10" fill="#ffffff"/>',
    "cross": '<path d="M32 32 L96 96" fill="none" stroke="#ff3b5c" stroke-width="10" stroke-linecap="round"/>',
}


def round_button(rel, icon, light="#8fd8ff", base="#2f7bff", dark="#16358f"):
    defs = lin("b", [(0, light, 1), (0.5, base, 1), (1, dark, 1)])
    body = f'<circle cx="64" cy="66" r="56" fill="{OUTLINE}"/>\n'
    body += f'<circle cx="64" cy="62" r="54" fill="url(#b)" stroke="{OUTLINE}" stroke-width="5"/>\n'
    body += '<ellipse cx="64" cy="30" rx="34" ry="12" fill="#ffffff" fill-opacity="0.3"/>\n'
    body += f'<g transform="translate(0 -2)">{icon}</g>\n'
    svg(rel, body, defs=defs)


def buttons():
    green = ("#b9ffa8", "#3fcf4f", "#167a2a")
    orange = ("#ffd9a1", "#ff8a1f", "#a84a00")
    purple = ("#dcb8ff", "#a24dff", "#5a1a9e")
    round_button("buttons/play.svg", ICONS["play"], *green)
    round_button("buttons/retry.svg", ICONS["retry"], *orange)
    round_button("buttons/next.svg", ICONS["next"], *green)
    round_button("buttons/home.svg", ICONS["home"], *purple)
    round_button("buttons/map.svg", ICONS["map"], *purple)
    round_button("buttons/pause.svg", ICONS["pause"])
    round_button("buttons/sound_on.svg", ICONS["speaker"] + ICONS["waves"])
    round_button("buttons/sound_off.svg", ICONS["speaker"] + ICONS["cross"], "#c9cde0", "#8d93ab", "#4a4f66")
    round_button("buttons/music_on.svg", ICONS["note"])
    round_button("buttons/music_off.svg", ICONS["note"] + ICONS["cross"], "#c9cde0", "#8d93ab", "#4a4f66")
    # boosters, by panel index: swap, zeus bolt, ares bomb, thunder row, thunder column, time bonus, freeze
    boosters = [
        '<path d="M36 52 L86 52 M74 40 L88 52 L74 64 M92 78 L42 78 M54 66 L40 78 L54 90" fill="none" stroke="#ffffff" stroke-width="9" stroke-linecap="round" stroke-linejoin="round"/>',
        '<path d="M72 26 L40 68 L60 68 L50 102 L88 54 L66 54 L80 26 Z" fill="#fff27a" stroke="#ffffff" stroke-width="4" stroke-linejoin="round"/>',
        '<circle cx="60" cy="72" r="24" fill="#2b2748" stroke="#ffffff" stroke-width="5"/><path d="M72 52 Q80 38 94 40" fill="none" stroke="#ffffff" stroke-width="5" stroke-linecap="round"/><circle cx="95" cy="40" r="7" fill="#ffe36b"/>',
        '<path d="M26 64 L42 50 L42 58 L86 58 L86 50 L102 64 L86 78 L86 70 L42 70 L42 78 Z" fill="#ffffff" stroke="#ffffff" stroke-width="3" stroke-linejoin="round"/>',
        '<path d="M64 26 L78 42 L70 42 L70 86 L78 86 L64 102 L50 86 L58 86 L58 42 L50 42 Z" fill="#ffffff" stroke="#ffffff" stroke-width="3" stroke-linejoin="round"/>',
        '<circle cx="64" cy="68" r="28" fill="none" stroke="#ffffff" stroke-width="8"/><path d="M64 52 L64 68 L76 76" fill="none" stroke="#ffffff" stroke-width="7" stroke-linecap="round"/><path d="M92 30 L92 50 M82 40 L102 40" fill="none" stroke="#fff27a" stroke-width="7" stroke-linecap="round"/>',
        '<path d="M64 30 L64 98 M35 47 L93 81 M35 81 L93 47 M56 34 L64 42 L72 34 M56 94 L64 86 L72 94" fill="none" stroke="#e8fbff" stroke-width="7" stroke-linecap="round" stroke-linejoin="round"/>',
    ]
    tints = [purple, orange, orange, ("#a8f0ff", "#3fb8e0", "#0f6b8a"), ("#a8f0ff", "#3fb8e0", "#0f6b8a"), green,
             ("#e8fbff", "#7ccfff", "#2a6fb0")]
    for j, (icon, tint) in enumerate(zip(boosters, tints)):
        round_button(f"buttons/booster_{j}.svg", icon, *tint)


def icons():
    # gem: a cut stone in the sapphire palette
    defs = lin("g", [(0, "#c9f0ff", 1), (0.5, "#3fb8ff", 1), (1, "#1a4fb0", 1)])
    gem = poly([(28, 44), (44, 24), (84, 24), (100, 44), (64, 108)])
    body = f'<path d="{gem}" fill="url(#g)" stroke="{OUTLINE}" stroke-width="5" stroke-linejoin="round"/>\n'
    body += f'<path d="M28 44 L100 44 M44 24 L54 44 L64 108 L74 44 L84 24" fill="none" stroke="{OUTLINE}" stroke-width="3" stroke-linejoin="round" stroke-opacity="0.55"/>\n'
    body += '<path d="M46 30 L54 42 L40 42 Z" fill="#ffffff" fill-opacity="0.6"/>\n'
    svg("icons/gem.svg", body, defs=defs)
    defs = rad("c", [(0, "#ffffff", 1), (1, "#cfe3ff", 1)], fx=0.4, fy=0.35) + lin("r", [(0, GOLD[0], 1), (1, GOLD[2], 1)])
    body = f'<circle cx="64" cy="68" r="46" fill="url(#r)" stroke="{OUTLINE}" stroke-width="5"/>\n'
    body += f'<circle cx="64" cy="68" r="36" fill="url(#c)"/>\n'
    body += f'<path d="M64 44 L64 68 L82 80" fill="none" stroke="{OUTLINE}" stroke-width="7" stroke-linecap="round" stroke-linejoin="round"/>\n'
    body += f'<rect x="54" y="8" width="20" height="14" rx="4" fill="url(#r)" stroke="{OUTLINE}" stroke-width="4"/>\n'
    svg("icons/clock.svg", body, defs=defs)
    # stars for grading: a filled star and its empty slot
    defs = gem_grad("s", *GOLD)
    star = rounded_poly(regular(5, 58, cy=68, inner=26), 5)
    svg("icons/star_full.svg", f'<path d="{star}" fill="url(#s)" stroke="{OUTLINE}" stroke-width="5" stroke-linejoin="round"/>\n' + highlight(50, 48, 12, 7, op=0.7), defs=defs)
    svg("icons/star_empty.svg", f'<path d="{star}" fill="#2a1f5c" fill-opacity="0.8" stroke="{OUTLINE}" stroke-width="5" stroke-linejoin="round"/>\n'
        f'<path d="{star}" fill="#4a3f8c" fill-opacity="0.7" {scaled(None, 0.8, 64, 66)}/>\n')


def panel_frame(w, h, head_light, head_dark):
    defs = lin("p", [(0, "#3b2f85", 1), (1, "#1d1450", 1)]) + lin("h", [(0, head_light, 1), (1, head_dark, 1)])
    body = f'<rect x="10" y="40" width="{w - 20}" height="{h - 50}" rx="44" fill="url(#p)" fill-opacity="0.96" stroke="{OUTLINE}" stroke-width="8"/>\n'
    body += f'<rect x="30" y="60" width="{w - 60}" height="{h - 90}" rx="30" fill="none" stroke="#8f7fe8" stroke-width="4" stroke-opacity="0.6"/>\n'
    body += f'<rect x="{w * 0.18}" y="8" width="{w * 0.64}" height="76" rx="38" fill="url(#h)" stroke="{OUTLINE}" stroke-width="7"/>\n'
    body += f'<rect x="{w * 0.22}" y="16" width="{w * 0.56}" height="20" rx="10" fill="#ffffff" fill-opacity="0.25"/>\n'
    return defs, body


def home_buttons():
    """The home screen's side buttons and the shop's controls."""
    teal = ("#a8f0ff", "#3fb8e0", "#0f6b8a")
    pink = ("#ffc2e8", "#ff5cb8", "#9e1a6b")
    gold = ("#fff4b8", "#ffc83d", "#c77d00")
    grey = ("#c9cde0", "#8d93ab", "#4a4f66")
    stroke = 'fill="none" stroke="#ffffff" stroke-linecap="round" stroke-linejoin="round"'
    icons_ = {
        "shop": (f'<path d="M36 50 L92 50 L86 92 L42 92 Z" fill="#ffffff" stroke="#ffffff" stroke-width="6" stroke-linejoin="round"/>'
                 f'<path d="M50 50 Q50 30 64 30 Q78 30 78 50" {stroke} stroke-width="8"/>', pink),
        "close": (f'<path d="M42 42 L86 86 M86 42 L42 86" {stroke} stroke-width="13"/>', ("#ff9aaa", "#ff3b5c", "#a0122e")),
        "video_ad": ('<rect x="30" y="40" width="68" height="48" rx="10" fill="#ffffff"/>'
                     f'<path d="M56 52 L76 64 L56 76 Z" fill="{OUTLINE}" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>', gold),
        "leaderboard": ('<rect x="34" y="62" width="18" height="30" rx="4" fill="#ffffff"/><rect x="55" y="40" width="18" height="52" rx="4" fill="#ffffff"/>'
                        '<rect x="76" y="54" width="18" height="38" rx="4" fill="#ffffff"/>', teal),
        "rate": (f'<path d="{rounded_poly(regular(5, 34, cy=66, inner=15), 3)}" fill="#ffffff"/>', gold),
        "more_games": ("".join(f'<rect x="{x}" y="{y}" width="24" height="24" rx="7" fill="#ffffff"/>'
                               for x in (37, 67) for y in (36, 66)), teal),
        "chat": ('<path d="M30 46 Q30 34 42 34 L86 34 Q98 34 98 46 L98 70 Q98 82 86 82 L58 82 L40 96 L44 82 L42 82 Q30 82 30 70 Z" fill="#ffffff"/>', teal),
        "share": ('<circle cx="42" cy="64" r="11" fill="#ffffff"/><circle cx="86" cy="42" r="11" fill="#ffffff"/><circle cx="86" cy="86" r="11" fill="#ffffff"/>'
                  f'<path d="M42 64 L86 42 M42 64 L86 86" {stroke} stroke-width="7"/>', pink),
        "quit": (f'<path d="M48 44 A26 26 0 1 0 80 44" {stroke} stroke-width="10"/><path d="M64 30 L64 62" {stroke} stroke-width="10"/>', grey),
        "settings": ('<path d="' + rounded_poly(regular(8, 36, inner=28, start=-90), 2) + '" fill="#ffffff"/>'
                     '<circle cx="64" cy="64" r="13" fill="#2f7bff"/>', ("#a8cbff", "#2f7bff", "#16358f")),
    }
    for name, (icon, tint) in icons_.items():
        round_button(f"buttons/{name}.svg", icon, *tint)
    # the two mode buttons of the home screen, 360 x 128 pills
    for name, label, tint in (("arcade", "ARCADE", ("#b9ffa8", "#3fcf4f", "#167a2a")),
                              ("classic", "CLASSIC", ("#dcb8ff", "#a24dff", "#5a1a9e"))):
        defs = lin("b", [(0, tint[0], 1), (0.5, tint[1], 1), (1, tint[2], 1)]) + letters_defs()
        body = f'<rect x="8" y="14" width="344" height="108" rx="54" fill="{OUTLINE}"/>\n'
        body += f'<rect x="8" y="8" width="344" height="106" rx="53" fill="url(#b)" stroke="{OUTLINE}" stroke-width="6"/>\n'
        body += '<rect x="40" y="16" width="280" height="26" rx="13" fill="#ffffff" fill-opacity="0.3"/>\n'
        size = min(48, (290 - 15 - (len(label) - 1) * 9) / ((len(label) - 1) * 5 / 6 + 4 / 6))
        body += word(label, 180, 61 - size / 2, size, "gold", width=9)
        svg(f"buttons/{name}.svg", body, 360, 128, defs)


def gem_packs():
    """Shop packages 0 to 6, smallest to largest: a growing heap of gems, the last two in chests."""
    defs = lin("g", [(0, "#c9f0ff", 1), (0.5, "#3fb8ff", 1), (1, "#1a4fb0", 1)])
    defs += lin("w", [(0, "#d08a4a", 1), (1, "#7a3f14", 1)]) + lin("gold", [(0, GOLD[0], 1), (1, GOLD[2], 1)])
    spots = [(64, 70), (46, 80), (82, 80), (64, 56), (30, 88), (98, 88), (64, 88)]

    def gem_at(cx, cy, r):
        pts = [(cx - r, cy - r * 0.3), (cx - r * 0.55, cy - r * 0.85), (cx + r * 0.55, cy - r * 0.85), (cx + r, cy - r * 0.3), (cx, cy + r)]
        return (f'<path d="{poly(pts)}" fill="url(#g)" stroke="{OUTLINE}" stroke-width="3" stroke-linejoin="round"/>'
                f'<path d="M{f(cx - r * 0.5)} {f(cy - r * 0.6)} L{f(cx - r * 0.2)} {f(cy - r * 0.35)} L{f(cx - r * 0.65)} {f(cy - r * 0.35)} Z" fill="#ffffff" fill-opacity="0.6"/>\n')

    for k in range(7):
        body = '<ellipse cx="64" cy="104" rx="50" ry="10" fill="#000000" fill-opacity="0.25"/>\n'
        if k >= 5:
            body += f'<rect x="18" y="62" width="92" height="46" rx="8" fill="url(#w)" stroke="{OUTLINE}" stroke-width="4"/>\n'
            body += f'<rect x="58" y="62" width="12" height="46" fill="url(#gold)" stroke="{OUTLINE}" stroke-width="3"/>\n'
            for cx, cy in ((36, 58), (64, 50), (92, 58), (50, 40), (78, 40))[: 3 + (k - 5) * 2]:
                body += gem_at(cx, cy, 16)
        else:
            for cx, cy in sorted(spots[: k + 1], key=lambda p: p[1]):
                body += gem_at(cx, cy, 18)
        svg(f"icons/gem_pack_{k}.svg", body, defs=defs)


def panels():
    w, h = 600, 720
    defs, body = panel_frame(w, h, "#ffe36b", "#e08a00")
    defs += lin("slot", [(0, "#140d3a", 1), (1, "#2a1f5c", 1)])
    # three star slots, the middle one raised
    for cx, cy, r in ((170, 220, 62), (300, 190, 74), (430, 220, 62)):
        pts = regular(5, r, cx=cx, cy=cy, inner=r * 0.45)
        body += f'<path d="{rounded_poly(pts, 5)}" fill="url(#slot)" stroke="#8f7fe8" stroke-width="5" stroke-linejoin="round"/>\n'
    svg("panels/win.svg", body, w, h, defs)
    defs, body = panel_frame(w, h, "#ff9aaa", "#b01f3e")
    body += f'<circle cx="300" cy="230" r="70" fill="#140d3a" stroke="#8f7fe8" stroke-width="5"/>\n'
    body += '<path d="M262 270 Q300 236 338 270" fill="none" stroke="#8f7fe8" stroke-width="10" stroke-linecap="round"/>\n'
    body += '<circle cx="274" cy="212" r="9" fill="#8f7fe8"/><circle cx="326" cy="212" r="9" fill="#8f7fe8"/>\n'
    svg("panels/lose.svg", body, w, h, defs)
    defs, body = panel_frame(w, h, "#8fd8ff", "#2f6fd6")
    body += '<path d="M270 190 L270 270 M330 190 L330 270" fill="none" stroke="#8f7fe8" stroke-width="22" stroke-linecap="round"/>\n'
    svg("panels/pause.svg", body, w, h, defs)
    for name, light, dark in (("shop", "#ffc2e8", "#c0208a"), ("notice", "#a8f0ff", "#1f8fb8"), ("settings", "#a8cbff", "#2f6fd6")):
        defs, body = panel_frame(w, h, light, dark)
        svg(f"panels/{name}.svg", body, w, h, defs)


def ui():
    # level buttons of the map selection: open and locked
    defs = lin("o", [(0, "#a8cbff", 1), (0.5, "#2f7bff", 1), (1, "#16358f", 1)]) + lin("l", [(0, "#8a84a8", 1), (1, "#3a3558", 1)])
    tile = lambda fill: (f'<rect x="8" y="12" width="112" height="108" rx="28" fill="{OUTLINE}"/>\n'
                         f'<rect x="8" y="6" width="112" height="108" rx="28" fill="{fill}" stroke="{OUTLINE}" stroke-width="5"/>\n'
                         '<rect x="20" y="14" width="88" height="24" rx="12" fill="#ffffff" fill-opacity="0.25"/>\n')
    svg("ui/level_button.svg", tile("url(#o)"), defs=defs)
    lock = (f'<path d="M50 60 L50 50 Q50 36 64 36 Q78 36 78 50 L78 60" fill="none" stroke="{OUTLINE}" stroke-width="9" stroke-linecap="round"/>'
            f'<rect x="42" y="58" width="44" height="36" rx="8" fill="#ffc83d" stroke="{OUTLINE}" stroke-width="5"/>'
            f'<circle cx="64" cy="74" r="5" fill="{OUTLINE}"/>\n')
    svg("ui/level_button_locked.svg", tile("url(#l)") + lock, defs=defs)
    # stars under a level button: n of three lit
    defs = gem_grad("s", *GOLD)
    for n in range(4):
        body = ""
        for i, cx in enumerate((30, 64, 98)):
            pts = regular(5, 20, cx=cx, cy=70 if i != 1 else 60, inner=9)
            lit = i < n
            fill = 'fill="url(#s)"' if lit else 'fill="#2a1f5c" fill-opacity="0.85"'
            body += f'<path d="{rounded_poly(pts, 2)}" {fill} stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>\n'
        svg(f"ui/stars_{n}.svg", body, 128, 128, defs)
    # page dots of the selection screens
    svg("ui/dot_off.svg", f'<circle cx="64" cy="64" r="40" fill="#4a3f8c" stroke="{OUTLINE}" stroke-width="8"/>\n'
        '<circle cx="64" cy="64" r="20" fill="#8f7fe8" fill-opacity="0.6"/>\n')
    svg("ui/dot_on.svg", f'<circle cx="64" cy="64" r="48" fill="#ffc83d" stroke="{OUTLINE}" stroke-width="8"/>\n'
        '<ellipse cx="52" cy="48" rx="14" ry="8" fill="#ffffff" fill-opacity="0.6"/>\n')
    # the world buttons of the world selection, one emblem per world
    emblems = [("#8ff0c0", "#1fd17a", "#0a7443"), ("#a8cbff", "#2f7bff", "#16358f"), ("#dcb8ff", "#a24dff", "#5a1a9e")]
    for wi, (light, base, dark) in enumerate(emblems, start=1):
        defs = gem_grad("e", light, base, dark) + lin("gold", [(0, GOLD[0], 1), (1, GOLD[2], 1)])
        body = f'<circle cx="128" cy="128" r="116" fill="url(#e)" stroke="{OUTLINE}" stroke-width="10"/>\n'
        body += f'<circle cx="128" cy="128" r="96" fill="none" stroke="#ffffff" stroke-width="4" stroke-opacity="0.35"/>\n'
        body += highlight(88, 76, 34, 18, op=0.35)
        body += word(str(wi), 128, 78, 100, "gold", width=16)
        svg(f"ui/world_{wi}.svg", body, 256, 256, defs)
    # world titles of the selection screens
    for wi in (1, 2, 3):
        defs = letters_defs()
        svg(f"ui/world_title_{wi}.svg", word(f"WORLD {wi}", 256, 34, 60, "gold", width=10), 512, 128, defs)
    # loading spinner: a ring of jewel-coloured dots fading round
    body = ""
    for i in range(8):
        a = math.radians(-90 + i * 45)
        _, light, base, _ = JEWELS[i % 7]
        body += (f'<circle cx="{f(64 + 44 * math.cos(a))}" cy="{f(64 + 44 * math.sin(a))}" r="{f(6 + i)}" fill="{base}" '
                 f'fill-opacity="{f(0.3 + i * 0.1)}" stroke="{OUTLINE}" stroke-width="3"/>\n')
    svg("ui/loading.svg", body)
    # title logo
    defs = letters_defs() + gem_grad("j", *JEWELS[0][1:])
    body = word("GEMFALL", 400, 40, 104, "gold", width=16)
    gem = rounded_poly(regular(6, 40, cx=400, cy=206, start=0), 6)
    body += f'<path d="{gem}" fill="url(#j)" stroke="{OUTLINE}" stroke-width="5" stroke-linejoin="round"/>\n'
    body += highlight(386, 192, 12, 7, op=0.6)
    for cx in (300, 500):
        body += f'<path d="{rounded_poly(regular(4, 18, cx=cx, cy=206, inner=4), 1)}" fill="#ffffff" fill-opacity="0.9"/>\n'
    svg("ui/logo.svg", body, 800, 260, defs)


def screens():
    # page arrows of the selection screens: a gold chevron on a dark disc
    defs = gem_grad("a", *GOLD)
    for name, d in (("left", "M76 36 L46 64 L76 92"), ("right", "M52 36 L82 64 L52 92")):
        body = f'<circle cx="64" cy="64" r="54" fill="#1b1140" fill-opacity="0.55" stroke="#ffc83d" stroke-width="5"/>\n'
        body += f'<path d="{d}" fill="none" stroke="{OUTLINE}" stroke-width="22" stroke-linecap="round" stroke-linejoin="round"/>\n'
        body += f'<path d="{d}" fill="none" stroke="url(#a)" stroke-width="12" stroke-linecap="round" stroke-linejoin="round"/>\n'
        svg(f"ui/arrow_{name}.svg", body, defs=defs)
    # an empty cell that waits for a lock above it to open: slanted stripes and three dots
    body = '<rect x="6" y="6" width="116" height="116" rx="20" fill="#1b1140" fill-opacity="0.35"/>\n'
    for i in range(-2, 6):
        x = i * 28
        body += (f'<path d="M{x} 122 L{x + 40} 6" stroke="#8f7fe8" stroke-width="9" stroke-opacity="0.55" '
                 'stroke-linecap="round"/>\n')
    body += ('<rect x="6" y="6" width="116" height="116" rx="20" fill="none" stroke="#8f7fe8" '
             'stroke-width="4" stroke-opacity="0.8" stroke-dasharray="10 8"/>\n')
    for cx in (44, 64, 84):
        body += f'<circle cx="{cx}" cy="64" r="7" fill="#ffffff" fill-opacity="0.85" stroke="{OUTLINE}" stroke-width="3"/>\n'
    svg("overlays/waiting.svg", body)
    # the how-to-play button: a question mark on a teal round button
    mark = ('<path d="M46 50 Q46 30 64 30 Q84 30 84 48 Q84 60 70 66 Q64 69 64 78" fill="none" stroke="#ffffff" '
            'stroke-width="12" stroke-linecap="round" stroke-linejoin="round"/>'
            '<circle cx="64" cy="96" r="8" fill="#ffffff"/>')
    round_button("buttons/help.svg", mark, "#a8f0ff", "#3fb8e0", "#0f6b8a")
    # the desktop icon: a ruby on a night tile with a gold star falling beside it
    defs = lin("sky", [(0, "#2a1466", 1), (1, "#0b0630", 1)]) + gem_grad("j", *JEWELS[0][1:]) + gem_grad("s", *GOLD)
    body = f'<rect x="4" y="4" width="120" height="120" rx="28" fill="url(#sky)" stroke="{OUTLINE}" stroke-width="5"/>\n'
    gem = rounded_poly(regular(6, 36, cx=58, cy=72, start=0), 5)
    body += f'<path d="{gem}" fill="url(#j)" stroke="{OUTLINE}" stroke-width="5" stroke-linejoin="round"/>\n'
    body += highlight(46, 60, 11, 6, op=0.6)
    star = rounded_poly(regular(5, 20, cx=96, cy=34, inner=9), 2)
    body += f'<path d="{star}" fill="url(#s)" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>\n'
    body += '<path d="M96 58 L96 70 M90 64 L96 70 L102 64" fill="none" stroke="#fff4b8" stroke-width="4" stroke-linecap="round" stroke-linejoin="round"/>\n'
    svg("icons/app.svg", body, defs=defs)


def services_art():
    """Shop slots and price pills, the home gem plate, the leaderboards card and rows, the
    support-mail pill and the sponsor break's backdrop and buttons."""
    def pill(rel, w, h, tint):
        defs = lin("b", [(0, tint[0], 1), (0.5, tint[1], 1), (1, tint[2], 1)])
        r = h / 2 - 6
        body = f'<rect x="6" y="10" width="{w - 12}" height="{h - 14}" rx="{f(r)}" fill="{OUTLINE}"/>\n'
        body += f'<rect x="6" y="6" width="{w - 12}" height="{h - 14}" rx="{f(r)}" fill="url(#b)" stroke="{OUTLINE}" stroke-width="5"/>\n'
        body += f'<rect x="{f(w * 0.12)}" y="12" width="{f(w * 0.76)}" height="{f(h * 0.2)}" rx="{f(h * 0.1)}" fill="#ffffff" fill-opacity="0.3"/>\n'
        svg(rel, body, w, h, defs)

    pill("ui/price_pill.svg", 300, 90, ("#b9ffa8", "#3fcf4f", "#167a2a"))
    pill("ads/pill_gold.svg", 460, 150, GOLD)
    pill("ads/pill_grey.svg", 240, 90, ("#c9cde0", "#8d93ab", "#4a4f66"))
    pill("buttons/mail.svg", 560, 150, ("#a8f0ff", "#3fb8e0", "#0f6b8a"))
    # a dark slot for one shop package or one leaderboard row
    for rel, w, h in (("ui/shop_slot.svg", 420, 280), ("ui/board_row.svg", 820, 250)):
        defs = lin("s", [(0, "#2a1f5c", 1), (1, "#140d3a", 1)])
        body = f'<rect x="6" y="6" width="{w - 12}" height="{h - 12}" rx="32" fill="url(#s)" stroke="#8f7fe8" stroke-width="5" stroke-opacity="0.8"/>\n'
        body += f'<rect x="24" y="18" width="{w - 48}" height="16" rx="8" fill="#ffffff" fill-opacity="0.12"/>\n'
        svg(rel, body, w, h, defs)
    # the home screen's wallet plate
    defs = lin("s", [(0, "#3b2f85", 1), (1, "#1d1450", 1)])
    body = f'<rect x="6" y="10" width="368" height="104" rx="52" fill="url(#s)" stroke="{OUTLINE}" stroke-width="6"/>\n'
    body += '<rect x="40" y="18" width="300" height="18" rx="9" fill="#ffffff" fill-opacity="0.2"/>\n'
    svg("ui/gem_plate.svg", body, 380, 120, defs)
    # the leaderboards card: a teal head over the common frame, a podium in the corner
    defs, body = panel_frame(600, 720, "#a8f0ff", "#1f8fb8")
    svg("panels/leaderboards.svg", body, 600, 720, defs)
    # the sponsor break's backdrop: a spotlight on the night sky with rays and gem confetti
    w, h = 540, 960
    defs = lin("sky", [(0, "#2a1266", 1), (0.55, "#140a3d", 1), (1, "#07041a", 1)])
    defs += rad("spot", [(0, "#ffe9a8", 0.55), (0.45, "#ff9ad5", 0.18), (1, "#140a3d", 0)], cx=0.5, cy=0.45, r=0.55)
    body = f'<rect x="0" y="0" width="{w}" height="{h}" fill="url(#sky)"/>\n'
    for i in range(16):
        a = math.radians(i * 22.5)
        x1, y1 = 270 + 900 * math.cos(a - 0.06), 440 + 900 * math.sin(a - 0.06)
        x2, y2 = 270 + 900 * math.cos(a + 0.06), 440 + 900 * math.sin(a + 0.06)
        body += f'<path d="M270 440 L{f(x1)} {f(y1)} L{f(x2)} {f(y2)} Z" fill="#ffffff" fill-opacity="0.05"/>\n'
    body += f'<circle cx="270" cy="440" r="330" fill="url(#spot)"/>\n'
    rnd = random.Random(8)
    for _ in range(26):
        _, light, base, _ = JEWELS[rnd.randrange(7)]
        cx, cy, r = rnd.uniform(20, 520), rnd.uniform(20, 940), rnd.uniform(6, 14)
        pts = regular(4, r, cx=cx, cy=cy, start=rnd.uniform(0, 90))
        body += f'<path d="{poly(pts)}" fill="{base}" fill-opacity="0.7" stroke="{light}" stroke-width="2"/>\n'
    svg("ads/sponsor_break.svg", body, w, h, defs)


def backgrounds():
    skies = {
        "home": ("#0b0630", "#2a1466", "#6a2c8c"),
        "world_1": ("#06142e", "#123a6b", "#1f7a7a"),
        "world_2": ("#0a0a2a", "#2a1f6b", "#3d6fd6"),
        "world_3": ("#140420", "#4a0f4e", "#b0305c"),
    }
    for i, (name, (top, mid, low)) in enumerate(skies.items()):
        defs = lin("sky", [(0, top, 1), (0.6, mid, 1), (1, low, 1)])
        defs += rad("moon", [(0, "#fffbe8", 1), (0.7, "#ffe9a8", 1), (1, "#ffd23f", 1)], fx=0.4, fy=0.35)
        defs += rad("halo", [(0, "#fff4b8", 0.35), (1, "#fff4b8", 0)])
        body = '<rect x="0" y="0" width="540" height="960" fill="url(#sky)"/>\n'
        rng = random.Random(100 + i)
        for _ in range(42):
            x, y, r = rng.randint(0, 540), rng.randint(0, 620), rng.choice((1.2, 1.6, 2.2, 3))
            body += f'<circle cx="{x}" cy="{y}" r="{r}" fill="#ffffff" fill-opacity="{rng.choice((0.4, 0.6, 0.9))}"/>\n'
        mx = (420, 120, 400, 150)[i]
        body += f'<circle cx="{mx}" cy="150" r="120" fill="url(#halo)"/>\n<circle cx="{mx}" cy="150" r="52" fill="url(#moon)"/>\n'
        body += f'<circle cx="{mx + 14}" cy="138" r="9" fill="#f0d890" fill-opacity="0.6"/>\n'
        # soft hills in three depths
        hills = [("M0 760 Q120 680 250 740 Q380 800 540 700 L540 960 L0 960 Z", 0.45),
                 ("M0 820 Q160 760 300 820 Q420 870 540 800 L540 960 L0 960 Z", 0.7),
                 ("M0 890 Q140 850 270 890 Q400 930 540 880 L540 960 L0 960 Z", 1)]
        for d, op in hills:
            body += f'<path d="{d}" fill="{OUTLINE}" fill-opacity="{op}"/>\n'
        # a few floating jewels in the world's own kinds
        for k in range(3):
            _, light, base, _ = JEWELS[(i * 2 + k) % 7]
            x, y = 90 + k * 180, 460 + rng.randint(-60, 60)
            body += f'<circle cx="{x}" cy="{y}" r="16" fill="{base}" fill-opacity="0.5" stroke="{light}" stroke-width="3" stroke-opacity="0.6"/>\n'
        svg(f"backgrounds/{name}.svg", body, 540, 960, defs)


def main():
    jewels()
    marks()
    cells()
    overlays()
    numbers()
    banners()
    effects()
    buttons()
    home_buttons()
    gem_packs()
    icons()
    panels()
    ui()
    screens()
    services_art()
    backgrounds()
    print(f"wrote {len(written)} pictures")
    biggest = max(written, key=lambda r: os.path.getsize(os.path.join(HERE, r)))
    print(f"largest: {biggest} {os.path.getsize(os.path.join(HERE, biggest))} bytes")


if __name__ == "__main__":
    main()
