#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the toolbar pictures and the application icon.

    python3 resources/toolbar/make_pictures.py

Every picture is drawn here from small ASCII masks, so a change to a picture is a reviewable
change to this file. The output is committed next to it: toolbar/<name>_up.xpm (raised) and
toolbar/<name>_down.xpm (pressed) for the six buttons, icons/tellurin.xpm and icons/tellurin.svg.
Only the standard library is used, and the output does not depend on the machine.
"""

import math
from pathlib import Path

HERE = Path(__file__).resolve().parent
ICONS = HERE.parent / "icons"

# Colours by mask letter. XPM pictures use the same letters as their pixel characters.
COLOURS = {
    " ": None,  # transparent (icon only)
    "K": (0, 0, 0),  # black
    "W": (255, 255, 255),  # white
    "G": (128, 128, 128),  # grey
    "S": (192, 192, 192),  # silver
    "R": (128, 0, 0),  # dark red
    "B": (0, 0, 128),  # dark blue
    "C": (0, 255, 255),  # cyan
    # icon only
    "D": (64, 64, 64),  # dark grey
    "L": (224, 232, 244),  # pale blue-grey, the chart's grid
    "g": (0, 128, 0),  # dark green
    "E": (0, 192, 64),  # green
    "Y": (255, 204, 0),  # gold
    "O": (176, 112, 0),  # dark gold
    "H": (255, 240, 160),  # pale gold
    "N": (112, 64, 0),  # brown
}

WIDTH, HEIGHT = 24, 22  # toolbar pictures

# Toolbar glyphs. "#" is the glyph's ink, "." leaves the face showing, "o" is a lens (chequered
# cyan and white).
CROSS = [
    "##........##",
    "###......###",
    ".###....###.",
    "..###..###..",
    "...######...",
    "....####....",
    "....####....",
    "...######...",
    "..###..###..",
    ".###....###.",
    "###......###",
    "##........##",
]

SPECTACLES = [
    "..#####....#####..",
    ".#ooooo#..#ooooo#.",
    "#ooooooo##ooooooo#",
    "#ooooooo..ooooooo#",
    "#ooooooo..ooooooo#",
    "#ooooooo..ooooooo#",
    ".#ooooo#..#ooooo#.",
    "..#####....#####..",
]

EXIT = [
    "###.....#..#.",
    "#.........###",
    "##..#.#.#..#.",
    "#....#..#..#.",
    "###.#.#.#..##",
    ".............",
    ".............",
    "........#....",
    "........##...",
    "........###..",
    "############.",
    "#############",
    "############.",
    "........###..",
    "........##...",
    "........#....",
]

UP = [
    ".......#.......",
    "......###......",
    ".....#####.....",
    "....#######....",
    "...#########...",
    "..###########..",
    ".#############.",
    "###############",
]

QUESTION = [
    "..####..",
    ".######.",
    "##....##",
    "##....##",
    ".....##.",
    "....##..",
    "...##...",
    "...##...",
    "........",
    "...##...",
    "...##...",
]


def outlined(mask, rim="K"):
    """The mask one pixel larger all round, with every empty pixel that touches ink set to rim."""
    h, w = len(mask) + 2, len(mask[0]) + 2
    grown = ["." * w] + ["." + row + "." for row in mask] + ["." * w]
    out = []
    for y in range(h):
        row = ""
        for x in range(w):
            near = any(
                0 <= y + dy < h and 0 <= x + dx < w and grown[y + dy][x + dx] not in ".K"
                for dy in (-1, 0, 1)
                for dx in (-1, 0, 1)
            )
            row += rim if grown[y][x] == "." and near else grown[y][x]
        out.append(row)
    return out


def recoloured(mask, ink):
    return [row.replace("#", ink) for row in mask]


# name, glyph (mask letters), face of the raised picture
BUTTONS = [
    ("clear", recoloured(CROSS, "R"), "G"),
    ("detail", recoloured(SPECTACLES, "K"), "S"),
    ("close", recoloured(EXIT, "R"), "S"),
    ("up", recoloured(UP, "B"), "S"),
    ("down", recoloured(UP[::-1], "B"), "S"),
    ("help", outlined(recoloured(QUESTION, "C")), "S"),
]


def button(glyph, face, pressed, chequered):
    """One 24 x 22 picture: black frame, bevel, face and the glyph centred on the face."""
    px = [[face] * WIDTH for _ in range(HEIGHT)]
    for y in range(HEIGHT):
        for x in range(WIDTH):
            if x in (0, WIDTH - 1) or y in (0, HEIGHT - 1):
                px[y][x] = "K"
            elif pressed:
                if x == 1 or y == 1:
                    px[y][x] = "G"
                elif chequered:
                    px[y][x] = "W" if (x + y) % 2 else "G"
            elif x == WIDTH - 2 or y == HEIGHT - 2:
                px[y][x] = "G"
            elif x == 1 or y == 1:
                px[y][x] = "W"
    # The raised face spans columns 2..21 and rows 2..19; pressing moves the glyph by one.
    h, w = len(glyph), len(glyph[0])
    left = 2 + (WIDTH - 4 - w) // 2 + pressed
    top = 2 + (HEIGHT - 4 - h) // 2 + pressed
    for gy, row in enumerate(glyph):
        for gx, c in enumerate(row):
            if c == "o":
                c = "C" if (gx + gy) % 2 == 0 else "W"
            if c != ".":
                px[top + gy][left + gx] = c
    return ["".join(row) for row in px]


# Application icon, 32 x 32: a rising share-price line on a chart card and a gold "%" coin.
ICON = [
    "                                ",
    " DDDDDDDDDDDDDDDDDDDDDDDD       ",
    " DWWWWWLWWWWWLWWWWWLWWWWDG      ",
    " DWWWWWLWWWWWLWWWWWLWWWWDG      ",
    " DWWWWWLWWWWWLWWWWWEEEEEDG      ",
    " DWWWWWLWWWWWLWWWWWLggggDG      ",
    " DLLLLLLLLLLLLLLLLLLLgggDG      ",
    " DWWWWWLWWWWWLWWWWWLWWggDG      ",
    " DWWWWWLWWWWWLWWWWWLWEWgDG      ",
    " DWWWWWLWWWWWLWWWWWLEgWWDG      ",
    " DWWWWWLWWWWWLWWWWWEgWWWDG      ",
    " DLLLLLLLLLLLLLLLLEgLLLLDG      ",
    " DWWWWWLWWWWWLWEWEgLWWWWDG      ",
    " DWWWWWLWWWWWLEgEgWLWWWWDG      ",
    " DWWWWWLWWWWWEgWgWWLWWWWDG      ",
    " DWWWWWLWWWWEgWWWWWLWWWWDG      ",
    " DLLLLLELLLEgLLLLLLLLOOOOO      ",
    " DWWWWEgEWEgWLWWWWWOOHYYYYOO    ",
    " DWWWEgLgEgWWLWWWWOHHYYYYYYYO   ",
    " DWWEgWLWgWWWLWWWOHYYYYYYYYYYO  ",
    " DWEgWWLWWWWWLWWWOHYNNYYYYNYYO  ",
    " DEgLLLLLLLLLLLLOHYYNNYYYNYYYYO ",
    " DgWWWWLWWWWWLWWOYYYYYYYNYYYYYO ",
    " DWWWWWLWWWWWLWWOYYYYYYNYYYYYYO ",
    " DDDDDDDDDDDDDDDOYYYYYNYYYYYYYO ",
    "  GGGGGGGGGGGGGGOYYYYNYYYNNYYOO ",
    "                 OYYNYYYYNNYOO  ",
    "                 OYYYYYYYYYOOO  ",
    "                  OYYYYYYOOOO   ",
    "                   OOYYYYOOO    ",
    "                     OOOOO      ",
    "                                ",
]


def hexcolour(c):
    return "#%02X%02X%02X" % COLOURS[c]


# Corners of the icon's trend line: (column, top row of its two-pixel stroke).
TREND = [(2, 21), (7, 16), (9, 18), (15, 12), (16, 13), (21, 8)]


def trend(depth):
    """SVG points of the trend line, depth pixels below the top of its stroke."""
    return " ".join(f"{x + 0.5:g},{y + depth:g}" for x, y in TREND)


def coin_arc(start, end, cx=23.5, cy=23.5, r=6):
    """SVG path of the coin's inner ring from angle start to end (degrees, clockwise)."""
    a, b = math.radians(start), math.radians(end)
    p = [(cx + r * math.cos(t), cy + r * math.sin(t)) for t in (a, b)]
    return f"M{p[0][0]:.2f} {p[0][1]:.2f}A{r} {r} 0 0 1 {p[1][0]:.2f} {p[1][1]:.2f}"


