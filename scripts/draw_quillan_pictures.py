#!/usr/bin/env python3
"""Draws the encoder's pictures as XPM arrays (apps/encoder/quillan_pictures.h):
the buttons named after their captions (up, down and disabled faces), the jump
buttons, the slider's thumb and background, the picture-area backgrounds and
the two logos with their masks."""
import os
import subprocess

HERE = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "apps", "encoder")
KEYS = ".#abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-*/"

# 9 x 9 symbols, drawn two pixels a dot.
GLYPHS = {
    "TOSTART": ["#...#...#", "#..##..##", "#.###.###", "#########", "#########", "#########",
                "#.###.###", "#..##..##", "#...#...#"],
    "REVSTEP": ["#.....#..", "#....##..", "#...###..", "#..####..", "#.#####..", "#..####..",
                "#...###..", "#....##..", "#.....#.."],
    "STEP": ["..#.....#", "..##....#", "..###...#", "..####..#", "..#####.#", "..####..#",
             "..###...#", "..##....#", "..#.....#"],
    "PLAY": [".#.......", ".##......", ".###.....", ".####....", ".#####...", ".####....",
             ".###.....", ".##......", ".#......."],
    "TOEND": ["#...#...#", "##..##..#", "###.###.#", "#########", "#########", "#########",
              "###.###.#", "##..##..#", "#...#...#"],
    "PAUSE": [".##...##.", ".##...##.", ".##...##.", ".##...##.", ".##...##.", ".##...##.",
              ".##...##.", ".##...##.", ".##...##."],
    "MARKIN": ["..####...", "..##.....", "..##.....", "..##..#..", "..##..##.", "..##..#..",
               "..##.....", "..##.....", "..####..."],
    "MARKOUT": ["...####..", ".....##..", ".....##..", "..#..##..", ".##..##..", "..#..##..",
                ".....##..", ".....##..", "...####.."],
    "OPEN": [".........", "###......", "#..#####.", "#.......#", "#.#######", "##......#",
             "#.......#", "#########", "........."],
    "INFO": ["....#....", ".........", "...##....", "....#....", "....#....", "....#....",
             "....#....", "...###...", "........."],
    "MPEG": ["#.......#", "##.....##", "#.#...#.#", "#..#.#..#", "#...#...#", "#.......#",
             "#.......#", "#.......#", "#.......#"],
    "SAVE": ["#########", "#.#####.#", "#.#####.#", "#.......#", "#.......#", "#.#####.#",
             "#.#...#.#", "#.#...#.#", "#########"],
    "CANCEL": ["#.......#", ".#.....#.", "..#...#..", "...#.#...", "....#....", "...#.#...",
               "..#...#..", ".#.....#.", "#.......#"],
    "BACKJUMP": ["...#...#.", "..##..##.", ".###.###.", "#########", ".###.###.", "..##..##.",
                 "...#...#.", ".........", "........."],
    "FORWARDJUMP": [".#...#...", ".##..##..", ".###.###.", "#########", ".###.###.",
                    ".##..##..", ".#...#...", ".........", "........."],
}

