#!/usr/bin/env python3
# Draws bitmap 158, the node pages' two 16 x 16 drag images side by side: a dotted frame, and the same
# frame with "+1" at its lower right (a copy that counts on). White, the mask colour, is transparent.
import os, sys
sys.dont_write_bytecode = True  # no __pycache__ beside the images
from pngfile import png

# "+1" in a 3 x 5 pixel font, its top-left corner at (8, 9) of the cell.
PLUS_ONE = ["     #", " #  ##", "###  #", " #   #", "     #"]

def pix(x, y):
    cell, xi = divmod(x, 16)
    frame = (xi in (0, 11) and 0 <= y <= 11) or (y in (0, 11) and 0 <= xi <= 11)
    if frame and (xi + y) % 2 == 0:
        return (0, 0, 0, 255)
    if cell == 1 and 9 <= y < 14 and 9 <= xi < 15 and PLUS_ONE[y - 9][xi - 9] == '#':
        return (0, 0, 0, 255)
    return (255, 255, 255, 0)

png(os.path.join(os.path.dirname(os.path.abspath(__file__)), '158_drag_images.png'), 32, 16, pix)