# The same picture as ICON, drawn on the same 32-unit grid: pixel (x, y) covers x..x+1, y..y+1.
# Kept to plain shapes so that Qt's SVG renderer shows it as every browser does.
ICON_SVG = f"""<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="32" height="32" viewBox="0 0 32 32">
  <title>Tellurin</title>
  <rect x="2" y="2" width="24" height="24" fill="{hexcolour("G")}"/>
  <rect x="1.5" y="1.5" width="23" height="23" fill="{hexcolour("W")}"
        stroke="{hexcolour("D")}" stroke-width="1"/>
  <path d="M2 6.5H24M2 11.5H24M2 16.5H24M2 21.5H24M7.5 2V24M13.5 2V24M19.5 2V24"
        stroke="{hexcolour("L")}" stroke-width="1" fill="none"/>
  <polyline points="{trend(1.0)} 22.5,8" fill="none"
            stroke="{hexcolour("g")}" stroke-width="1.6" stroke-linejoin="round"/>
  <polyline points="{trend(0.6)}" fill="none"
            stroke="{hexcolour("E")}" stroke-width="0.7" stroke-linejoin="round"/>
  <polygon points="19,4 24,4 24,9" fill="{hexcolour("g")}" stroke="none"/>
  <rect x="19" y="4" width="5" height="1" fill="{hexcolour("E")}" stroke="none"/>
  <circle cx="23.5" cy="23.5" r="7" fill="{hexcolour("Y")}"
          stroke="{hexcolour("O")}" stroke-width="1"/>
  <path d="{coin_arc(10, 80)}" fill="none" stroke="{hexcolour("O")}" stroke-width="1"/>
  <path d="{coin_arc(-170, -100)}" fill="none" stroke="{hexcolour("H")}" stroke-width="1"/>
  <g fill="{hexcolour("N")}" stroke="none">
    <circle cx="21" cy="21" r="1.2"/>
    <circle cx="26" cy="26" r="1.2"/>
  </g>
  <path d="M26.5 20.5L20.5 26.5" stroke="{hexcolour("N")}" stroke-width="1.2"/>
</svg>
"""


