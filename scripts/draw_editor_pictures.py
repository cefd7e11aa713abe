#!/usr/bin/env python3
"""Draws the editor's pictures as XPM arrays (apps/editor/kavlo_pictures.h): the
VCR and titling buttons (up, down and disabled faces), the slider's thumb and background,
the picture-area placeholders and the About banner (the logo is the tools')."""
import os

from draw_pictures import hexc, write

HERE = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "apps", "editor")

# 9 x 9 symbols of the buttons.
GLYPHS = {
    "start": ["#...#...#", "#..##..##", "#.###.###", "#########", "#########", "#########",
              "#.###.###", "#..##..##", "#...#...#"],
    "back": ["#.....#..", "#....##..", "#...###..", "#..####..", "#.#####..", "#..####..",
             "#...###..", "#....##..", "#.....#.."],
    "forward": ["..#.....#", "..##....#", "..###...#", "..####..#", "..#####.#", "..####..#",
                "..###...#", "..##....#", "..#.....#"],
    "play": [".#.......", ".##......", ".###.....", ".####....", ".#####...", ".####....",
             ".###.....", ".##......", ".#......."],
    "end": ["#...#...#", "##..##..#", "###.###.#", "#########", "#########", "#########",
            "###.###.#", "##..##..#", "#...#...#"],
    "pause": [".##...##.", ".##...##.", ".##...##.", ".##...##.", ".##...##.", ".##...##.",
              ".##...##.", ".##...##.", ".##...##."],
    "markin": ["..####...", "..##.....", "..##.....", "..##..#..", "..##..##.", "..##..#..",
               "..##.....", "..##.....", "..####..."],
    "markout": ["...####..", ".....##..", ".....##..", "..#..##..", ".##..##..", "..#..##..",
                ".....##..", ".....##..", "...####.."],
    "open": [".........", "###......", "#..#####.", "#.......#", "#.#######", "##......#",
             "#.......#", "#########", "........."],
    "save": ["#########", "#.#####.#", "#.#####.#", "#.......#", "#.......#", "#.#####.#",
             "#.#...#.#", "#.#...#.#", "#########"],
    "properties": ["....#....", ".........", "...##....", "....#....", "....#....", "....#....",
                   "....#....", "...###...", "........."],
    "create": ["#########", "#.#.#.#.#", "#########", "#.......#", "#.......#", "#.......#",
               "#########", "#.#.#.#.#", "#########"],
    "close": ["#.......#", ".#.....#.", "..#...#..", "...#.#...", "....#....", "...#.#...",
              "..#...#..", ".#.....#.", "#.......#"],
    "paste": ["..#####..", "###...###", "#.......#", "#.#####.#", "#.......#", "#.#####.#",
              "#.......#", "#.#####.#", "#########"],
    "undo": ["..#......", ".##......", "#########", ".##.....#", "..#.....#", "........#",
             "........#", "...######", "........."],
    "copy": ["#####....", "#...#....", "#.#######", "#.#.....#", "###.....#", "..#.....#",
             "..#.....#", "..#.....#", "..#######"],
    "effects": ["#########", "#########", "...###...", "...###...", "...###...", "...###...",
                "...###...", "...###...", "...###..."],
    "ok": [".........", "........#", ".......##", "#.....##.", "##...##..", ".##.##...",
           "..###....", "...#.....", "........."],
    "cancel": ["##.....##", ".##...##.", "..##.##..", "...###...", "...###...", "..##.##..",
               ".##...##.", "##.....##", "........."],
    "font": ["....#....", "...###...", "...#.#...", "..##.##..", "..#...#..", ".#######.",
             ".#.....#.", "##.....##", "........."],
    "jumpback": ["...#...#.", "..##..##.", ".###.###.", "#########", ".###.###.", "..##..##.",
                 "...#...#.", ".........", "........."],
    "jumpforward": [".#...#...", ".##..##..", ".###.###.", "#########", ".###.###.", ".##..##..",
                    ".#...#...", ".........", "........."],
}

FACE = "#B4B4BC"
LIGHT = "#F0F0F0"
DARK = "#505058"


