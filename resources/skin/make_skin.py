#!/usr/bin/env python3
"""Draws the Tapforge skin: one SVG per skin image, at its design size (the "1920_1080" pixel size).

The look: a near-black, finely textured ground with chamfered (cut-corner) panels, steel and silver plates
that carry the dark text styles (maroon 0x3D0001, crimson 0x970224) and crimson-to-red controls that carry
the white ones, with red (0xE60012) as the accent for hover, pressed and recording states. Every state of a
button family differs in fill and edge: normal, hover (lighter, with a red edge), pressed (darker, sunk),
focused (silver or red plate), disabled (flat grey, no accent).

The names and sizes come from ui/main/SkinImageTable.h, the program's own table; this script stops when a
drawing is missing for a name of that table or drawn for a name it does not list. scripts/make-skin.sh runs
it and renders the SVGs at 1.0 and 2.5 times.

Usage: make_skin.py <output folder for the SVGs>
"""
import math
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TABLE = os.path.join(HERE, "..", "..", "ui", "main", "SkinImageTable.h")

# Colours of the text styles, and the greys around them.
MAROON = "#3D0001"
CRIMSON = "#970224"
RED = "#E60012"
RED_HOT = "#FF2B3A"
WHITE = "#FFFFFF"
INK = "#0A0A0C"
GROUND = "#131317"
PANEL = "#1A1A1F"
PANEL_HI = "#24242B"
EDGE = "#34343D"
STEEL = "#6E6E77"
STEEL_HI = "#7C7C85"
SILVER = "#D9D9DE"
SILVER_HI = "#EDEDF1"
GREY_TEXT = "#A7A7B0"


def read_table():
    with open(TABLE, encoding="utf-8") as f:
        source = f.read()
    body = source.split("// skin-table-begin", 1)[1].split("// skin-table-end", 1)[0]
    return [(m.group(1), int(m.group(2)), int(m.group(3)))
            for m in re.finditer(r'\{L"([A-Z0-9_]+)",\s*(\d+),\s*(\d+)\}', body)]


# ---------------------------------------------------------------------------------------------- helpers

