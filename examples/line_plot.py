"""A line plot with a legend: two functions and measured points.

Writes line_plot.pdf, line_plot.svg, line_plot.ps and line_plot.png into the
current folder.
"""
import math
import os

import talvek

NAME = os.path.splitext(os.path.basename(__file__))[0]
FORMATS = (("PDF", "pdf"), ("SVG", "svg"), ("PS", "ps"), ("PNG", "png"))


def page(fmt, ext):
    talvek.metafl(fmt)
    talvek.setfil("%s.%s" % (NAME, ext))
    talvek.filmod("DELE")
    talvek.tlvini()
    talvek.errmod("PROT", "OFF")
    talvek.pagera()
    talvek.hwfont()

    talvek.name("Time t [s]", "X")
    talvek.name("Amplitude", "Y")
    talvek.labdig(1, "X")
    talvek.graf(0.0, 10.0, 0.0, 2.0, -1.0, 1.0, -1.0, 0.5)

    n = 201
    t = [10.0 * i / (n - 1) for i in range(n)]
    talvek.chncrv("BOTH")
    talvek.thkcrv(2)
    talvek.curve(t, [math.exp(-0.3 * v) * math.cos(2 * v) for v in t], n)
    talvek.curve(t, [math.exp(-0.2 * v) * math.sin(1.5 * v) for v in t], n)

    # Measured points: symbols only.
    talvek.thkcrv(1)
    talvek.incmrk(-1)
    talvek.marker(3)
    ts = [0.5 * i for i in range(21)]
    talvek.curve(ts, [0.9 * math.exp(-0.3 * v) * math.cos(2 * v) + 0.05 for v in ts], len(ts))
    talvek.incmrk(0)

    talvek.legini("", 3, 30)
    talvek.leglin("", "exp(-0.3 t) cos(2 t)", 1)
    talvek.leglin("", "exp(-0.2 t) sin(1.5 t)", 2)
    talvek.leglin("", "measured", 3)
    talvek.legtit("Curves")
    talvek.legend("", 7)
    talvek.endgrf()
    talvek.tlvfin()


for fmt, ext in FORMATS:
    page(fmt, ext)
    print("wrote %s.%s" % (NAME, ext))
