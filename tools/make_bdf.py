#!/usr/bin/python3
"""Generates the twelve bitmap fonts of the data folder (data/fonts/*.bdf).

Each font is an outline font of a Debian package rasterised with FreeType
(python3-freetype) in monochrome, at the size whose capital H is as many
pixels tall as the number in the file name:

  complx10 complx12 complx14 complx18   Liberation Serif   (fonts-liberation2)
  simplx8  simplx10 simplx12 simplx14   DejaVu Sans        (fonts-dejavu-core)
  helve10  helve12  helve14  helve18    Liberation Sans    (fonts-liberation2)

Every file holds the library's characters: codes 32..126 and the national
letters of the internal codes 127..264 (tools/charset.py), with their
Unicode code points as ENCODING, in code order. DWIDTH is the advance of the
glyph's ink (its right edge from the origin; the advance of the outline font
for a glyph without ink): the text core adds its own gap after every
character.

Run:  /usr/bin/python3 tools/make_bdf.py [--check]
With --check nothing is written: the exit status tells whether the committed
files are what the generator makes (0 same, 1 different, 77 when the font
packages or python3-freetype are missing).
Needs: apt-get install python3-freetype fonts-liberation2 fonts-dejavu-core
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import charset  # noqa: E402
import generated  # noqa: E402

OUT_DIR = "data/fonts"

SOURCES = {
    "complx": ("/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf", "Liberation Serif"),
    "simplx": ("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "DejaVu Sans"),
    "helve": ("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", "Liberation Sans"),
}
FILES = [
    ("complx", 10), ("complx", 12), ("complx", 14), ("complx", 18),
    ("simplx", 8), ("simplx", 10), ("simplx", 12), ("simplx", 14),
    ("helve", 10), ("helve", 12), ("helve", 14), ("helve", 18),
]


def characters():
    """(internal code, Unicode code point) of every character of the set."""
    return [(code, ord(charset.internal_char(code))) for code in range(32, 265)]


def em_for_cap(face, cap):
    """Smallest pixel size whose rendered capital H is cap pixels tall."""
    import freetype
    for em in range(cap, 4 * cap):
        face.set_pixel_sizes(0, em)
        face.load_char("H", freetype.FT_LOAD_RENDER | freetype.FT_LOAD_TARGET_MONO)
        if face.glyph.bitmap.rows >= cap:
            return em
    raise ValueError("no size for cap height %d" % cap)


def glyph_rows(bitmap):
    """The rows of a monochrome FreeType bitmap as lists of 0/1."""
    rows = []
    for r in range(bitmap.rows):
        line = bitmap.buffer[r * bitmap.pitch:(r + 1) * bitmap.pitch]
        rows.append([(line[c >> 3] >> (7 - (c & 7))) & 1 for c in range(bitmap.width)])
    return rows


def trim(rows, left, top):
    """Drops empty rows and columns at the borders; returns rows, left, top."""
    while rows and not any(rows[0]):
        rows = rows[1:]
        top -= 1
    while rows and not any(rows[-1]):
        rows = rows[:-1]
    if not rows:
        return [], 0, 0
    while not any(r[0] for r in rows):
        rows = [r[1:] for r in rows]
        left += 1
    while not any(r[-1] for r in rows):
        rows = [r[:-1] for r in rows]
    return rows, left, top


def hex_row(bits):
    padded = bits + [0] * (-len(bits) % 8)
    out = []
    for i in range(0, len(padded), 8):
        v = 0
        for b in padded[i:i + 8]:
            v = (v << 1) | b
        out.append("%02X" % v)
    return "".join(out)


def make_font(family, size):
    import freetype
    path, name = SOURCES[family]
    face = freetype.Face(path)
    em = em_for_cap(face, size)
    face.set_pixel_sizes(0, em)
    ascent = (face.size.ascender + 63) >> 6
    descent = (-face.size.descender + 63) >> 6
    glyphs = []
    for code, uni in characters():
        face.load_char(chr(uni), freetype.FT_LOAD_RENDER | freetype.FT_LOAD_TARGET_MONO)
        g = face.glyph
        advance = (g.advance.x + 32) >> 6
        rows, left, top = trim(glyph_rows(g.bitmap), g.bitmap_left, g.bitmap_top)
        if rows:
            width, height = len(rows[0]), len(rows)
            xoff, yoff = left, top - height
            dwidth = max(1, xoff + width)
        else:
            width = height = xoff = yoff = 0
            dwidth = advance
        swidth = int(round(dwidth * 1000.0 / em))
        glyphs.append((code, uni, dwidth, swidth, width, height, xoff, yoff, rows))
    x0 = min(g[6] for g in glyphs if g[4])
    y0 = min(g[7] for g in glyphs if g[4])
    x1 = max(g[6] + g[4] for g in glyphs if g[4])
    y1 = max(g[7] + g[5] for g in glyphs if g[4])
    lines = [
        "STARTFONT 2.1",
        "COMMENT Rasterised with FreeType from %s (%s) by tools/make_bdf.py;" % (os.path.basename(path), name),
        "COMMENT licence and copyright in data/README of the talvek sources.",
        "FONT -talvek-%s%d-Medium-R-Normal--%d-%d-75-75-P-%d-ISO10646-1" % (family, size, em, em * 10, 10 * em // 2),
        "SIZE %d 75 75" % em,
        "FONTBOUNDINGBOX %d %d %d %d" % (x1 - x0, y1 - y0, x0, y0),
        "STARTPROPERTIES 6",
        'FAMILY_NAME "talvek %s"' % family,
        "PIXEL_SIZE %d" % em,
        "FONT_ASCENT %d" % ascent,
        "FONT_DESCENT %d" % descent,
        "CAP_HEIGHT %d" % size,
        "DEFAULT_CHAR 32",
        "ENDPROPERTIES",
        "CHARS %d" % len(glyphs),
    ]
    for code, uni, dwidth, swidth, width, height, xoff, yoff, rows in glyphs:
        lines.append("STARTCHAR U+%04X" % uni)
        lines.append("ENCODING %d" % uni)
        lines.append("SWIDTH %d 0" % swidth)
        lines.append("DWIDTH %d 0" % dwidth)
        lines.append("BBX %d %d %d %d" % (width, height, xoff, yoff))
        lines.append("BITMAP")
        lines.extend(hex_row(r) for r in rows)
        lines.append("ENDCHAR")
    lines.append("ENDFONT")
    return "\n".join(lines) + "\n"


def main():
    check = "--check" in sys.argv[1:]
    try:
        import freetype  # noqa: F401
    except ImportError:
        print("python3-freetype is not installed")
        return 77
    for path, _ in SOURCES.values():
        if not os.path.exists(path):
            print("%s is missing (fonts-liberation2, fonts-dejavu-core)" % path)
            return 77
    status = 0
    for family, size in FILES:
        rel = os.path.join(OUT_DIR, "%s%d.bdf" % (family, size))
        if not generated.write_or_check(rel, make_font(family, size), check):
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
