#!/usr/bin/env python3
# Draws the simulation windows' pictures, all one 21 x 11 bar so that a window keeps its layout whatever
# the state: the communication states 242 (green), 240 (red), 243 (yellow), 246 (magenta), the outputs
# 242 (on), 244 (off) and 241 (not there); and the configure icons 247 (local service) and 249 (remote).
# The simulator's green, yellow and grey are its own: the main window's round LEDs 151 to 153 are smaller.
import os, sys
sys.dont_write_bytecode = True  # no __pycache__ beside the images
from pngfile import png

def block(rgb):
    def pix(x, y):
        if 1 <= x <= 19 and 1 <= y <= 9 and not ((x in (1, 19)) and (y in (1, 9))):
            edge = x in (1, 19) or y in (1, 9)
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
png(os.path.join(here, '242_sim_green.png'), 21, 11, block((0, 200, 0)))
png(os.path.join(here, '243_sim_yellow.png'), 21, 11, block((240, 210, 0)))
png(os.path.join(here, '244_sim_grey.png'), 21, 11, block((170, 170, 170)))
png(os.path.join(here, '240_sim_red.png'), 21, 11, block((230, 0, 0)))
png(os.path.join(here, '246_sim_magenta.png'), 21, 11, block((255, 0, 255)))
png(os.path.join(here, '241_sim_off.png'), 21, 11, block((90, 90, 90)))
png(os.path.join(here, '247_sim_cfig_local.png'), 24, 24, gear((40, 90, 200)))
png(os.path.join(here, '249_sim_cfig_remote.png'), 24, 24, gear((150, 150, 150)))