def button(glyph, state, width=24, height=20, ink=None):
    """state: 'up', 'down' or 'disabled'."""
    ink = ink or {"up": "#202060", "down": "#F0A000", "disabled": "#8C8C94"}[state]
    face = FACE if state != "down" else "#9C9CA8"
    top, bottom = (LIGHT, DARK) if state != "down" else (DARK, LIGHT)
    pic = [[face] * width for _ in range(height)]
    for x in range(width):
        pic[0][x], pic[height - 1][x] = top, bottom
    for y in range(height):
        pic[y][0], pic[y][width - 1] = top, bottom
    pattern = GLYPHS[glyph]
    shift = 1 if state == "down" else 0
    x0 = (width - 18) // 2 + shift
    y0 = (height - 18) // 2 + shift
    for gy, line in enumerate(pattern):
        for gx, bit in enumerate(line):
            if bit == "#":
                for dy in range(2):
                    for dx in range(2):
                        pic[y0 + gy * 2 + dy][x0 + gx * 2 + dx] = ink
    return pic


# Button faces: (name, glyph, up id, down id, disabled id), ids of the views.
BUTTONS = [
    ("Start", "start", 201, 200, 218),
    ("StepBack", "back", 192, 213, 214),
    ("StepForward", "forward", 196, 195, 222),
    ("Play", "play", 167, 166, 211),
    ("End", "end", 199, 198, 217),
    ("Pause", "pause", 168, 169, 208),
    ("MarkIn", "markin", 178, 177, 187),
    ("MarkOut", "markout", 180, 179, 188),
    ("Open", "open", 184, 183, 191),
    ("Save", "save", 194, 193, 215),
    ("Properties", "properties", 176, 175, 186),
    ("Create", "create", 209, 210, 185),
    ("Close", "close", 174, 173, 219),
    ("Paste", "paste", 207, 204, 197),
    ("Undo", "undo", 203, 202, 181),
    ("Copy", "copy", 205, 220, 182),
    ("Effects", "effects", 235, 236, 234),
    ("JumpBack", "jumpback", 161, 189, 190),
    ("JumpForward", "jumpforward", 163, 162, 212),
    ("TitleOk", "ok", 252, 253, 254),
    ("TitleCancel", "cancel", 255, 256, 257),
    ("TitleFont", "font", 258, 259, 260),
]


def slider_thumb():
    w, h = 11, 21
    pic = [["#D8D8E0"] * w for _ in range(h)]
    for y in range(h):
        pic[y][0], pic[y][w - 1] = LIGHT, DARK
    for x in range(w):
        pic[0][x], pic[h - 1][x] = LIGHT, DARK
    for y in range(3, h - 3):
        pic[y][w // 2] = "#303070"
    return pic


def slider_background():
    w, h = 64, 32
    return [[hexc(40 + y * 2, 40 + y * 2, 56 + y * 2) for _ in range(w)] for y in range(h)]


def placeholder(kind, w=80, h=60):
    """0 a picture frame, 1 nothing to show, 2 no picture decoded, 3 before the first frame."""
    pic = []
    for y in range(h):
        row = []
        for x in range(w):
            edge = x < 3 or y < 3 or x >= w - 3 or y >= h - 3
            if edge:
                row.append("#46464E")
                continue
            if kind == 0:
                row.append("#000000")
            elif kind == 1:
                row.append(hexc(24 + y // 4, 24 + y // 4, 32 + y // 3))
            elif kind == 2:
                # grey diagonal stripes: a stream without a decoded picture
                row.append("#50505A" if (x + y) // 4 % 2 == 0 else "#3C3C44")
            else:
                # a film strip start: dark with a bright start bar
                row.append("#D0D0D8" if 10 <= x <= 13 else "#202028")
        pic.append(row)
    if kind in (1, 3):
        # a frame outline in the middle
        for x in range(w // 2 - 15, w // 2 + 15):
            pic[h // 2 - 10][x] = pic[h // 2 + 10][x] = "#8080A0"
        for y in range(h // 2 - 10, h // 2 + 11):
            pic[y][w // 2 - 15] = pic[y][w // 2 + 14] = "#8080A0"
    return pic


def banner(width=160, height=12):
    return [[hexc(60 + 160 * x / width, 60, 160 - 80 * x / width) for x in range(width)]
            for _ in range(height)]


if __name__ == "__main__":
    parts = []
    for name, glyph, up, down, off in BUTTONS:
        parts.append((f"k{name}Up", button(glyph, "up")))
        parts.append((f"k{name}Down", button(glyph, "down")))
        parts.append((f"k{name}Disabled", button(glyph, "disabled")))
    parts.append(("kSliderThumb", slider_thumb()))
    parts.append(("kSliderBackground", slider_background()))
    for i, name in enumerate(["kPictureFrame", "kNothingToShow", "kNoPicture", "kBeforeFirst"]):
        parts.append((name, placeholder(i)))
    parts.append(("kLogoBanner", banner()))
    write(os.path.join(HERE, "kavlo_pictures.h"), parts, "scripts/draw_editor_pictures.py")
