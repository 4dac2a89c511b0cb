"""A 3-D axis system with a damped wave drawn on its back plane, a helix
through the box and grids on the bottom and back faces.

Writes axis_box_3d.pdf, axis_box_3d.svg and axis_box_3d.ps into the current
folder.
"""
import math
import os

import talvek

NAME = os.path.splitext(os.path.basename(__file__))[0]
FORMATS = (("PDF", "pdf"), ("SVG", "svg"), ("PS", "ps"))


def page(fmt, ext):
    talvek.metafl(fmt)
    talvek.setfil("%s.%s" % (NAME, ext))
    talvek.filmod("DELE")
    talvek.tlvini()
    talvek.errmod("PROT", "OFF")
    talvek.pagera()
    talvek.hwfont()
    talvek.axspos(500, 1800)
    talvek.axslen(1800, 1500)
    talvek.axis3d(2.0, 1.6, 1.6)
    talvek.name("Time", "X")
    talvek.name("Depth", "Y")
    talvek.name("Signal", "Z")
    talvek.labdig(-1, "XY")
    talvek.labdig(1, "Z")
    talvek.view3d(5.0, -6.0, 4.0, "ABS")
    talvek.graf3d(0.0, 10.0, 0.0, 2.0, 0.0, 8.0, 0.0, 2.0, -1.0, 1.0, -1.0, 0.5)
    talvek.color("CYAN")
    talvek.grid3d(1, 1, "ALL")
    talvek.color("FORE")
    talvek.box3d()

    # A 2-D plot on the back plane y = 8 (the box face y = +0.8): its own
    # axis system spans the face, and its curve is drawn onto it.
    talvek.grfini(-1.0, 0.8, -0.8, 1.0, 0.8, -0.8, 1.0, 0.8, 0.8)
    talvek.nograf()
    talvek.graf(0.0, 10.0, 0.0, 2.0, -1.0, 1.0, -1.0, 0.5)
    n = 200
    x = [10.0 * i / (n - 1) for i in range(n)]
    talvek.color("RED")
    talvek.curve(x, [math.exp(-0.25 * v) * math.cos(2.0 * v) for v in x], n)
    talvek.color("FORE")
    talvek.endgrf()
    talvek.grffin()

    # A helix through the box, with the 3-D pen in box coordinates.
    talvek.color("BLUE")
    for i in range(301):
        t = 6.0 * math.pi * i / 300
        bx, by, bz = -1.0 + 2.0 * i / 300, 0.5 * math.cos(t), 0.5 * math.sin(t)
        if i == 0:
            talvek.strt3d(bx, by, bz)
        else:
            talvek.conn3d(bx, by, bz)
    talvek.color("FORE")
    talvek.endgrf()
    talvek.tlvfin()


for fmt, ext in FORMATS:
    page(fmt, ext)
    print("wrote %s.%s" % (NAME, ext))
