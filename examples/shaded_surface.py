"""A shaded surface coloured by its height, with the colour bar of the
heights beside it, and the same surface on a coarser grid lit by a light
source, with its cells outlined.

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
    talvek.labdig(-1, "XY")
    talvek.labdig(1, "Z")
    talvek.axspos(400, 1850)
    talvek.axslen(1500, 1500)
    talvek.view3d(-5.0, -7.0, 5.0, "ABS")
    talvek.graf3d(-3.0, 3.0, -3.0, 1.0, -3.0, 3.0, -3.0, 1.0, -1.0, 1.0, -1.0, 0.5)
    talvek.title()
    talvek.surshd(X, N, X, N, Z)
    talvek.endgrf()
    talvek.zaxis(-1.0, 1.0, -1.0, 0.5, 1000, "height", 0, 0, 1620, 1650)

    # The same surface on a coarser grid, lit by the default light at the
    # front left, its cells outlined.
    n = 21
    x = [-3.0 + 6.0 * i / (n - 1) for i in range(n)]
    z = [[math.sin(1.5 * u) * math.cos(v) * math.exp(-(u * u + v * v) / 6.0) for v in x] for u in x]
    talvek.axspos(2050, 1500)
    talvek.axslen(850, 850)
    talvek.view3d(6.0, -5.0, 6.0, "ABS")
    talvek.graf3d(-3.0, 3.0, -3.0, 3.0, -3.0, 3.0, -3.0, 3.0, -1.0, 1.0, -1.0, 1.0)
    talvek.light("ON")
    talvek.surmsh("ON")
    talvek.mshclr(talvek.intrgb(0.3, 0.3, 0.3))
    talvek.surshd(x, n, x, n, z)
    talvek.endgrf()
    talvek.tlvfin()


for fmt, ext in FORMATS:
    page(fmt, ext)
    print("wrote %s.%s" % (NAME, ext))
