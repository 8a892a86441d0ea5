# Writes the small PNGs the make_*_images.py scripts draw: pix(x, y) gives each pixel as an RGBA tuple,
# or an RGB one with alpha=False. One IDAT, no filter, zlib level 9, so a redraw gives the same bytes.
import struct, zlib

def png(path, w, h, pix, alpha=True):
    raw = b''.join(b'\0' + b''.join(bytes(pix(x, y)) for x in range(w)) for y in range(h))
    def chunk(t, d):
        return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    colour = 6 if alpha else 2
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, colour, 0, 0, 0))
    data += chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(data)

# The distance of point (px, py) from the segment a-b, for drawing strokes.
def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return ((px - ax - t * dx) ** 2 + (py - ay - t * dy) ** 2) ** 0.5