def xpm(name, pixels):
    """XPM text of the picture: the C array that Qt's XPM reader takes."""
    used = sorted({c for row in pixels for c in row})
    lines = ["/* XPM */", f"static const char *const {name}[] = {{"]
    lines.append(f'"{len(pixels[0])} {len(pixels)} {len(used)} 1",')
    for c in used:
        lines.append(f'"{c} c {"None" if COLOURS[c] is None else hexcolour(c)}",')
    lines += [f'"{row}",' for row in pixels]
    lines[-1] = lines[-1].rstrip(",")
    lines.append("};")
    return "\n".join(lines) + "\n"


def write(path, text):
    path.write_text(text, encoding="ascii", newline="\n")
    print(path)


def main():
    for name, glyph, face in BUTTONS:
        for state, pressed in (("up", False), ("down", True)):
            pixels = button(glyph, face, pressed, chequered=pressed and name == "clear")
            assert len(pixels) == HEIGHT and all(len(r) == WIDTH for r in pixels)
            assert len({c for r in pixels for c in r}) <= 16
            write(HERE / f"{name}_{state}.xpm", xpm(f"{name}_{state}", pixels))
    assert len(ICON) == 32 and all(len(r) == 32 for r in ICON)
    assert len({c for r in ICON for c in r}) <= 16
    ICONS.mkdir(exist_ok=True)
    write(ICONS / "tellurin.xpm", xpm("tellurin", ICON))
    write(ICONS / "tellurin.svg", ICON_SVG)


if __name__ == "__main__":
    main()
