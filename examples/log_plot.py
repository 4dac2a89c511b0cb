"""A plot with logarithmic axes: power laws are straight lines.

Writes log_plot.pdf, log_plot.svg and log_plot.ps into the current folder.
"""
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

    talvek.axsscl("LOG", "XY")
    talvek.labels("LOG", "XY")
    talvek.labdig(-1, "XY")
    talvek.name("Frequency [Hz]", "X")
    talvek.name("Power", "Y")
    # On logarithmic axes the scaling is given in exponents of ten.
    talvek.graf(0.0, 4.0, 0.0, 1.0, -6.0, 2.0, -6.0, 1.0)

    n = 100
    f = [10.0 ** (4.0 * i / (n - 1)) for i in range(n)]
    talvek.chncrv("BOTH")
    talvek.curve(f, [10.0 / v for v in f], n)
    talvek.curve(f, [100.0 / (v * v) for v in f], n)
    # A low-pass response, flat and then falling with the square, drawn as
    # steps at the measured frequencies.
    talvek.polcrv("STEP")
    fs = [10.0 ** (0.25 * i) for i in range(1, 16)]
    talvek.curve(fs, [10.0 / (1.0 + (v / 100.0) ** 2) for v in fs], len(fs))
    talvek.polcrv("LINE")

    talvek.legini("", 3, 24)
    talvek.leglin("", "1/f", 1)
    talvek.leglin("", "1/f^2", 2)
    talvek.leglin("", "low-pass (steps)", 3)
    talvek.legtit("Spectra")
    talvek.legend("", 7)
    talvek.endgrf()
    talvek.tlvfin()


for fmt, ext in FORMATS:
    page(fmt, ext)
    print("wrote %s.%s" % (NAME, ext))
