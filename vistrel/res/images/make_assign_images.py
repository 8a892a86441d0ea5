#!/usr/bin/env python3
# Draws the tab images of the point dialogs: strip 184, two 12 x 12 cells on white (the mask colour):
# image 0 empty, image 1 a green tick.
import os, sys
sys.dont_write_bytecode = True  # no __pycache__ beside the images
from pngfile import png, seg_dist

def ticks(x, y):
    if x < 12:
        return (0, 0, 0, 0)
    px, py = x - 12 + 0.5, y + 0.5
    d = min(seg_dist(px, py, 2.0, 6.5, 4.8, 9.3), seg_dist(px, py, 4.8, 9.3, 10.0, 2.5))
    if d <= 1.1:
        return (0, 160, 0, 255)
    if d <= 1.6:
        return (0, 160, 0, 110)
    return (0, 0, 0, 0)

here = os.path.dirname(os.path.abspath(__file__))
png(os.path.join(here, '184_tab_ticks.png'), 24, 12, ticks)
