#!/usr/bin/env python3
"""Draws the tools' icons and their shared logo as XPM arrays (apps/tools/*/*_pictures.h)."""
import math
import os
import subprocess

HERE = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "apps", "tools")
KEYS = ".#abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-*/"


def xpm(name, pixels):
    """pixels: rows of colour strings ('None' or '#RRGGBB')."""
    colours = []
    for row in pixels:
        for c in row:
            if c not in colours:
                colours.append(c)
    keys = {}
    for i, c in enumerate(colours):
        keys[c] = "  " if c == "None" else KEYS[i // len(KEYS)] + KEYS[i % len(KEYS)]
    h, w = len(pixels), len(pixels[0])
    lines = [f'"{w} {h} {len(colours)} 2"']
    lines += [f'"{keys[c]} c {c}"' for c in colours]
    lines += ['"' + "".join(keys[c] for c in row) + '"' for row in pixels]
    return f"inline const char* const {name}[] = {{\n    " + ",\n    ".join(lines) + "};\n"


def hexc(r, g, b):
    q = lambda v: min(255, int(v) // 16 * 16)
    return "#%02X%02X%02X" % (q(r), q(g), q(b))


def rounded_square(size, r, inside):
    out = []
    for y in range(size):
        row = []
        for x in range(size):
            cx = min(max(x, r), size - 1 - r)
            cy = min(max(y, r), size - 1 - r)
            if (x - cx) ** 2 + (y - cy) ** 2 > r * r:
                row.append("None")
            else:
                row.append(inside(x, y))
        out.append(row)
    return out


def galvorn_icon():
    def inside(x, y):
        shade = 60 + y * 2
        c = hexc(20, 40, shade + 40)
        # one stream entering from the left, three leaving to the right
        if 4 <= x <= 13 and 15 <= y <= 16:
            return "#FFFFFF"
        if x > 13:
            for target, col in ((7, "#FFC83C"), (16, "#5AE65A"), (25, "#64B4FF")):
                t = (x - 13) / 14.0
                yy = 15.5 + (target - 15.5) * min(1.0, t * 1.6)
                if abs(y - yy) <= 1.0 and x <= 28:
                    return col
        return c
    return rounded_square(32, 5, inside)


def pallick_icon():
    def inside(x, y):
        d = math.hypot(x - 15.5, y - 15.5)
        if d <= 2.5:
            return "#1E2850"
        if d <= 13.5:
            a = math.atan2(y - 15.5, x - 15.5)
            v = 180 + 60 * math.sin(3 * a)
            return hexc(v, v, min(255, v + 30))
        return "#1E2850"
    pic = rounded_square(32, 5, inside)
    # arrow in the lower right corner
    for y in range(20, 30):
        for x in range(20, 30):
            if abs((x - 20) - (y - 20)) <= 1 or (x >= 25 and y == 29) or (y >= 25 and x == 29):
                pic[y][x] = "#FFD23C"
    return pic


def dorrik_icon():
    """Packs of a program stream on the left become small packets on the right."""
    def inside(x, y):
        base = hexc(30, 30 + y * 2, 70 + y * 3)
        if 4 <= y <= 27:
            if 3 <= x <= 12 and (y - 4) % 8 < 6:
                return "#F0C040" if (y - 4) // 8 != 1 else "#F08040"
            if 19 <= x <= 28 and (y - 4) % 4 < 3:
                return "#60D0FF" if ((y - 4) // 4) % 2 == 0 else "#A0E8FF"
        if 14 <= x <= 17 and abs(y - 15.5) <= (x - 13) * 0.9 and abs(y - 15.5) <= 3:
            return "#FFFFFF"
        return base
    return rounded_square(32, 5, inside)


def brastow_icon():
    """An audio wave and a row of frames join into one stream."""
    def inside(x, y):
        base = hexc(40, 20 + y, 60 + y * 3)
        if x <= 14:
            wave = 9 + 3 * math.sin((x - 2) / 2.0)
            if abs(y - wave) <= 1.0:
                return "#5AE65A"
            if 19 <= y <= 26 and (x - 2) % 5 != 4 and x >= 2:
                return "#64B4FF"
        if 14 < x <= 20:
            t = (x - 14) / 6.0
            if abs(y - (9 + 6.5 * t)) <= 1.0 or abs(y - (22.5 - 7 * t)) <= 1.0:
                return "#FFFFFF"
        if x > 20 and 12 <= y <= 19 and x <= 29:
            return "#FFC83C" if (x - 21) % 3 != 2 else "#C08020"
        return base
    return rounded_square(32, 5, inside)


FONT = {
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
}


def logo(text, width, height, scale):
    ink = [[False] * width for _ in range(height)]
    x0 = 4
    y0 = (height - 7 * scale) // 2 - 2
    for ch in text:
        for gy, line in enumerate(FONT[ch]):
            for gx, bit in enumerate(line):
                if bit == "#":
                    for dy in range(scale):
                        for dx in range(scale):
                            ink[y0 + gy * scale + dy][x0 + gx * scale + dx] = True
        x0 += 6 * scale
    for x in range(4, x0 - scale):
        ink[height - 3][x] = True
    image, mask = [], []
    for y in range(height):
        irow, mrow = [], []
        for x in range(width):
            if ink[y][x]:
                t = x / width
                irow.append(hexc(30 + 200 * t, 90 + 60 * (1 - t), 220 - 120 * t))
                mrow.append("#000000")
            else:
                irow.append("#000000")
                mrow.append("#FFFFFF")
        image.append(irow)
        mask.append(mrow)
    return image, mask


def write(path, parts, source="scripts/draw_pictures.py"):
    with open(path, "w") as f:
        f.write(f"// Pictures drawn by {source}.\n#pragma once\n\n")
        for name, pixels in parts:
            f.write(xpm(name, pixels) + "\n")
    # In the tree's own layout.
    subprocess.run(["clang-format", "-i", path], check=True)


if __name__ == "__main__":
    image, mask = logo("TESBA", 96, 28, 3)
    write(os.path.join(HERE, "common", "tool_logo_pictures.h"),
          [("kToolLogoImage", image), ("kToolLogoMask", mask)])
    write(os.path.join(HERE, "galvorn", "galvorn_pictures.h"), [("kGalvornIcon", galvorn_icon())])
    write(os.path.join(HERE, "pallick", "pallick_pictures.h"), [("kPallickIcon", pallick_icon())])
    write(os.path.join(HERE, "dorrik", "dorrik_pictures.h"), [("kDorrikIcon", dorrik_icon())])
    write(os.path.join(HERE, "brastow", "brastow_pictures.h"), [("kBrastowIcon", brastow_icon())])
