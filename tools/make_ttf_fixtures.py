#!/usr/bin/python3
"""Generates the small TrueType fonts that the tests of the TrueType reader use
(tests/data/fonts/), with fontTools (python3-fonttools):

  outlines.ttf   every kind of outline the reader decodes:
                   .notdef  a square of four on-curve points
                   A        a triangle with a hole, yMax 700 (the reference height)
                   B        quadratic curves: two off-curve points in a row, a
                            contour that starts off the curve after an on-curve
                            last point, and a contour of off-curve points only
                   C        a staircase of 40 points (repeated flags, byte and
                            word deltas, unchanged coordinates)
                   D        composite: A scaled by 0.5 (one scale), byte offsets
                   E        composite: B with x scale 0.5 and y scale 1.75
                   F        composite: C through a 2 x 2 matrix, word offsets,
                            and A moved
                   G        composite of the composite D (nested)
                   space    no outline
                 characters: space, A..G, a..c (glyph ids out of order, so that
                 the character map needs its glyph id array), U+00C4 (B),
                 U+00A9 (C), U+00A4 (D), U+00D0 (E), U+0141 (F)
  nounicode.ttf  the same outlines with a Unicode character map of platform 0
                 only (no Windows Unicode map)
  format6.ttf    the same outlines with a Windows Unicode map of format 6

Run:  /usr/bin/python3 tools/make_ttf_fixtures.py [--check]
With --check nothing is written: the exit status tells whether the committed
files are what the generator makes (0 same, 1 different, 77 when fontTools is
missing).
Needs: apt-get install python3-fonttools
"""

import io
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import generated  # noqa: E402

OUT_DIR = "tests/data/fonts"
TIMESTAMP = 0x7C259DC0  # a fixed date, so that the files are the same every time

ORDER = [".notdef", "space", "C", "A", "B", "D", "E", "F", "G"]
CMAP = {
    0x20: "space", ord("A"): "A", ord("B"): "B", ord("C"): "C", ord("D"): "D", ord("E"): "E",
    ord("F"): "F", ord("G"): "G", ord("a"): "F", ord("b"): "A", ord("c"): "E",
    0xC4: "B", 0xA9: "C", 0xA4: "D", 0xD0: "E", 0x141: "F",
}


def simple(contours):
    """A simple glyph of contours given as lists of (x, y, on)."""
    from fontTools.ttLib.tables import ttProgram
    from fontTools.ttLib.tables._g_l_y_f import Glyph, GlyphCoordinates
    g = Glyph()
    g.numberOfContours = len(contours)
    coords, flags, ends = [], [], []
    for contour in contours:
        for x, y, on in contour:
            coords.append((x, y))
            flags.append(1 if on else 0)
        ends.append(len(coords) - 1)
    g.coordinates = GlyphCoordinates(coords)
    g.flags = bytearray(flags)
    g.endPtsOfContours = ends
    g.program = ttProgram.Program()
    g.program.fromBytecode(b"")
    return g


def composite(parts):
    """A composite glyph of (glyph name, dx, dy, matrix or None)."""
    from fontTools.ttLib.tables._g_l_y_f import Glyph, GlyphComponent
    g = Glyph()
    g.numberOfContours = -1
    g.components = []
    for name, dx, dy, matrix in parts:
        c = GlyphComponent()
        c.glyphName = name
        c.x, c.y = dx, dy
        c.flags = 0x4  # ROUND_XY_TO_GRID, as font editors write it; offsets are x, y values
        if matrix is not None:
            c.transform = matrix
        g.components.append(c)
    return g


def glyphs():
    staircase = []
    x = y = 0
    steps = [(0, 10), (10, 0), (0, 300), (300, 0), (0, 0), (5, 5), (-255, 0), (0, -255)] * 5
    for dx, dy in steps:
        x += dx
        y += dy
        staircase.append((x, y, True))
    return {
        ".notdef": simple([[(100, 0, True), (100, 700, True), (500, 700, True), (500, 0, True)]]),
        "space": simple([]),
        "A": simple([
            [(0, 0, True), (300, 700, True), (600, 0, True)],
            [(200, 100, True), (400, 100, True), (300, 400, True)],
        ]),
        "B": simple([
            [(0, 0, True), (0, 600, False), (300, 650, False), (500, 300, True), (400, 0, False)],
            [(100, 200, False), (250, 300, True), (350, 200, True), (250, 100, True)],
            [(600, 100, False), (700, 300, False), (800, 100, False), (700, -100, False)],
        ]),
        "C": simple([staircase]),
        "D": composite([("A", 20, -30, [[0.5, 0], [0, 0.5]])]),
        "E": composite([("B", 0, 0, [[0.5, 0], [0, 1.75]])]),
        "F": composite([("C", 300, -200, [[0.75, 0.25], [-0.5, 1.25]]), ("A", 700, 0, None)]),
        "G": composite([("D", 100, 100, None)]),
    }


def build(cmap_kind):
    from fontTools.fontBuilder import FontBuilder
    from fontTools.ttLib.tables._c_m_a_p import cmap_classes
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(ORDER)
    fb.setupCharacterMap(CMAP)
    fb.setupGlyf(glyphs())
    # Left side bearings equal to xMin, as font editors write them: readers
    # that place the outline by its bearing then leave it where it is.
    glyf = fb.font["glyf"]
    metrics = {}
    for name in ORDER:
        g = glyf[name]
        g.recalcBounds(glyf)
        metrics[name] = (800, getattr(g, "xMin", 0) if g.numberOfContours else 0)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Talvek Test", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    font = fb.font
    cmap = font["cmap"]
    if cmap_kind == "nounicode":
        cmap.tables = [t for t in cmap.tables if t.platformID == 0]
    elif cmap_kind == "format6":
        t = cmap_classes[6](6)
        t.platformID, t.platEncID, t.language = 3, 1, 0
        t.cmap = {cp: name for cp, name in CMAP.items() if 0x20 <= cp <= 0x7E}
        cmap.tables = [x for x in cmap.tables if not (x.platformID == 3 and x.platEncID == 1)] + [t]
    font["head"].created = font["head"].modified = TIMESTAMP
    font.recalcTimestamp = False
    out = io.BytesIO()
    font.save(out)
    return out.getvalue()


FILES = [("outlines.ttf", "windows"), ("nounicode.ttf", "nounicode"), ("format6.ttf", "format6")]


def main():
    check = "--check" in sys.argv[1:]
    try:
        import fontTools  # noqa: F401
    except ImportError:
        print("python3-fonttools is not installed")
        return 77
    status = 0
    for name, kind in FILES:
        if not generated.write_or_check(os.path.join(OUT_DIR, name), build(kind), check):
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
