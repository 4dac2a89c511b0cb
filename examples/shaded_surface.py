"""A shaded surface coloured by its height, with the colour bar of the
heights beside it, and the same surface lit by a light source with its
cells outlined.

Writes shaded_surface.pdf, shaded_surface.svg and shaded_surface.ps into
the current folder.
"""
import math
import os

import talvek

NAME = os.path.splitext(os.path.basename(__file__))[0]
FORMATS = (("PDF", "pdf"), ("SVG", "svg"), ("PS", "ps"))

# z(x, y) on a grid of 41 x 41 points; element (i, j) of the matrix belongs
# to (x[i], y[j]).
N = 41
X = [-3.0 + 6.0 * i / (N - 1) for i in range(N)]
Z = [[math.sin(1.5 * x) * math.cos(y) * math.exp(-(x * x + y * y) / 6.0) for y in X] for x in X]


def page(fmt, ext):
    talvek.metafl(fmt)
    talvek.setfil("%s.%s" % (NAME, ext))
    talvek.filmod("DELE")
    talvek.tlvini()
    talvek.errmod("PROT", "OFF")
    talvek.pagera()
    talvek.hwfont()
    talvek.titlin("Shaded surfaces of sin(1.5x) cos(y) exp(-r^2/6)", 2)

    # Coloured by height: the colour scale runs over the Z axis, -1 to 1.
    talvek.name("X", "X")
    talvek.name("Y", "Y")
    talvek.name("Z", "Z")
    talvek.labdig(-1, "XYZ")
    talvek.axspos(200, 1800)
    talvek.axslen(1300, 1300)
    talvek.view3d(-5.0, -7.0, 5.0, "ABS")
    talvek.graf3d(-3.0, 3.0, -3.0, 1.0, -3.0, 3.0, -3.0, 1.0, -1.0, 1.0, -1.0, 0.5)
    talvek.title()
    talvek.surshd(X, N, X, N, Z)
    talvek.endgrf()
    talvek.zaxis(-1.0, 1.0, -1.0, 0.5, 1000, "height", 0, 0, 1480, 1700)

    # Lit by the default light at the front left, the cells outlined.
    talvek.axspos(1800, 1500)
    talvek.axslen(900, 900)
    talvek.view3d(6.0, -5.0, 6.0, "ABS")
    talvek.graf3d(-3.0, 3.0, -3.0, 3.0, -3.0, 3.0, -3.0, 3.0, -1.0, 1.0, -1.0, 1.0)
    talvek.light("ON")
    talvek.surmsh("ON")
    talvek.mshclr(talvek.intrgb(0.2, 0.2, 0.2))
    talvek.surshd(X, N, X, N, Z)
    talvek.endgrf()
    talvek.tlvfin()


for fmt, ext in FORMATS:
    page(fmt, ext)
    print("wrote %s.%s" % (NAME, ext))
