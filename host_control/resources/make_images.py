#!/usr/bin/env python3
"""Draws the control's bitmaps (takeoff cursors, image-list glyphs, logos) as
16-colour BMP files. Run it in this folder; the files are kept in the tree.

Cursors: for each cursor a mask (index 15 white = transparent, 0 black =
opaque) and a colour image, at 32, 48 and 64 pixels, the colour image in a
black and a blue ("_B") variant. The shapes are drawn on a 32-pixel grid and
scaled by whole pixels, so every size keeps its hot spot at the centre."""
import struct

# The 16 colours of the standard VGA palette.
PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
           (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
           (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BLACK, DKRED, DKGREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER, GREY, RED, GREEN, YELLOW, BLUE, MAGENTA, CYAN, WHITE = range(16)


def write_bmp(name, pixels):
    h = len(pixels)
    w = len(pixels[0])
    row_bytes = ((w + 1) // 2 + 3) // 4 * 4
    body = bytearray()
    for row in reversed(pixels):
        b = bytearray(row_bytes)
        for x, p in enumerate(row):
            b[x // 2] |= (p << 4) if x % 2 == 0 else p
        body += b
    palette = b''.join(struct.pack('<BBBB', bl, g, r, 0) for (r, g, bl) in PALETTE)
    offset = 14 + 40 + len(palette)
    header = struct.pack('<2sIHHI', b'BM', offset + len(body), 0, 0, offset)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 4, 0, len(body), 2835, 2835, 16, 0)
    with open(name, 'wb') as f:
        f.write(header + info + palette + body)


def grid(n, v):
    return [[v] * n for _ in range(n)]


def line(g, x0, y0, x1, y1, v):
    dx, dy = abs(x1 - x0), abs(y1 - y0)
    n = max(dx, dy)
    for i in range(n + 1):
        x = x0 + (x1 - x0) * i // n if n else x0
        y = y0 + (y1 - y0) * i // n if n else y0
        if 0 <= x < len(g) and 0 <= y < len(g):
            g[y][x] = v


def rect(g, x0, y0, x1, y1, v, fill=False):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            if fill or x in (x0, x1) or y in (y0, y1):
                g[y][x] = v


def circle(g, cx, cy, r, v, fill=False):
    for y in range(len(g)):
        for x in range(len(g)):
            d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
            if (fill and d <= r + 0.4) or (not fill and abs(d - r) < 0.6):
                g[y][x] = v


def cross(g, gap=3):
    line(g, 15, 0, 15, 15 - gap, 1)
    line(g, 15, 15 + gap, 15, 31, 1)
    line(g, 0, 15, 15 - gap, 15, 1)
    line(g, 15 + gap, 15, 31, 15, 1)


def magnifier(g, sign):
    circle(g, 13, 13, 7, 1)
    line(g, 18, 18, 26, 26, 1)
    line(g, 19, 18, 27, 26, 1)
    line(g, 18, 19, 26, 27, 1)
    if sign in '+-':
        line(g, 10, 13, 16, 13, 1)
    if sign == '+':
        line(g, 13, 10, 13, 16, 1)
    if sign == 's':
        for i in range(10, 17, 2):
            g[10][i] = g[16][i] = g[i][10] = g[i][16] = 1


def shape(name):
    g = grid(32, 0)
    if name == 'QMRCURSOR1':
        cross(g)
    elif name == 'QMRCURSOR2':
        cross(g, 5)
        circle(g, 15, 15, 3, 1)
    elif name == 'QMRCURSOR3':
        cross(g, 5)
        rect(g, 12, 12, 18, 18, 1)
    elif name == 'QMRCURSOR_SEL':
        cross(g, 6)
        for i in range(5):
            line(g, 15 - i, 11 + i, 15 + i, 11 + i, 1)
            line(g, 15 - i, 19 - i, 15 + i, 19 - i, 1)
    elif name == 'QMRCURSOR_ZOOMIN':
        magnifier(g, '+')
    elif name == 'QMRCURSOR_ZOOMOUT':
        magnifier(g, '-')
    elif name == 'QMRCURSOR_HAND':
        rect(g, 9, 14, 22, 26, 1, fill=True)
        for x in (9, 13, 17, 21):
            rect(g, x, 6 + abs(x - 15) // 2, x + 2, 14, 1, fill=True)
        rect(g, 5, 16, 8, 19, 1, fill=True)
    elif name == 'QMRCURSOR_ZOOM_SEL':
        magnifier(g, 's')
    elif name == 'QMRCURSOR_EDIT':
        cross(g, 4)
        line(g, 19, 11, 27, 3, 1)
        line(g, 20, 12, 28, 4, 1)
        line(g, 18, 12, 18, 12, 1)
    return g


def halo(g):
    """The shape grown by one pixel: drawn white around the ink so the cursor
    shows on dark and light drawings alike."""
    n = len(g)
    out = [row[:] for row in g]
    for y in range(n):
        for x in range(n):
            if g[y][x]:
                continue
            for dy in (-1, 0, 1):
                for dx in (-1, 0, 1):
                    if 0 <= y + dy < n and 0 <= x + dx < n and g[y + dy][x + dx] == 1:
                        out[y][x] = 2
    return out


def scale(g, k):
    n = len(g)
    size = int(n * k)
    return [[g[min(n - 1, int(y / k))][min(n - 1, int(x / k))] for x in range(size)] for y in range(size)]


CURSORS = ['QMRCURSOR1', 'QMRCURSOR2', 'QMRCURSOR3', 'QMRCURSOR_SEL', 'QMRCURSOR_ZOOMIN', 'QMRCURSOR_ZOOMOUT',
           'QMRCURSOR_HAND', 'QMRCURSOR_ZOOM_SEL', 'QMRCURSOR_EDIT']

for name in CURSORS:
    base = halo(shape(name))
    for suffix, k in (('', 1), ('_48', 1.5), ('_64', 2)):
        g = scale(base, k)
        write_bmp(f'cursors/{name}_MASK{suffix}.bmp', [[BLACK if p else WHITE for p in row] for row in g])
        for colour_suffix, ink in (('', BLACK), ('_B', BLUE)):
            write_bmp(f'cursors/{name}_XOR{suffix}{colour_suffix}.bmp',
                      [[ink if p == 1 else (WHITE if p == 2 else BLACK) for p in row] for row in g])


def glyph(n):
    """Image-list glyph n: 16 x 16 on magenta (the transparent colour)."""
    g = grid(16, MAGENTA)
    colours = [BLUE, RED, DKGREEN, NAVY, PURPLE, TEAL, OLIVE, DKRED, BLACK, GREY]
    c = colours[n % len(colours)]
    kind = n // 2
    if kind == 0:      # count
        circle(g, 7, 7, 4, c, fill=True)
    elif kind == 1:    # length
        line(g, 1, 14, 14, 1, c)
        line(g, 2, 14, 14, 2, c)
    elif kind == 2:    # area
        rect(g, 2, 2, 13, 13, c, fill=True)
        rect(g, 2, 2, 13, 13, BLACK)
    elif kind == 3:    # continuous length
        line(g, 1, 12, 5, 4, c)
        line(g, 5, 4, 9, 11, c)
        line(g, 9, 11, 14, 3, c)
    elif kind == 4:    # drawing
        rect(g, 2, 1, 12, 14, WHITE, fill=True)
        rect(g, 2, 1, 12, 14, c)
        for y in (4, 7, 10):
            line(g, 4, y, 10, y, GREY)
    elif kind == 5:    # scale
        rect(g, 1, 5, 14, 10, YELLOW, fill=True)
        rect(g, 1, 5, 14, 10, c)
        for x in range(3, 14, 3):
            line(g, x, 5, x, 7, c)
    elif kind == 6:    # print
        rect(g, 1, 6, 14, 12, SILVER, fill=True)
        rect(g, 4, 2, 11, 6, WHITE, fill=True)
        rect(g, 1, 6, 14, 12, c)
    elif kind == 7:    # setup
        circle(g, 7, 7, 5, c, fill=True)
        circle(g, 7, 7, 2, MAGENTA, fill=True)
    elif kind == 8:    # help
        circle(g, 7, 7, 6, c, fill=True)
        rect(g, 6, 10, 8, 11, WHITE, fill=True)
        rect(g, 6, 3, 8, 8, WHITE, fill=True)
    else:              # about
        circle(g, 7, 7, 6, c)
        rect(g, 7, 3, 7, 4, c)
        rect(g, 7, 6, 7, 11, c)
    if n % 2:          # the second of each pair carries a mark
        rect(g, 11, 11, 14, 14, GREEN, fill=True)
    return g


for n in range(20):
    write_bmp(f'images/BITMAP_{n}.bmp', glyph(n))


def logo(size, letters_colour):
    g = grid(size, WHITE)
    k = size / 64
    circle(g, size // 2, size // 2, int(30 * k), NAVY, fill=True)
    circle(g, size // 2, size // 2, int(24 * k), letters_colour, fill=True)
    rect(g, int(22 * k), int(18 * k), int(42 * k), int(46 * k), WHITE, fill=True)
    rect(g, int(26 * k), int(22 * k), int(38 * k), int(42 * k), letters_colour, fill=True)
    line(g, int(34 * k), int(38 * k), int(46 * k), int(50 * k), WHITE)
    return g


write_bmp('images/APPLOGO.bmp', logo(64, BLUE))
write_bmp('images/MAKERLOGO.bmp', logo(48, TEAL))
