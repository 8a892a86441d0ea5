#!/usr/bin/env python3
# Draws the pictures of the folder chooser and the retrieval window as small PNGs:
# 154: six 16 x 15 images on magenta (fixed, removable, CD-ROM and network drive, folder, open folder);
# 222: three 18 x 18 images on white (blank, green check, red cross).
import os, sys
sys.dont_write_bytecode = True  # no __pycache__ beside the images
from pngfile import png

MAGENTA, WHITE = (255, 0, 255), (255, 255, 255)

def drive(x, y, body, mark):
    if 2 <= x <= 13 and 5 <= y <= 11:
        if y in (5, 11) or x in (2, 13):
            return (60, 60, 60)
        if mark(x, y):
            return mark(x, y)
        return body
    return None

def folder(x, y, open_):
    if 1 <= x <= 6 and 2 <= y <= 3:
        return (200, 160, 40)
    if 1 <= x <= 14 and 4 <= y <= 12:
        if y in (4, 12) or x in (1, 14):
            return (150, 110, 20)
        if open_ and y < 7:
            return (255, 250, 210)
        return (240, 200, 70)
    return None

def folders(x, y):
    i, xi = divmod(x, 16)
    marks = [
        lambda a, b: (0, 180, 0) if a == 11 and b == 9 else None,
        lambda a, b: (40, 40, 40) if 4 <= a <= 8 and b == 8 else None,
        lambda a, b: (90, 140, 230) if (a - 8) ** 2 + (b - 8) ** 2 <= 4 else None,
        lambda a, b: (0, 120, 200) if b == 9 and a in (4, 6, 8, 10) else None,
    ]
    if i < 4:
        c = drive(xi, y, (200, 200, 200), marks[i])
        if i == 3 and c is None and 7 <= xi <= 8 and 12 <= y <= 14:
            c = (60, 60, 60)
    else:
        c = folder(xi, y, i == 5)
    return c or MAGENTA

def states(x, y):
    i, xi = divmod(x, 18)
    if i == 1 and any(abs(y - p[1]) <= 1 and xi == p[0] for p in
                      [(3 + k, 9 + k) for k in range(4)] + [(7 + k, 12 - k) for k in range(8)]):
        return (0, 160, 0)
    if i == 2 and 4 <= xi <= 13 and (abs(xi - y) <= 1 or abs(xi + y - 17) <= 1) and 4 <= y <= 13:
        return (210, 0, 0)
    return WHITE

here = os.path.dirname(os.path.abspath(__file__))
png(os.path.join(here, '154_folder_images.png'), 96, 15, folders, alpha=False)
png(os.path.join(here, '222_retrieve_states.png'), 54, 18, states, alpha=False)