class Svg:
    """One picture: definitions and shapes, written out at its design size."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.defs, self.body = [], []
        self._ids = 0

    def uid(self, stem):
        self._ids += 1
        return f"{stem}{self._ids}"

    def vgrad(self, stops, x1=0, y1=0, x2=0, y2=1):
        gid = self.uid("g")
        parts = "".join(f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>' for o, c, a in stops)
        self.defs.append(f'<linearGradient id="{gid}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">{parts}</linearGradient>')
        return f"url(#{gid})"

    def rgrad(self, stops, cx=0.5, cy=0.5, r=0.5):
        gid = self.uid("r")
        parts = "".join(f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>' for o, c, a in stops)
        self.defs.append(f'<radialGradient id="{gid}" cx="{cx}" cy="{cy}" r="{r}">{parts}</radialGradient>')
        return f"url(#{gid})"

    def blur(self, deviation):
        fid = self.uid("f")
        self.defs.append(f'<filter id="{fid}" x="-50%" y="-50%" width="200%" height="200%">'
                         f'<feGaussianBlur stdDeviation="{deviation}"/></filter>')
        return f"url(#{fid})"

    def add(self, element):
        self.body.append(element)

    def text(self):
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.width}" height="{self.height}" '
                f'viewBox="0 0 {self.width} {self.height}">\n<defs>{"".join(self.defs)}</defs>\n'
                + "\n".join(self.body) + "\n</svg>\n")


def attrs(**kw):
    return " ".join(f'{k.replace("_", "-")}="{v}"' for k, v in kw.items() if v is not None)


def chamfer(x, y, w, h, c, corners="tr bl"):
    """A rectangle with its named corners (tl tr br bl) cut at 45 degrees by c."""
    cut = {k: (c if k in corners.split() else 0) for k in ("tl", "tr", "br", "bl")}
    pts = [(x + cut["tl"], y), (x + w - cut["tr"], y), (x + w, y + cut["tr"]), (x + w, y + h - cut["br"]),
           (x + w - cut["br"], y + h), (x + cut["bl"], y + h), (x, y + h - cut["bl"]), (x, y + cut["tl"])]
    return "M" + " L".join(f"{px:g},{py:g}" for px, py in pts) + " Z"


def path(d, **kw):
    return f'<path d="{d}" {attrs(**kw)}/>'


def rect(x, y, w, h, **kw):
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" {attrs(**kw)}/>'


def line(x1, y1, x2, y2, **kw):
    return f'<line x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" {attrs(**kw)}/>'


def circle(cx, cy, r, **kw):
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" {attrs(**kw)}/>'


def group(items, **kw):
    return f'<g {attrs(**kw)}>' + "".join(items) + "</g>"


def texture(svg, x, y, w, h, opacity=0.035, step=6):
    """Fine diagonal hatching over a panel: the brushed-metal ground of the skin."""
    pid = svg.uid("p")
    svg.defs.append(f'<pattern id="{pid}" width="{step}" height="{step}" patternUnits="userSpaceOnUse" '
                    f'patternTransform="rotate(45)"><line x1="0" y1="0" x2="0" y2="{step}" stroke="#FFFFFF" '
                    f'stroke-width="1" stroke-opacity="{opacity}"/></pattern>')
    svg.add(rect(x, y, w, h, fill=f"url(#{pid})"))


def corner_marks(svg, x, y, w, h, size=10, colour=RED, width=2, corners="tl tr br bl"):
    """L-shaped marks at the named corners of a frame (inside a cut-corner panel: only the square ones)."""
    marks = {"tl": f"M{x},{y + size} L{x},{y} L{x + size},{y} ",
             "tr": f"M{x + w - size},{y} L{x + w},{y} L{x + w},{y + size} ",
             "br": f"M{x + w},{y + h - size} L{x + w},{y + h} L{x + w - size},{y + h} ",
             "bl": f"M{x + size},{y + h} L{x},{y + h} L{x},{y + h - size}"}
    d = "".join(marks[c] for c in corners.split())
    svg.add(path(d, fill="none", stroke=colour, stroke_width=width))


def dark_panel(svg, x, y, w, h, c=12, corners="tr bl", accent=True):
    svg.add(path(chamfer(x, y, w, h, c, corners),
                 fill=svg.vgrad([(0, PANEL_HI, 1), (1, PANEL, 1)]), stroke=EDGE, stroke_width=1))
    texture(svg, x + 1, y + 1, w - 2, h - 2, 0.025)
    if accent:
        svg.add(path(f"M{x + c + 4},{y + 0.5} L{x + min(w * 0.35, 160)},{y + 0.5}", stroke=RED, stroke_width=2))


# --------------------------------------------------------------------------------------- the pictures

def main_bg(w, h):
    s = Svg(w, h)
    s.add(rect(0, 0, w, h, fill=s.vgrad([(0, "#17171C", 1), (1, INK, 1)])))
    texture(s, 0, 0, w, h, 0.03)
    s.add(rect(0, 0, w, h, fill=s.rgrad([(0, CRIMSON, 0.35), (1, CRIMSON, 0)], cx=0.12, cy=0.02, r=0.45)))
    s.add(rect(0, 0, w, h, fill=s.rgrad([(0, CRIMSON, 0.16), (1, CRIMSON, 0)], cx=0.95, cy=1.0, r=0.5)))
    # Title band with the mark and the red rule the profile tabs stand on.
    s.add(rect(0, 0, w, 88, fill="#0B0B0E", fill_opacity=0.75))
    s.add(rect(0, 0, w, 3, fill=s.vgrad([(0, RED, 1), (0.5, CRIMSON, 1), (1, MAROON, 1)], x2=1, y2=0)))
    s.add(path("M0,88 L1100,88", stroke=EDGE, stroke_width=1))
    s.add(path("M36,88 L360,88 L368,80 L520,80", fill="none", stroke=RED, stroke_width=2))
    s.add(path("M30,24 L62,24 L70,32 L70,44 L54,66 L46,66 L30,44 Z", fill=s.vgrad([(0, RED, 1), (1, CRIMSON, 1)])))
    s.add(path("M38,31 L62,31 L62,37 L53,37 L53,58 L47,58 L47,37 L38,37 Z", fill=WHITE))
    s.add(f'<text x="86" y="56" font-family="DejaVu Sans" font-weight="bold" font-style="italic" font-size="26" '
          f'letter-spacing="4" fill="{WHITE}">TAPFORGE</text>')
    s.add(path("M1000,8 L1000,40", stroke=EDGE))
    # Profile tab rail and the slot of the profile management arrow.
    s.add(rect(40, 145, 1020, 1, fill=CRIMSON))
    s.add(path(chamfer(1018, 100, 41, 33, 6, "tr bl"), fill=PANEL, stroke=EDGE))
    # Key tab column.
    s.add(path(chamfer(46, 160, 258, 360, 14, "tr bl"), fill="#0E0E11", fill_opacity=0.85, stroke=EDGE))
    s.add(rect(46, 173, 3, 330, fill=s.vgrad([(0, RED, 1), (1, MAROON, 0.2)])))
    # Editor frame.
    s.add(path(chamfer(344, 165, 717, 364, 16, "tr bl"), fill="#0D0D10", fill_opacity=0.9, stroke=EDGE))
    corner_marks(s, 340, 161, 725, 372, 14)
    # Command rail.
    s.add(path("M40,538 L1060,538", stroke=EDGE))
    for i in range(3):
        s.add(path(f"M{60 + 14 * i},575 L{68 + 14 * i},559 L{74 + 14 * i},559 L{66 + 14 * i},575 Z",
                   fill=RED if i == 0 else CRIMSON))
    s.add(path("M110,567 L520,567", stroke=EDGE, stroke_dasharray="2 4"))
    s.add(rect(0.5, 0.5, w - 1, h - 1, fill="none", stroke="#2A2A31"))
    return s


def black_mask(w, h):
    s = Svg(w, h)
    s.add(rect(0, 0, w, h, fill="#000000", fill_opacity=0.55))
    s.add(rect(0, 0, w, h, fill=s.rgrad([(0.55, "#000000", 0), (1, "#000000", 0.35)], r=0.75)))
    return s


def black_mask_recording(w, h):
    # Only the band above the editors (173 design units) is shown while recording.
    s = Svg(w, h)
    s.add(rect(0, 0, w, h, fill="#050506", fill_opacity=0.82))
    s.add(rect(0, 0, w, 173, fill=s.rgrad([(0, RED, 0.28), (1, RED, 0)], cx=0.5, cy=0.7, r=0.5)))
    for i, width in enumerate((440, 300, 170)):
        y = 112 + i * 10
        s.add(rect(550 - width, y, 2 * width, 1, fill=s.vgrad([(0, RED, 0), (0.5, RED, 0.7), (1, RED, 0)], x2=1, y2=0)))
    s.add(circle(550, 122, 22, fill="none", stroke=RED, stroke_width=2, stroke_opacity=0.6))
    s.add(circle(550, 122, 30, fill="none", stroke=RED, stroke_width=1, stroke_opacity=0.3))
    s.add(circle(550, 122, 13, fill=RED))
    s.add(rect(0, 171, w, 2, fill=RED))
    return s


def msgbox_bg(w, h):
    s = Svg(w, h)
    s.add(path(chamfer(0.5, 0.5, w - 1, h - 1, 18), fill=s.vgrad([(0, "#222229", 1), (1, "#131317", 1)]),
               stroke="#3C3C46"))
    texture(s, 2, 2, w - 4, h - 4, 0.025)
    s.add(path(f"M20,1.5 L{w * 0.55},1.5", stroke=RED, stroke_width=3))
    s.add(path(f"M{w * 0.55 + 6},1.5 L{w * 0.55 + 40},1.5", stroke=CRIMSON, stroke_width=3))
    s.add(rect(18, 42, 4, 40, fill=RED))
    s.add(path(f"M30,142 L{w - 30},142", stroke=EDGE))
    corner_marks(s, 6, 6, w - 12, h - 12, 8, CRIMSON, 1, "tl br")
    return s


def profile_tab(w, h, focus, hover):
    # Mid-steel plates carry both the white (applied) and the dark labels; the focused plate is silver.
    s = Svg(w, h)
    if focus:
        top, bottom = (SILVER_HI, "#FFFFFF") if hover else (SILVER, "#E8E8EC")
    else:
        top, bottom = (STEEL_HI, "#727279") if hover else (STEEL, "#66666E")
    body = chamfer(1, 1, w - 2, h - 8, 12, "tr")
    s.add(path(body, fill=s.vgrad([(0, bottom, 1), (1, top, 1)]), stroke=INK, stroke_opacity=0.6))
    s.add(path(f"M2,2.5 L{w - 14},2.5", stroke=WHITE, stroke_opacity=0.35 if focus else 0.18))
    if focus:
        s.add(rect(1, h - 9, w - 2, 3, fill=RED))
    elif hover:
        s.add(rect(1, h - 8, w - 2, 2, fill=RED, fill_opacity=0.85))
    if hover:
        s.add(path(body, fill="none", stroke=RED if not focus else CRIMSON, stroke_width=1, stroke_opacity=0.7))
    s.add(rect(6, h - 6, w - 12, 4, fill="#000000", fill_opacity=0.25, filter=s.blur(1.5)))
    return s


def check_mark(w, h, colour):
    s = Svg(w, h)
    s.add(path("M3,9 L8.5,14.5 L19,3.5", fill="none", stroke=colour, stroke_width=3.2,
               stroke_linecap="square", stroke_linejoin="miter"))
    return s


def key_tab(w, h, focus, hover):
    # Silver key plates for the maroon and crimson labels; the focused one is white with a red spine.
    s = Svg(w, h)
    if focus:
        top, bottom = ("#FFFFFF", SILVER_HI) if hover else ("#F4F4F6", "#DEDEE3")
    else:
        top, bottom = ("#D0D0D6", "#B9B9C0") if hover else ("#BDBDC4", "#A4A4AC")
    body = chamfer(1, 1, w - 2, h - 8, 14, "tr bl")
    s.add(path(body, fill=s.vgrad([(0, top, 1), (1, bottom, 1)]), stroke=INK, stroke_opacity=0.7))
    s.add(path(f"M16,2.5 L{w - 16},2.5", stroke=WHITE, stroke_opacity=0.6))
    spine = RED if focus else (CRIMSON if hover else "#7A7A82")
    s.add(path(f"M1,15 L1,{h - 8} L5,{h - 12} L5,15 Z", fill=spine))
    if focus:
        s.add(path(f"M{w - 60},{h - 8.5} L{w - 3},{h - 8.5}", stroke=RED, stroke_width=2))
    if hover:
        s.add(path(body, fill="none", stroke=RED, stroke_opacity=0.75))
    s.add(rect(8, h - 7, w - 16, 5, fill="#000000", fill_opacity=0.3, filter=s.blur(2)))
    return s


def chevron_down(w, h, colour, backdrop=None):
    s = Svg(w, h)
    if backdrop:
        s.add(rect(19, 0.5, 20, 15, rx=2, fill=backdrop, fill_opacity=0.22))
    s.add(path("M23,5 L29,10.5 L35,5", fill="none", stroke=colour, stroke_width=2.6, stroke_linejoin="miter"))
    return s


def command_button(w, h, state):
    # Body in the top 44 rows (the cross-fade height is 42), a soft shadow below.
    # Buttons stand 162 design units apart (180 wide), so the body keeps 10 units clear on each side.
    s = Svg(w, h)
    left, right = 10, w - 10
    body = chamfer(left, 1, right - left, 42, 10, "tr bl")
    if state == "disable":
        s.add(path(body, fill=s.vgrad([(0, "#2C2C33", 1), (1, "#222228", 1)]), stroke="#3A3A42"))
        return s
    fills = {"normal": (RED, CRIMSON), "hover": (RED_HOT, RED), "click": ("#6A0012", MAROON)}
    top, bottom = fills[state]
    s.add(rect(left + 5, 40, right - left - 10, 6, fill="#000000", fill_opacity=0.5, filter=s.blur(2.2)))
    s.add(path(body, fill=s.vgrad([(0, top, 1), (1, bottom, 1)]), stroke="#1A0004", stroke_opacity=0.8))
    if state == "click":
        s.add(path(f"M{left + 2},4 L{right - 12},4", stroke="#000000", stroke_opacity=0.45, stroke_width=2))
    else:
        s.add(path(f"M{left + 2},2.5 L{right - 11},2.5", stroke=WHITE, stroke_opacity=0.45 if state == "hover" else 0.3))
        s.add(path(f"M{left + 11},42.5 L{right - 1},42.5", stroke="#000000", stroke_opacity=0.3))
    if state == "hover":
        s.add(path(body, fill="none", stroke="#FF8A92", stroke_opacity=0.8))
    s.add(path(f"M{right - 22},6 L{right - 10},6", stroke=WHITE, stroke_opacity=0.5, stroke_width=2))
    return s


def window_button(w, h, state, glyph):
    s = Svg(w, h)
    plate = {"normal": None, "hover": CRIMSON, "click": MAROON}[state]
    if plate:
        s.add(path(chamfer(0.5, 0.5, w - 1, h - 1, 5, "tr bl"), fill=plate, stroke=RED if state == "hover" else "none"))
    colour = "#9C9CA5" if state == "normal" else WHITE
    if glyph == "mini":
        s.add(rect(7, 15, 11, 2.4, fill=colour))
    else:
        s.add(path("M7.5,7.5 L17.5,17.5 M17.5,7.5 L7.5,17.5", stroke=colour, stroke_width=2.4))
    return s


def small_icon(w, h, state, draw, on_light=False):
    """A 23 x 19 tool icon: grey glyph when idle, white on crimson when hovered, white on red when pressed.
    On a light (focused) row the idle and hover glyphs are maroon and crimson instead."""
    s = Svg(w, h)
    if on_light:
        colour = {"normal": MAROON, "hover": CRIMSON, "click": WHITE}[state]
        if state == "click":
            s.add(path(chamfer(0.5, 0.5, w - 1, h - 1, 4, "tr bl"), fill=RED))
        elif state == "hover":
            s.add(path(chamfer(0.5, 0.5, w - 1, h - 1, 4, "tr bl"), fill=CRIMSON, fill_opacity=0.15))
    else:
        colour = {"normal": "#B4B4BC", "hover": WHITE, "click": WHITE}[state]
        plate = {"normal": None, "hover": CRIMSON, "click": RED}[state]
        if plate:
            s.add(path(chamfer(0.5, 0.5, w - 1, h - 1, 4, "tr bl"), fill=plate))
    draw(s, colour)
    return s


def glyph_double_chevron_down(s, c):
    s.add(path("M6,4 L11.5,9 L17,4 M6,10 L11.5,15 L17,10", fill="none", stroke=c, stroke_width=2))


def glyph_chevron_up(s, c):
    s.add(path("M6,12.5 L11.5,6.5 L17,12.5", fill="none", stroke=c, stroke_width=2.4))


def glyph_plus(s, c):
    s.add(path("M11.5,3.5 L11.5,15.5 M5.5,9.5 L17.5,9.5", stroke=c, stroke_width=2.4))


def glyph_import(s, c):
    # Arrow down into a tray.
    s.add(path("M11.5,2.5 L11.5,11", stroke=c, stroke_width=2))
    s.add(path("M7.5,7.5 L11.5,11.5 L15.5,7.5", fill="none", stroke=c, stroke_width=2))
    s.add(path("M4.5,11 L4.5,16 L18.5,16 L18.5,11", fill="none", stroke=c, stroke_width=2))


def glyph_export(s, c):
    # Arrow up out of a tray.
    s.add(path("M11.5,12 L11.5,3", stroke=c, stroke_width=2))
    s.add(path("M7.5,7 L11.5,3 L15.5,7", fill="none", stroke=c, stroke_width=2))
    s.add(path("M4.5,11 L4.5,16 L18.5,16 L18.5,11", fill="none", stroke=c, stroke_width=2))


def glyph_trash(s, c, x=0, y=0, k=1.0):
    def p(d):
        return path(d, fill="none", stroke=c, stroke_width=1.8 * k, transform=f"translate({x},{y}) scale({k})")
    s.add(p("M6,5 L17,5 M9.5,5 L9.5,3 L13.5,3 L13.5,5"))
    s.add(p("M7.5,7 L8.3,16.5 L14.7,16.5 L15.5,7"))
    s.add(p("M10.5,8.5 L10.5,14.5 M12.5,8.5 L12.5,14.5"))


def glyph_folder(s, c):
    s.add(path("M3.5,5 L9,5 L10.5,7 L19.5,7 L19.5,16 L3.5,16 Z", fill="none", stroke=c, stroke_width=1.8))
    s.add(path("M3.5,9.5 L19.5,9.5", stroke=c, stroke_width=1.4))


def sub_menu(w, h):
    s = Svg(w, h)
    s.add(path(chamfer(0.5, 0.5, w - 1, h - 1, 10, "tr bl"), fill=s.vgrad([(0, "#1F1F25", 0.97), (1, "#121216", 0.97)]),
               stroke="#3E3E48"))
    s.add(rect(0.5, 8, 3, h - 16, fill=RED))
    for i in range(3):
        y = 15 + 27 * i
        s.add(path(f"M14,{y + 9} L19,{y + 13} L14,{y + 17}", fill="none", stroke=CRIMSON, stroke_width=1.6))
        if i < 2:
            s.add(path(f"M12,{y + 27.5} L{w - 12},{y + 27.5}", stroke=EDGE))
    return s


def progress_bar(w, h, tenths):
    # The bar takes the top half; the display writes its percentage text over the lower half (from 26 of
    # 45 down), so that band stays clear but for a thin progress line at the very bottom.
    s = Svg(w, h)
    s.add(path(chamfer(0.5, 0.5, w - 1, 21, 6, "tr bl"), fill="#0C0C0F", stroke="#3C3C46"))
    cells = 10
    gap = 3
    cell_w = (w - 12 - gap * (cells - 1)) / cells
    for i in range(cells):
        x = 6 + i * (cell_w + gap)
        lit = i < tenths
        fill = s.vgrad([(0, RED_HOT, 1), (1, CRIMSON, 1)]) if lit else "#202026"
        s.add(path(f"M{x + 3:.2f},5 L{x + cell_w:.2f},5 L{x + cell_w - 3:.2f},17 L{x:.2f},17 Z", fill=fill))
    if tenths:
        end = 6 + tenths * (cell_w + gap) - gap
        s.add(rect(6, 3, end - 6, 16, fill=RED, fill_opacity=0.25, filter=s.blur(3)))
    s.add(rect(6, h - 2, w - 12, 1, fill="#3C3C46"))
    s.add(rect(6, h - 2, (w - 12) * tenths / 10, 1, fill=RED))
    return s


def profile_management_bg(w, h):
    s = Svg(w, h)
    s.add(rect(0, 0, w, h, fill="#000000", fill_opacity=0.001))
    dark_panel(s, 0.5, 0.5, w - 1, h - 1, 18)
    s.add(rect(18, 20, 4, 24, fill=RED))
    s.add(path(f"M18,54.5 L{w - 18},54.5", stroke=EDGE))
    s.add(path(f"M18,{h - 22.5} L{w - 18},{h - 22.5}", stroke=EDGE))
    corner_marks(s, 6, 6, w - 12, h - 12, 10, CRIMSON, 1, "tl br")
    return s


def big_tab(w, h, focus, hover):
    s = Svg(w, h)
    if focus:
        top, bottom = ("#FFFFFF", SILVER_HI) if hover else (SILVER_HI, "#D2D2D8")
    else:
        top, bottom = (STEEL_HI, "#707078") if hover else (STEEL, "#62626A")
    body = chamfer(0.5, 0.5, w - 1, h - 3, 10, "tr bl")
    s.add(path(body, fill=s.vgrad([(0, top, 1), (1, bottom, 1)]), stroke=INK, stroke_opacity=0.6))
    s.add(path(f"M10,2 L{w - 12},2", stroke=WHITE, stroke_opacity=0.3))
    s.add(rect(0.5, 10, 4, h - 14, fill=RED if focus else (CRIMSON if hover else "#4E4E56")))
    if hover:
        s.add(path(body, fill="none", stroke=RED, stroke_opacity=0.7))
    return s


def move_line(w, h):
    s = Svg(w, h)
    s.add(rect(0, 0, w, h, fill=s.vgrad([(0, CRIMSON, 1), (0.2, RED, 1), (0.8, RED, 1), (1, CRIMSON, 1)], x2=1, y2=0)))
    return s


def scroll_track(w, h):
    s = Svg(w, h)
    s.add(rect(2.5, 0.5, 5, h - 1, rx=2.5, fill="#0B0B0E", stroke="#33333B"))
    s.add(rect(4.6, 4, 0.8, h - 8, fill=CRIMSON, fill_opacity=0.6))
    return s


def scroll_thumb(w, h, state):
    s = Svg(w, h)
    colour = {"normal": "#8A8A93", "hover": "#D6D6DC", "click": RED}[state]
    s.add(rect(0, 0, w, h, rx=1.5, fill=colour))
    return s


def text_box(w, h):
    # A light field for the maroon text styles, with a crimson underline.
    s = Svg(w, h)
    s.add(path(chamfer(0.5, 0.5, w - 1, h - 1, 6, "tr bl"), fill=s.vgrad([(0, "#E9E9ED", 1), (1, "#FAFAFB", 1)]),
               stroke="#4A4A52"))
    s.add(path(f"M2,1.8 L{w - 8},1.8", stroke="#000000", stroke_opacity=0.12, stroke_width=1.5))
    s.add(rect(6, h - 2.5, w - 12, 1.5, fill=CRIMSON))
    return s


def list_top(w, h, header=44, rows=0, row_top=44, row_h=25, scroll_x=None):
    s = Svg(w, h)
    s.add(path(chamfer(0.5, 0.5, w - 1, h, 14, "tr"), fill=s.vgrad([(0, "#1B1B21", 1), (1, "#111115", 1)]),
               stroke=EDGE))
    texture(s, 1, 1, w - 2, h - 1, 0.02)
    if header:
        s.add(path(chamfer(1, 1, w - 2, header - 3, 13, "tr"), fill=s.vgrad([(0, "#2A2A32", 1), (1, "#202027", 1)])))
        s.add(rect(1, header - 3, w - 2, 1.5, fill=CRIMSON))
        s.add(rect(14, 12, 3, header - 26, fill=RED))
    for i in range(rows):
        y = row_top + row_h * (i + 1) - 0.5
        s.add(path(f"M12,{y} L{w - 30},{y}", stroke="#FFFFFF", stroke_opacity=0.05))
    if scroll_x is not None:
        s.add(path(f"M{scroll_x - 6},{row_top + 4} L{scroll_x - 6},{h - 8}", stroke=EDGE))
    return s


def list_bottom(w, h):
    s = Svg(w, h)
    s.add(path(chamfer(0.5, 0, w - 1, h - 0.5, 14, "bl"), fill=s.vgrad([(0, "#141418", 1), (1, "#0E0E11", 1)]),
               stroke=EDGE))
    s.add(rect(1, 0, w - 2, 1.5, fill="#2E2E36"))
    return s


def event_icon(w, h, kind, selected):
    """Row icons of the macro list: a key cap or a mouse, with an arrow down (press) or up (release)."""
    s = Svg(w, h)
    colour = CRIMSON if selected else "#C9C9D0"
    arrow = RED if selected else WHITE
    device, direction = kind
    if device == "key":
        s.add(rect(1.5, 1.5, 12, 9, rx=1.5, fill="none", stroke=colour, stroke_width=1.4))
        s.add(rect(4, 4, 7, 3, fill=colour, fill_opacity=0.5 if direction == "down" else 0.0))
    else:
        s.add(rect(3.5, 0.8, 8, 11, rx=4, fill="none", stroke=colour, stroke_width=1.3))
        half = "M7.5,1 L7.5,6 L3.8,6 L3.8,4.5 Q4,1.2 7.5,1 Z" if device == "left" else "M7.5,1 L7.5,6 L11.2,6 L11.2,4.5 Q11,1.2 7.5,1 Z"
        s.add(path(half, fill=arrow))
    if direction == "down":
        s.add(path("M7.5,12 L7.5,17.5 M4.5,14.5 L7.5,17.5 L10.5,14.5", fill="none", stroke=arrow, stroke_width=1.5))
    else:
        s.add(path("M7.5,17.5 L7.5,12.5 M4.5,15.5 L7.5,12.5 L10.5,15.5", fill="none", stroke=arrow, stroke_width=1.5))
    return s


def row_button(w, h, state, glyph):
    # Drawn on the light selected bar: maroon idle, crimson hovered, white on red pressed.
    s = Svg(w, h)
    colour = {"normal": MAROON, "hover": CRIMSON, "click": WHITE}[state]
    if state == "click":
        s.add(rect(0, 1, w, h - 2, rx=2, fill=RED))
    elif state == "hover":
        s.add(rect(0, 1, w, h - 2, rx=2, fill=CRIMSON, fill_opacity=0.18))
    if glyph == "up":
        s.add(path("M7.5,3.5 L7.5,14.5 M3.5,7.5 L7.5,3.5 L11.5,7.5", fill="none", stroke=colour, stroke_width=1.8))
    elif glyph == "down":
        s.add(path("M7.5,3.5 L7.5,14.5 M3.5,10.5 L7.5,14.5 L11.5,10.5", fill="none", stroke=colour, stroke_width=1.8))
    else:
        s.add(path("M3.5,5 L11.5,13 M11.5,5 L3.5,13", stroke=colour, stroke_width=2))
    return s


def selected_bar(w, h):
    s = Svg(w, h)
    s.add(path(chamfer(0, 0, w, h, 6, "tr bl"), fill=s.vgrad([(0, "#F2F2F5", 1), (1, "#D8D8DE", 1)])))
    s.add(rect(0, 4, 3, h - 8, fill=RED))
    return s


def rec_button(w, h, state):
    s = Svg(w, h)
    fills = {"normal": (RED, CRIMSON), "hover": (RED_HOT, RED), "click": ("#6A0012", MAROON)}
    top, bottom = fills[state]
    body = chamfer(1, 1, w - 2, h - 6, 12, "tr bl")
    s.add(rect(6, h - 8, w - 12, 6, fill="#000000", fill_opacity=0.5, filter=s.blur(2.2)))
    s.add(path(body, fill=s.vgrad([(0, top, 1), (1, bottom, 1)]), stroke="#1A0004"))
    if state != "click":
        s.add(path(f"M3,2.5 L{w - 14},2.5", stroke=WHITE, stroke_opacity=0.35))
    if state == "hover":
        s.add(path(body, fill="none", stroke="#FF8A92", stroke_opacity=0.8))
    # The record dot in front of the caption box (the caption starts at x 24).
    s.add(circle(14, 21, 6.5, fill=WHITE, fill_opacity=0.95 if state != "click" else 0.7))
    s.add(circle(14, 21, 3.5, fill=RED if state != "click" else MAROON))
    return s


def delete_all_button(w, h, state):
    s = Svg(w, h)
    body = chamfer(1, 1, w - 2, 40, 10, "tr bl")
    if state == "disable":
        s.add(path(body, fill="#1E1E23", stroke="#303037"))
        glyph_trash(s, "#4A4A52", 6, 10, 1.0)
        return s
    fill = {"normal": s.vgrad([(0, "#2E2E36", 1), (1, "#222229", 1)]),
            "hover": s.vgrad([(0, RED, 1), (1, CRIMSON, 1)]),
            "click": s.vgrad([(0, "#5C0010", 1), (1, MAROON, 1)])}[state]
    s.add(rect(6, 38, w - 12, 6, fill="#000000", fill_opacity=0.45, filter=s.blur(2)))
    s.add(path(body, fill=fill, stroke=CRIMSON if state == "normal" else "#1A0004"))
    glyph_trash(s, WHITE if state != "normal" else "#D0D0D6", 6, 10, 1.0)
    return s


def switch(w, h, on, hover):
    s = Svg(w, h)
    track = chamfer(8.5, 7.5, 60, 19, 6, "tr bl")
    if on:
        s.add(path(track, fill=s.vgrad([(0, RED_HOT if hover else RED, 1), (1, CRIMSON, 1)]), stroke="#1A0004"))
        s.add(path(chamfer(44, 9.5, 22, 15, 4, "tr bl"), fill=WHITE))
        s.add(rect(16, 15.5, 10, 2, fill=WHITE, fill_opacity=0.9))
    else:
        s.add(path(track, fill="#1C1C21", stroke=RED if hover else "#4A4A54"))
        s.add(path(chamfer(11, 9.5, 22, 15, 4, "tr bl"), fill="#D0D0D6" if hover else "#8C8C95"))
        s.add(circle(55, 17, 4, fill="none", stroke="#6A6A73", stroke_width=1.6))
    return s


def tutor_arrow(w, h, d, head):
    s = Svg(w, h)
    s.add(path(d, fill="none", stroke=RED, stroke_width=2.5, stroke_dasharray="6 4", stroke_linecap="butt"))
    s.add(path(head, fill=RED))
    return s


def app_tile(w, h, focus):
    s = Svg(w, h)
    if focus:
        s.add(rect(1, 1, w - 2, h - 2, fill=RED, fill_opacity=0.16, stroke=RED, stroke_width=2))
        corner_marks(s, 3.5, 3.5, w - 7, h - 7, 9, WHITE, 1.5)
    else:
        s.add(rect(1, 1, w - 2, h - 2, fill=WHITE, fill_opacity=0.08, stroke=WHITE, stroke_opacity=0.7, stroke_width=1.5))
    return s


def default_icon(w, h):
    # A globe: the site has no icon of its own.
    s = Svg(w, h)
    s.add(circle(11, 11, 9, fill=s.rgrad([(0, RED, 1), (1, CRIMSON, 1)], cx=0.35, cy=0.3, r=0.8)))
    s.add(circle(11, 11, 9, fill="none", stroke=MAROON, stroke_width=1))
    s.add(path("M2,11 L20,11 M11,2 Q5,11 11,20 M11,2 Q17,11 11,20 M4,6.5 Q11,9 18,6.5 M4,15.5 Q11,13 18,15.5",
               fill="none", stroke=WHITE, stroke_width=1.1))
    return s


def web_tab(w, h, focus, hover):
    # Light site tiles for the small maroon caption style.
    s = Svg(w, h)
    if focus:
        top, bottom = ("#FFFFFF", SILVER_HI) if hover else ("#FAFAFB", "#E1E1E6")
    else:
        top, bottom = ("#D6D6DC", "#C3C3CA") if hover else ("#C4C4CB", "#AFAFB7")
    # Tiles stand 129 design units apart (170 wide): the card keeps to x 22..150, the rest stays clear.
    left, right = 22, 150
    body = chamfer(left + 0.5, 0.5, right - left - 1, h - 1, 12, "tr bl")
    s.add(path(body, fill=s.vgrad([(0, top, 1), (1, bottom, 1)]), stroke=RED if focus else ("#FF4A56" if hover else "#55555E"),
               stroke_width=2 if focus else 1))
    s.add(rect(39, 2, 24, 23, rx=3, fill="#000000", fill_opacity=0.07))
    s.add(rect(left + 6, 33, right - left - 12, 1, fill=MAROON, fill_opacity=0.25))
    if focus:
        s.add(path(f"M{left + 1},{h - 20} L{left + 1},{h - 12} L{left + 12},{h - 1} L{left + 20},{h - 1}",
                   fill="none", stroke=RED, stroke_width=3))
    return s


def delete_web(w, h, state):
    s = Svg(w, h)
    colour = {"normal": "#5A5A62", "hover": CRIMSON, "click": WHITE}[state]
    if state == "click":
        s.add(rect(0, 1, w, h - 2, rx=2, fill=RED))
    s.add(path("M2.5,4 L9.5,11 M9.5,4 L2.5,11", stroke=colour, stroke_width=2))
    return s


# -------------------------------------------------------------------------------------- the catalogue

def drawings():
    d = {}
    d["MAIN_BG"] = main_bg
    d["BLACK_MASK"] = black_mask
    d["BLACK_MASK_WHEN_RECORDING"] = black_mask_recording
    d["MSGBOX_BG"] = msgbox_bg
    for name, focus, hover in (("TAB_NORMAL", 0, 0), ("TAB_HOVER", 0, 1), ("TAB_FOCUS", 1, 0), ("TAB_FOCUS_HOVER", 1, 1)):
        d[name] = lambda w, h, f=focus, o=hover: profile_tab(w, h, f, o)
        d["M" + name] = lambda w, h, f=focus, o=hover: key_tab(w, h, f, o)
        d["BIG_" + name] = lambda w, h, f=focus, o=hover: big_tab(w, h, f, o)
        d["WEB_" + name] = lambda w, h, f=focus, o=hover: web_tab(w, h, f, o)
    d["HOOK_IN_NORMAL_TAB"] = lambda w, h: check_mark(w, h, WHITE)
    d["HOOK_IN_FOCUS_TAB"] = lambda w, h: check_mark(w, h, RED)
    d["ARROW_NORMAL_IN_NORMAL_TAB"] = lambda w, h: chevron_down(w, h, MAROON)
    d["ARROW_HOVER_IN_NORMAL_TAB"] = lambda w, h: chevron_down(w, h, CRIMSON, CRIMSON)
    d["ARROW_NORMAL_IN_FOCUS_TAB"] = lambda w, h: chevron_down(w, h, CRIMSON)
    d["ARROW_HOVER_IN_FOCUS_TAB"] = lambda w, h: chevron_down(w, h, RED, RED)
    d["ARROW_CLICK_IN_BOTH_TABS"] = lambda w, h: chevron_down(w, h, RED, MAROON)
    for state in ("normal", "hover", "click", "disable"):
        d["BTN_" + state.upper()] = lambda w, h, st=state: command_button(w, h, st)
        d["DELETE_ALL_BTN_" + state.upper()] = lambda w, h, st=state: delete_all_button(w, h, st)
    for state in ("normal", "hover", "click"):
        up = state.upper()
        d["MINI_" + up] = lambda w, h, st=state: window_button(w, h, st, "mini")
        d["CLOSE_" + up] = lambda w, h, st=state: window_button(w, h, st, "close")
        d["DOWN_ARROW_" + up] = lambda w, h, st=state: small_icon(w, h, st, glyph_double_chevron_down)
        d["UP_ARROW_" + up] = lambda w, h, st=state: small_icon(w, h, st, glyph_chevron_up)
        d["ADD_" + up] = lambda w, h, st=state: small_icon(w, h, st, glyph_plus)
        d["IMPORT_" + up] = lambda w, h, st=state: small_icon(w, h, st, glyph_import)
        d["BROWSE_" + up] = lambda w, h, st=state: small_icon(w, h, st, glyph_folder)
        d["SCROLL_" + up] = lambda w, h, st=state: scroll_thumb(w, h, st)
        d["REC_BTN_" + up] = lambda w, h, st=state: rec_button(w, h, st)
        d["DELETE_WEB_" + up] = lambda w, h, st=state: delete_web(w, h, st)
        for glyph, stem in (("up", "MOVE_UP_"), ("down", "MOVE_DOWN_"), ("delete", "DELETE_TAPFORGE_")):
            d[stem + up] = lambda w, h, st=state, g=glyph: row_button(w, h, st, g)
    # Icons on profile rows: the normal (steel) row takes light glyphs, the focused (silver) row dark ones.
    for stem, glyph in (("DELETE_PROFILE_", glyph_trash), ("EXPORT_", glyph_export)):
        d[stem + "NORMAL_IN_NORMAL_TAB"] = lambda w, h, g=glyph: small_icon(w, h, "normal", lambda s, c: g(s, "#E4E4E8"))
        d[stem + "HOVER_IN_NORMAL_TAB"] = lambda w, h, g=glyph: small_icon(w, h, "hover", g)
        d[stem + "NORMAL_IN_FOCUS_TAB"] = lambda w, h, g=glyph: small_icon(w, h, "normal", g, on_light=True)
        d[stem + "HOVER_IN_FOCUS_TAB"] = lambda w, h, g=glyph: small_icon(w, h, "hover", g, on_light=True)
        d[stem + "CLICK_IN_BOTH_TABS"] = lambda w, h, g=glyph: small_icon(w, h, "click", g, on_light=True)
    d["SUB_MENU"] = sub_menu
    for i in range(11):
        d["PB_%02d" % i] = lambda w, h, t=i: progress_bar(w, h, t)
    d["PROFILE_MANAGEMENT_BG"] = profile_management_bg
    d["MOVE_LINE"] = move_line
    for name in ("BAR_IN_PROFILE_MANAGEMENT", "BAR_IN_TAPFORGE", "BAR_IN_LAUNCH_APP"):
        d[name] = scroll_track
    for name in ("APP_TXTBOX", "FIX_TXTBOX", "WEB_TXTBOX"):
        d[name] = text_box
    d["TAPFORGE_LISTVIEW_BG_TOP"] = lambda w, h: list_top(w, h, header=44, rows=9, scroll_x=w - 21)
    d["TAPFORGE_LISTVIEW_BG_BOTTOM"] = list_bottom
    d["APP_LISTVIEW_BG_TOP"] = lambda w, h: list_top(w, h, header=0, rows=0, scroll_x=w - 21)
    d["APP_LISTVIEW_BG_BOTTOM"] = list_bottom
    d["WEB_LISTVIEW_BG"] = lambda w, h: list_top(w, h, header=0)
    events = {"KEY_PRESS": ("key", "down"), "KEY_RELEASE": ("key", "up"),
              "MOUSE_LEFT_DOWN": ("left", "down"), "MOUSE_LEFT_UP": ("left", "up"),
              "MOUSE_RIGHT_DOWN": ("right", "down"), "MOUSE_RIGHT_UP": ("right", "up")}
    for stem, kind in events.items():
        d[stem + "_NORMAL"] = lambda w, h, k=kind: event_icon(w, h, k, False)
        d[stem + "_SELECTED"] = lambda w, h, k=kind: event_icon(w, h, k, True)
    d["SELECTED_BAR"] = selected_bar
    for name, on, hover in (("ON_NORMAL", 1, 0), ("ON_HOVER", 1, 1), ("OFF_NORMAL", 0, 0), ("OFF_HOVER", 0, 1)):
        d[name] = lambda w, h, o=on, v=hover: switch(w, h, o, v)
    # Tutorial arrows: the first points down to the fixed-delay switch, the second curves down to REC.
    d["TUTOR_ARROW1"] = lambda w, h: tutor_arrow(w, h, "M30,3 Q8,50 20,124", "M11,121 L21,137 L28,119 Z")
    d["TUTOR_ARROW2"] = lambda w, h: tutor_arrow(w, h, "M4,6 Q50,12 50,68", "M41,64 L50,81 L59,64 Z")
    d["APP_TILE_FOCUS"] = lambda w, h: app_tile(w, h, True)
    d["APP_TILE_HOVER"] = lambda w, h: app_tile(w, h, False)
    d["DEFAULT_ICON"] = default_icon
    return d


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    table = read_table()
    catalogue = drawings()
    names = [name for name, _, _ in table]
    missing = sorted(set(names) - set(catalogue))
    extra = sorted(set(catalogue) - set(names))
    if len(table) != 131 or len(set(names)) != len(names) or missing or extra:
        sys.exit(f"make_skin: table and drawings disagree: {len(table)} rows, missing {missing}, extra {extra}")
    os.makedirs(out, exist_ok=True)
    for name, width, height in table:
        with open(os.path.join(out, name + ".svg"), "w", encoding="utf-8") as f:
            f.write(catalogue[name](width, height).text())
    # The size list the renderer reads: name, width and height in design pixels.
    with open(os.path.join(out, "sizes.txt"), "w", encoding="utf-8") as f:
        f.writelines(f"{name} {width} {height}\n" for name, width, height in table)


if __name__ == "__main__":
    main()
