"""A surface drawn as a net of lines with hidden lines removed: a ripple
around a peak over a 41 x 41 grid, its top side in blue and its bottom side
in red, and the same function drawn by surfun on a smaller second axis
system with interpolated steps.

Writes surface_mesh.pdf, surface_mesh.svg and surface_mesh.ps into the
current folder.
"""
import math
import os

import talvek

NAME = os.path.splitext(os.path.basename(__file__))[0]
FORMATS = (("PDF", "pdf"), ("SVG", "svg"), ("PS", "ps"))


def ripple(x, y):
    r = math.hypot(x, y)
    return math.cos(2.0 * r) * math.exp(-0.25 * r) + 0.8 * math.exp(-r * r)


def page(fmt, ext):
    talvek.metafl(fmt)
    talvek.setfil("%s.%s" % (NAME, ext))
    talvek.filmod("DELE")
    talvek.tlvini()
    talvek.errmod("PROT", "OFF")
    talvek.pagera()
    talvek.hwfont()
    talvek.titlin("Hidden-line surfaces", 2)

    # The grid surface: 41 x 41 values, row i at x[i], column j at y[j].
    n = 41
    x = [-5.0 + 10.0 * i / (n - 1) for i in range(n)]
    z = [[ripple(u, v) for v in x] for u in x]
    talvek.axspos(250, 1850)
    talvek.axslen(1500, 1500)
    talvek.name("X", "X")
    talvek.name("Y", "Y")
    talvek.name("Z", "Z")
    talvek.labdig(-1, "XYZ")
    talvek.view3d(-5.0, -7.0, 5.0, "ABS")
    talvek.graf3d(-5.0, 5.0, -5.0, 2.5, -5.0, 5.0, -5.0, 2.5, -1.0, 2.0, -1.0, 1.0)
    talvek.title()
    talvek.surclr(talvek.intrgb(0.0, 0.2, 0.8), talvek.intrgb(0.8, 0.1, 0.1))
    talvek.surfce(x, n, x, n, z)
    talvek.endgrf()

    # The same function called back from the script: lines 0.5 apart,
    # drawn in 4 steps each, seen from the other side.
    talvek.axspos(1900, 1500)
    talvek.axslen(900, 900)
    talvek.view3d(6.0, -5.0, 6.0, "ABS")
    talvek.graf3d(-5.0, 5.0, -5.0, 5.0, -5.0, 5.0, -5.0, 5.0, -1.0, 2.0, -1.0, 1.0)
    talvek.surfun(ripple, 4, 0.5, 4, 0.5)
    talvek.endgrf()
    talvek.tlvfin()


for fmt, ext in FORMATS:
    page(fmt, ext)
    print("wrote %s.%s" % (NAME, ext))
