#!/usr/bin/python3
"""Prints an SVG path of a text set in a TTF font, for drawing words into art/
without the renderer needing the font.  Authoring aid only (python3-fonttools).

usage: glyphs.py FONT.ttf SIZE X BASELINE TEXT
"""
import re
import sys

from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont


def main():
    font_path, size, x, baseline, text = sys.argv[1:6]
    size, x, baseline = float(size), float(x), float(baseline)
    font = TTFont(font_path)
    scale = size / font["head"].unitsPerEm
    glyphs = font.getGlyphSet()
    cmap = font.getBestCmap()
    hmtx = font["hmtx"]
    pen = SVGPathPen(glyphs)
    for ch in text:
        name = cmap[ord(ch)]
        # Font units grow upwards, SVG downwards.
        glyphs[name].draw(TransformPen(pen, (scale, 0, 0, -scale, x, baseline)))
        x += hmtx[name][0] * scale
    # Two decimals are finer than any pixel the renderer makes.
    print(re.sub(r"-?\d+\.\d+", lambda m: "%g" % round(float(m.group(0)), 2), pen.getCommands()))
    print("end x %.1f" % x, file=sys.stderr)


if __name__ == "__main__":
    main()