FONT = {
    "Q": [".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
}


def hexc(r, g, b):
    q = lambda v: max(0, min(255, int(v) // 16 * 16))
    return "#%02X%02X%02X" % (q(r), q(g), q(b))


def xpm(name, pixels):
    colours = []
    for row in pixels:
        for c in row:
            if c not in colours:
                colours.append(c)
    keys = {c: KEYS[i // len(KEYS)] + KEYS[i % len(KEYS)] for i, c in enumerate(colours)}
    lines = [f'"{len(pixels[0])} {len(pixels)} {len(colours)} 2"']
    lines += [f'"{keys[c]} c {c}"' for c in colours]
    lines += ['"' + "".join(keys[c] for c in row) + '"' for row in pixels]
    return f"inline const char* const {name}[] = {{\n    " + ",\n    ".join(lines) + "};\n"


def button(glyph, state, width=24, height=20):
    """A face on the dark forms: state 'U' up, 'D' down, 'X' disabled."""
    ink = {"U": "#E8E8F0", "D": "#FFC040", "X": "#6C6C74"}[state]
    face = "#46464E" if state != "D" else "#2C2C34"
    light, dark = ("#8C8C96", "#1C1C22") if state != "D" else ("#1C1C22", "#8C8C96")
    pic = [[face] * width for _ in range(height)]
    for x in range(width):
        pic[0][x], pic[height - 1][x] = light, dark
    for y in range(height):
        pic[y][0], pic[y][width - 1] = light, dark
    shift = 1 if state == "D" else 0
    x0, y0 = (width - 18) // 2 + shift, (height - 18) // 2 + shift
    for gy, line in enumerate(GLYPHS[glyph]):
        for gx, bit in enumerate(line):
            if bit == "#":
                for dy in range(2):
                    for dx in range(2):
                        pic[y0 + gy * 2 + dy][x0 + gx * 2 + dx] = ink
    return pic


def thumb():
    w, h = 11, 21
    pic = [["#C8C8D4"] * w for _ in range(h)]
    for y in range(h):
        pic[y][0], pic[y][w - 1] = "#F0F0F8", "#505058"
    for x in range(w):
        pic[0][x], pic[h - 1][x] = "#F0F0F8", "#505058"
    for y in range(4, h - 4):
        pic[y][w // 2] = "#303070"
    return pic


def gradient(w, h, top, bottom):
    return [[hexc(*(t + (b - t) * y / (h - 1) for t, b in zip(top, bottom))) for _ in range(w)]
            for y in range(h)]


def no_source(w=64, h=48):
    pic = gradient(w, h, (30, 30, 40), (14, 14, 20))
    for i in range(min(w, h) // 2):
        # two diagonals of a crossed-out screen
        x, y = w // 2 - h // 4 + i, h // 4 + i
        if 0 <= x < w and 0 <= y < h:
            pic[y][x] = "#505060"
        x = w // 2 + h // 4 - i
        if 0 <= x < w and 0 <= y < h:
            pic[y][x] = "#505060"
    return pic


def logo(text, width, height, scale, colours):
    ink = [[False] * width for _ in range(height)]
    x0, y0 = 4, (height - 7 * scale) // 2
    for ch in text:
        for gy, line in enumerate(FONT[ch]):
            for gx, bit in enumerate(line):
                if bit == "#":
                    for dy in range(scale):
                        for dx in range(scale):
                            ink[y0 + gy * scale + dy][x0 + gx * scale + dx] = True
        x0 += 6 * scale
    image, mask = [], []
    for y in range(height):
        image.append([hexc(*colours(x / width)) if ink[y][x] else "#000000" for x in range(width)])
        mask.append(["#000000" if ink[y][x] else "#FFFFFF" for x in range(width)])
    return image, mask


def write(path, parts):
    with open(path, "w") as f:
        f.write("// Pictures drawn by scripts/draw_quillan_pictures.py.\n#pragma once\n\n")
        for name, pixels in parts:
            f.write(xpm(name, pixels) + "\n")
    subprocess.run(["clang-format", "-i", path], check=True)


if __name__ == "__main__":
    parts = []
    for caption in ["OPEN", "INFO", "MPEG", "PLAY", "PAUSE", "TOSTART", "TOEND", "REVSTEP", "STEP",
                    "MARKOUT", "MARKIN", "SAVE", "CANCEL"]:
        name = "k" + caption.capitalize()
        parts += [(name + s, button(caption, s)) for s in "UDX"]
    for glyph, name in (("BACKJUMP", "kJumpBackward"), ("FORWARDJUMP", "kJumpForward")):
        parts += [(name + s, button(glyph, s, 20, 20)) for s in "UDX"]
    parts.append(("kSliderThumb", thumb()))
    parts.append(("kSliderBackground", gradient(32, 32, (58, 58, 66), (40, 40, 48))))
    parts.append(("kSourceBackground", gradient(16, 16, (12, 12, 16), (12, 12, 16))))
    parts.append(("kNoSourceBackground", no_source()))
    image, mask = logo("TESBA", 96, 28, 3, lambda t: (30 + 200 * t, 90 + 60 * (1 - t), 220 - 120 * t))
    parts += [("kLogoImage", image), ("kLogoMask", mask)]
    image, mask = logo("Q", 40, 28, 3, lambda t: (240, 180 + 60 * t, 60))
    parts += [("kLogo2Image", image), ("kLogo2Mask", mask)]
    write(os.path.join(HERE, "quillan_pictures.h"), parts)
