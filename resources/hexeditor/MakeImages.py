#!/usr/bin/env python3
"""Draws the hex editor's bookmark images as a PNG file beside this script.

Nine ribbons of 14 x 14 pixels side by side, marked 1 to 9 after the keys that set
them; fuchsia (#FF00FF), the colour of the top-left pixel, is transparent. Run it
again after changing a drawing and commit the PNG file it writes."""

import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location('rodizizi_images', os.path.join(HERE, '..', 'rodizizi', 'MakeImages.py'))
images = importlib.util.module_from_spec(spec)
spec.loader.exec_module(images)

def bookmark_images():
    p = images.Picture(126, 14)
    body, edge, white = (40, 150, 80), (10, 90, 40), (255, 255, 255)
    for n in range(9):
        images.bookmark(p, n * 14, body, edge)
        p.rows(n * 14 + 6, 3, [r.replace('0', '.') for r in images.DIGITS[str(n + 1)]], {'1': white})
    return p


if __name__ == '__main__':
    bookmark_images().save('HEXEDITORBOOKMARKIMAGES', HERE)
