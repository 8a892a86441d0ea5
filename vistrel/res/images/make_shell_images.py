#!/usr/bin/env python3
# Draws the main window's pictures as small PNGs: the three LEDs (151 green, 152 grey, 153 yellow),
# the node-list strip 142 (five 21 x 11 images on white: blank, magenta, red, grey, green) and icon 128.
import math, os, sys
sys.dont_write_bytecode = True  # no __pycache__ beside the images
from pngfile import png

def led(rgb):
    def pix(x, y):
        cx = cy = 6.0
        d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
        if d > 6.0:
            return (0, 0, 0, 0)
        if d > 5.0:
            return (70, 70, 70, 255)
        # a little light in the upper left
        k = max(0.0, 1.0 - math.hypot(x + 0.5 - 4.5, y + 0.5 - 4.5) / 4.0) * 0.6
        return tuple(int(c + (255 - c) * k) for c in rgb) + (255,)
    return pix

def strip():
    colours = [None, (255, 0, 255), (230, 0, 0), (150, 150, 150), (0, 190, 0)]
    def pix(x, y):
        i, xi = divmod(x, 21)
        c = colours[i]
        if c is None:
            return (255, 255, 255, 255)
        # a rounded block in the middle of the cell; white around it is the mask colour
        if 4 <= xi <= 16 and 1 <= y <= 9 and not ((xi in (4, 16)) and (y in (1, 9))):
            edge = xi in (4, 16) or y in (1, 9)
            return tuple(int(v * 0.7) for v in c) + (255,) if edge else c + (255,)
        return (255, 255, 255, 255)
    return pix

def icon(x, y):
    if 2 <= x <= 29 and 2 <= y <= 29:
        if x in (2, 29) or y in (2, 29):
            return (20, 40, 90, 255)
        d = math.hypot(x - 15.5, y - 15.5)
        if d < 9:
            return (0, 170, 60, 255) if d < 6 else (240, 240, 240, 255)
        return (40, 80, 160, 255)
    return (0, 0, 0, 0)

here = os.path.dirname(os.path.abspath(__file__))
png(os.path.join(here, '151_led_green.png'), 12, 12, led((0, 200, 0)))
png(os.path.join(here, '152_led_grey.png'), 12, 12, led((150, 150, 150)))
png(os.path.join(here, '153_led_yellow.png'), 12, 12, led((240, 210, 0)))
png(os.path.join(here, '142_node_images.png'), 105, 11, strip())
png(os.path.join(here, '128_vistrel.png'), 32, 32, icon)
