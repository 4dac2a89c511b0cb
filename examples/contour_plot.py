"""Contour lines of a function on a grid, labelled with their levels and
coloured by level, with the colour bar of the levels.

Writes contour_plot.pdf, contour_plot.svg and contour_plot.ps into the
current folder.
"""
import math
import os

import talvek

NAME = os.path.splitext(os.path.basename(__file__))[0]
FORMATS = (("PDF", "pdf"), ("SVG", "svg"), ("PS", "ps"))

# z(x, y) on a grid of 81 x 61 points; element (i, j) of the matrix belongs
# to (x[i], y[j]).
NX, NY = 81, 61
X = [-3.0 + 6.0 * i / (NX - 1) for i in range(NX)]
Y = [-2.0 + 4.0 * j / (NY - 1) for j in range(NY)]
Z = [[math.exp(-0.5 * (x * x + y * y)) * math.cos(2.0 * x) + 0.3 * math.sin(1.5 * y) for y in Y]
     for x in X]
LEVELS = [-0.8 + 0.2 * k for k in range(10)]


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
    talvek.titlin("Contour lines of exp(-r^2/2) cos(2x) + 0.3 sin(1.5y)", 2)
    talvek.axspos(450, 1800)
    talvek.ax3len(1800, 1200, 1200)
    talvek.graf3(-3.0, 3.0, -3.0, 1.0, -2.0, 2.0, -2.0, 1.0, -0.8, 1.0, -0.8, 0.2)
    talvek.title()

    talvek.labels("FLOA", "CON")
    talvek.height(28)
    talvek.thkcrv(2)
    for level in LEVELS:
        talvek.setclr(talvek.nzposn(level))
        talvek.contur(X, NX, Y, NY, Z, level)
    talvek.color("FORE")
    talvek.endgrf()
    talvek.tlvfin()


for fmt, ext in FORMATS:
    page(fmt, ext)
    print("wrote %s.%s" % (NAME, ext))
