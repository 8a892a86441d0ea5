#!/usr/bin/env python3
# Draws the simulation windows' pictures: the communication states 240 (red), 246 (magenta) and 241
# (an output that is off), 21 x 11 each, and the configure icons 247 (local service) and 249 (remote).
import os, sys
sys.dont_write_bytecode = True  # no __pycache__ beside the images
from pngfile import png

def block(rgb):
    def pix(x, y):
        if 4 <= x <= 16 and 1 <= y <= 9 and not ((x in (4, 16)) and (y in (1, 9))):
            edge = x in (4, 16) or y in (1, 9)
            return tuple(int(v * 0.7) for v in rgb) + (255,) if edge else rgb + (255,)
        return (0, 0, 0, 0)
    return pix

def gear(rgb):
    def pix(x, y):
        dx, dy = x - 11.5, y - 11.5
        d2 = dx * dx + dy * dy
        if d2 < 9 or d2 > 100:
            return (0, 0, 0, 0)
        if d2 > 64 and (abs(dx) > 3 and abs(dy) > 3):
            return (0, 0, 0, 0)
        return rgb + (255,)
    return pix

here = os.path.dirname(os.path.abspath(__file__))
png(os.path.join(here, '240_sim_red.png'), 21, 11, block((230, 0, 0)))
png(os.path.join(here, '246_sim_magenta.png'), 21, 11, block((255, 0, 255)))
png(os.path.join(here, '241_sim_off.png'), 21, 11, block((90, 90, 90)))
png(os.path.join(here, '247_sim_cfig_local.png'), 24, 24, gear((40, 90, 200)))
png(os.path.join(here, '249_sim_cfig_remote.png'), 24, 24, gear((150, 150, 150)))
