"""Filled contours of a function on a grid with the colour bar of the
bands, and the contour lines of the same levels drawn over them.

Writes filled_contours.pdf, filled_contours.svg and filled_contours.ps into
the current folder.
"""
import math
import os

import talvek

NAME = os.path.splitext(os.path.basename(__file__))[0]
FORMATS = (("PDF", "pdf"), ("SVG", "svg"), ("PS", "ps"))

# z(x, y) on a grid of 121 x 81 points; element (i, j) of the matrix belongs
# to (x[i], y[j]).
NX, NY = 121, 81
X = [-3.0 + 6.0 * i / (NX - 1) for i in range(NX)]
Y = [-2.0 + 4.0 * j / (NY - 1) for j in range(NY)]
Z = [[math.exp(-0.5 * (x * x + y * y)) * math.cos(2.0 * x) + 0.3 * math.sin(1.5 * y) for y in Y]
     for x in X]
LEVELS = [-1.0 + 0.2 * k for k in range(11)]


def page(fmt, ext):
    talvek.metafl(fmt)
    talvek.setfil("%s.%s" % (NAME, ext))
    talvek.filmod("DELE")
    talvek.tlvini()
    talvek.errmod("PROT", "OFF")
    talvek.pagera()
    talvek.hwfont()

    talvek.name("x", "X")
    talvek.name("y", "Y")
    talvek.name("z", "Z")
    talvek.titlin("Filled contours of exp(-r^2/2) cos(2x) + 0.3 sin(1.5y)", 2)
    talvek.axspos(450, 1800)
    talvek.ax3len(1800, 1200, 1200)
    talvek.graf3(-3.0, 3.0, -3.0, 1.0, -2.0, 2.0, -2.0, 1.0, -1.0, 1.0, -1.0, 0.2)
    talvek.title()

    # Each band takes the colour of the value in its middle.
    talvek.shdmod("MIDD", "COLOR")
    talvek.conshd(X, NX, Y, NY, Z, LEVELS, len(LEVELS))
    talvek.color("FORE")
    for level in LEVELS:
        talvek.contur(X, NX, Y, NY, Z, level)
    talvek.endgrf()
    talvek.tlvfin()


for fmt, ext in FORMATS:
    page(fmt, ext)
    print("wrote %s.%s" % (NAME, ext))
