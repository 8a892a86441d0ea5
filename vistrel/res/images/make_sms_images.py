#!/usr/bin/env python3
# Draws the SMS page's icons: 170 the flip between the client pairs (8 x 8, two arrows), 182 the eye
# beside the HTTP password (12 x 12).
import os, sys
sys.dont_write_bytecode = True  # no __pycache__ beside the images
from pngfile import png

def flip(x, y):
    # Two small right-pointing triangles.
    for x0 in (0, 4):
        dx = x - x0
        if 0 <= dx < 4 and abs(y - 3.5) <= 3.5 - dx:
            return (30, 60, 140, 255)
    return (0, 0, 0, 0)

def eye(x, y):
    cx, cy = 5.5, 5.5
    dx, dy = (x - cx) / 5.5, (y - cy) / 3.2
    r = dx * dx + dy * dy
    if (x - cx) ** 2 + (y - cy) ** 2 <= 2.2:
        return (20, 20, 20, 255)
    if 0.75 <= r <= 1.05:
        return (40, 40, 40, 255)
    if r < 0.75:
        return (255, 255, 255, 255)
    return (0, 0, 0, 0)

here = os.path.dirname(os.path.abspath(__file__))
png(os.path.join(here, '170_sms_flip.png'), 8, 8, flip)
png(os.path.join(here, '182_sms_eye.png'), 12, 12, eye)
