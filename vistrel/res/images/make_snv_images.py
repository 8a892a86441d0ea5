#!/usr/bin/env python3
# Draws the icons of the Snv audio setup's small buttons (12 x 12, transparent): 131 a red cross (clear a
# record folder, delete relays), 141 a green plus (add a relay).
import os, sys
sys.dont_write_bytecode = True  # no __pycache__ beside the images
from pngfile import png, seg_dist

def stroke(d, colour):
    # A line 2.2 pixels wide with a soft edge.
    if d <= 1.1:
        return colour + (255,)
    if d <= 1.7:
        return colour + (110,)
    return (0, 0, 0, 0)

def cross(x, y):
    px, py = x + 0.5, y + 0.5
    d = min(seg_dist(px, py, 2.5, 2.5, 9.5, 9.5), seg_dist(px, py, 9.5, 2.5, 2.5, 9.5))
    return stroke(d, (200, 30, 30))

def plus(x, y):
    px, py = x + 0.5, y + 0.5
    d = min(seg_dist(px, py, 6.0, 1.5, 6.0, 10.5), seg_dist(px, py, 1.5, 6.0, 10.5, 6.0))
    return stroke(d, (20, 140, 40))

here = os.path.dirname(os.path.abspath(__file__))
png(os.path.join(here, '131_snv_delete.png'), 12, 12, cross)
png(os.path.join(here, '141_snv_add.png'), 12, 12, plus)
