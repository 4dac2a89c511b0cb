"""A bar chart: three groups of bars side by side with value labels.

Writes bar_chart.pdf, bar_chart.svg and bar_chart.ps into the current folder.
"""
import os

import talvek

NAME = os.path.splitext(os.path.basename(__file__))[0]
FORMATS = (("PDF", "pdf"), ("SVG", "svg"), ("PS", "ps"))

YEARS = [2021, 2022, 2023, 2024, 2025]
SERIES = (("North", [12.0, 15.5, 14.0, 18.2, 21.0]),
          ("Centre", [9.5, 11.0, 13.5, 12.8, 15.1]),
          ("South", [6.0, 7.5, 9.0, 11.5, 12.0]))


def page(fmt, ext):
    talvek.metafl(fmt)
    talvek.setfil("%s.%s" % (NAME, ext))
    talvek.filmod("DELE")
    talvek.tlvini()
    talvek.errmod("PROT", "OFF")
    talvek.pagera()
    talvek.hwfont()

    talvek.ticks(0, "X")
    talvek.labdig(-1, "X")
    talvek.name("Year", "X")
    talvek.name("Sales", "Y")
    talvek.graf(2020.0, 2026.0, 2020.0, 1.0, 0.0, 25.0, 0.0, 5.0)

    n = len(YEARS)
    x = [float(y) for y in YEARS]
    zero = [0.0] * n
    talvek.bargrp(len(SERIES), 0.15)
    talvek.barwth(0.8)
    talvek.labels("SECO", "BAR")
    talvek.labdig(1, "BAR")
    talvek.labpos("OUTS", "BAR")
    talvek.barbor(0)
    colours = ("RED", "GREEN", "BLUE")
    for (label, values), colour in zip(SERIES, colours):
        talvek.color(colour)
        talvek.shdpat(16)
        talvek.bars(x, zero, values, n)
    talvek.color("FORE")

    talvek.legini("", len(SERIES), 10)
    for i, (label, _) in enumerate(SERIES):
        talvek.leglin("", label, i + 1)
    talvek.legtit("Region")
    talvek.legend("", 8)
    talvek.endgrf()
    talvek.tlvfin()


for fmt, ext in FORMATS:
    page(fmt, ext)
    print("wrote %s.%s" % (NAME, ext))
