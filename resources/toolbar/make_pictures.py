#!/usr/bin/env python3
"""Writes the toolbar pictures and the application icon.

    python3 resources/toolbar/make_pictures.py

Every picture is drawn here from small ASCII masks, so a change to a picture is a reviewable
change to this file. The output is committed next to it: toolbar/<name>_up.xpm (raised) and
toolbar/<name>_down.xpm (pressed) for the six buttons, icons/tellurin.xpm and icons/tellurin.svg.
Only the standard library is used, and the output does not depend on the machine.
"""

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

# Toolbar glyphs. "." leaves the face showing; "o" is a lens, chequered cyan and white.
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


def xpm(name, pixels):
    """XPM text of the picture: the C array that Qt's XPM reader takes."""
    used = sorted({c for row in pixels for c in row})
    lines = ["/* XPM */", f"static const char *const {name}[] = {{"]
    lines.append(f'"{len(pixels[0])} {len(pixels)} {len(used)} 1",')
    for c in used:
        rgb = COLOURS[c]
        lines.append(f'"{c} c {"None" if rgb is None else "#%02X%02X%02X" % rgb}",')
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


if __name__ == "__main__":
    main()
