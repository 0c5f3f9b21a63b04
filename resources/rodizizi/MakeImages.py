#!/usr/bin/env python3
"""Draws the editor's small bitmaps as PNG files beside this script.

Each picture has fuchsia (#FF00FF) where it is transparent, as the editor expects.
Run it again after changing a drawing and commit the PNG files it writes."""

import os
import struct
import zlib

FUCHSIA = (255, 0, 255)


class Picture:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = [[FUCHSIA] * width for _ in range(height)]

    def dot(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def rows(self, x, y, lines, palette):
        """Paints a pattern: one string per row, '.' leaves the pixel alone."""
        for dy, line in enumerate(lines):
            for dx, ch in enumerate(line):
                if ch != '.':
                    self.dot(x + dx, y + dy, palette[ch])

    def save(self, name, folder=None):
        raw = b''.join(b'\0' + bytes(c for p in row for c in p) for row in self.pixels)

        def chunk(kind, data):
            body = kind + data
            return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)

        png = (b'\x89PNG\r\n\x1a\n'
               + chunk(b'IHDR', struct.pack('>IIBBBBB', self.width, self.height, 8, 2, 0, 0, 0))
               + chunk(b'IDAT', zlib.compress(raw, 9))
               + chunk(b'IEND', b''))
        folder = folder or os.path.dirname(os.path.abspath(__file__))
        with open(os.path.join(folder, name + '.png'), 'wb') as f:
            f.write(png)


def active_line():
    p = Picture(16, 16)
    p.rows(4, 3, [
        "d.........",
        "dd........",
        "dad.......",
        "daad......",
        "daaad.....",
        "daaaad....",
        "daaaaad...",
        "daaaad....",
        "daaad.....",
        "daad......",
        "dad.......",
        "dd........",
        "d.........",
    ], {'d': (0, 70, 140), 'a': (60, 140, 220)})
    return p


def mouse_move_scroll():
    p = Picture(22, 22)
    ring = (90, 90, 90)
    fill = (245, 245, 245)
    for y in range(22):
        for x in range(22):
            d = ((x - 10.5) ** 2 + (y - 10.5) ** 2) ** 0.5
            if d <= 10.5:
                p.dot(x, y, ring if d > 9.3 else fill)
    arrow = {'a': (40, 40, 40)}
    p.rows(8, 3, ["..a...", ".aaa..", "aaaaa."], arrow)
    p.rows(8, 16, ["aaaaa.", ".aaa..", "..a..."], arrow)
    p.rows(3, 8, ["..a", ".aa", "aaa", ".aa", "..a"], arrow)
    p.rows(16, 8, ["a..", "aa.", "aaa", "aa.", "a.."], arrow)
    p.rows(10, 10, ["aa", "aa"], arrow)
    return p


def mouse_move_scroll_cursor(direction):
    """The pointer while wheel-click scrolling moves the text: a dot with an arrow
    pointing the way of direction 0 (up) to 7 (up-left), clockwise."""
    p = Picture(32, 32)
    dark, light = (20, 20, 20), (250, 250, 250)
    for y in range(32):
        for x in range(32):
            d = ((x - 15.5) ** 2 + (y - 15.5) ** 2) ** 0.5
            if d <= 3.2:
                p.dot(x, y, dark if d > 1.8 else light)
    dx, dy = [(0, -1), (1, -1), (1, 0), (1, 1), (0, 1), (-1, 1), (-1, 0), (-1, -1)][direction]
    length = (dx * dx + dy * dy) ** 0.5
    ux, uy = dx / length, dy / length
    px, py = -uy, ux
    for step in range(60):
        t = 6 + step * 0.15
        for w in range(-12, 13):
            half = (15 - t) * 0.55 if t <= 15 else -1
            off = w * 0.25
            if abs(off) > half:
                continue
            x, y = 15.5 + ux * t + px * off, 15.5 + uy * t + py * off
            edge = abs(off) > half - 1.0 or t > 14.0 or t < 7.0
            p.dot(int(round(x)), int(round(y)), dark if edge else light)
    return p


def sync_edit():
    p = Picture(16, 16)
    p.rows(1, 1, [
        "bbbbbbb.......",
        "bwwwwwb.......",
        "bwkkkwb.......",
        "bwwwwwb.......",
        "bbbbbbb.......",
        "...g..........",
        "...g..........",
        "...gggggg.....",
        "........g.....",
        ".......bbbbbbb",
        ".......bwwwwwb",
        ".......bwkkkwb",
        ".......bwwwwwb",
        ".......bbbbbbb",
    ], {'b': (40, 90, 160), 'w': (255, 255, 255), 'k': (0, 0, 0), 'g': (0, 140, 0)})
    return p


DIGITS = {
    '0': ["111", "101", "101", "101", "111"], '1': ["010", "110", "010", "010", "111"],
    '2': ["111", "001", "111", "100", "111"], '3': ["111", "001", "011", "001", "111"],
    '4': ["101", "101", "111", "001", "001"], '5': ["111", "100", "111", "001", "111"],
    '6': ["111", "100", "111", "101", "111"], '7': ["111", "001", "010", "010", "010"],
    '8': ["111", "101", "111", "101", "111"], '9': ["111", "101", "111", "001", "111"],
}


def bookmark(p, x, body, edge):
    """A bookmark ribbon with a notch at its foot, 10 wide and 13 high."""
    for y in range(13):
        for dx in range(10):
            notch = y >= 10 and 3 + (12 - y) < dx < 6 - (12 - y) + 1
            if not notch:
                border = dx in (0, 9) or y == 0 or (y >= 10 and dx in (3 + (12 - y), 6 - (12 - y)))
                p.dot(x + 2 + dx, y, edge if border else body)


def bookmark_images():
    p = Picture(196, 14)
    blue, dark_blue, white = (70, 130, 220), (20, 60, 140), (255, 255, 255)
    for n in range(9):
        bookmark(p, n * 14, blue, dark_blue)
        p.rows(n * 14 + 6, 3, [r.replace('0', '.') for r in DIGITS[str(n + 1)]], {'1': white})
    colours = [((70, 130, 220), (20, 60, 140)), ((60, 170, 60), (20, 100, 20)), ((220, 60, 60), (140, 20, 20)),
               ((240, 200, 40), (150, 120, 0)), ((160, 80, 200), (90, 30, 130))]
    for i, (body, edge) in enumerate(colours):
        bookmark(p, (9 + i) * 14, body, edge)
    return p


if __name__ == '__main__':
    active_line().save('RODIZIZIACTIVELINE')
    mouse_move_scroll().save('RODIZIZIMOUSEMOVESCROLL')
    for direction in range(8):
        mouse_move_scroll_cursor(direction).save('RODIZIZIMOUSEMOVESCROLL%d' % direction)
    sync_edit().save('RODIZIZISYNCEDIT')
    bookmark_images().save('RODIZIZIBOOKMARKIMAGES')
