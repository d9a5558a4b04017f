#!/usr/bin/python3
# What fonttools reads from a font, for the font reader's tests to compare:
#   glyph_points.py FONT FACE CODE...
# prints, for each character code, "char CODE GLYPH ADVANCE CONTOURS" (or
# "char CODE none") and then one line per contour of "x y on" triples, the
# components of composite glyphs placed.
import sys

from fontTools.ttLib import TTFont

font = TTFont(sys.argv[1], fontNumber=int(sys.argv[2]), lazy=True)
cmap = font.getBestCmap()
glyf = font["glyf"]
hmtx = font["hmtx"]
for arg in sys.argv[3:]:
    code = int(arg)
    name = cmap.get(code)
    if name is None:
        print("char", code, "none")
        continue
    coords, ends, flags = glyf[name].getCoordinates(glyf)
    print("char", code, font.getGlyphID(name), hmtx[name][0], len(ends))
    start = 0
    for end in ends:
        print(" ".join("%d %d %d" % (coords[i][0], coords[i][1], flags[i] & 1)
                       for i in range(start, end + 1)))
        start = end + 1
