#!/usr/bin/python3
"""Generates the character-width tables of the 35 standard PostScript fonts.

Reads the Adobe font metric (AFM) files of Debian's fonts-urw-base35 package,
whose fonts are metric-compatible with the 35 standard PostScript fonts, and
writes the 25 width classes of the library as C++ source:

  src/platform/psfont_widths.cpp   kPsWidths[25][102]
  src/text/psfont_signs.cpp        kPsSigns[], kPsSignWidths[25][...]

Run:  /usr/bin/python3 tools/make_psfonts.py [--check]
With --check nothing is written: the exit status tells whether the committed
file is what the generator makes (0 same, 1 different, 77 when the metric
files are not installed).
Needs: apt-get install fonts-urw-base35

A class holds the widths of the glyph numbers 1..102: the codes 32..126 of
the font's own encoding (the standard encoding for text fonts, the font's
own for Symbol and ZapfDingbats), then the seven letters Adieresis,
Odieresis, Udieresis, adieresis, odieresis, udieresis, germandbls (internal
codes 127..133). A width is the metric width in thousandths of the font size
times 40 / 283.46, rounded half up. A letter that a font lacks (Symbol,
ZapfDingbats) takes the width of its base letter (A, O, U, a, o, u, s).
"""

import math
import os
import sys

AFM_DIR = "/usr/share/fonts/type1/urw-base35"
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = "src/platform/psfont_widths.cpp"
OUT_SIGNS = "src/text/psfont_signs.cpp"

# Width classes 1..25: the standard font of each class and the metric file of
# its metric-compatible URW font. Oblique and italic variants that share a
# class with an upright font have the same widths.
CLASSES = [
    ("Times-Roman", "NimbusRoman-Regular"),
    ("Times-Bold", "NimbusRoman-Bold"),
    ("Times-Italic", "NimbusRoman-Italic"),
    ("Times-BoldItalic", "NimbusRoman-BoldItalic"),
    ("Helvetica", "NimbusSans-Regular"),
    ("Helvetica-Bold", "NimbusSans-Bold"),
    ("Helvetica-Narrow", "NimbusSansNarrow-Regular"),
    ("Helvetica-Narrow-Bold", "NimbusSansNarrow-Bold"),
    ("NewCenturySchlbk-Roman", "C059-Roman"),
    ("NewCenturySchlbk-Italic", "C059-Italic"),
    ("NewCenturySchlbk-Bold", "C059-Bold"),
    ("NewCenturySchlbk-BoldItalic", "C059-BdIta"),
    ("ZapfChancery-MediumItalic", "Z003-MediumItalic"),
    ("ZapfDingbats", "D050000L"),
    ("AvantGarde-Book", "URWGothic-Book"),
    ("AvantGarde-Demi", "URWGothic-Demi"),
    ("Palatino-Roman", "P052-Roman"),
    ("Palatino-Italic", "P052-Italic"),
    ("Palatino-Bold", "P052-Bold"),
    ("Palatino-BoldItalic", "P052-BoldItalic"),
    ("Symbol", "StandardSymbolsPS"),
    ("Bookman-Light", "URWBookman-Light"),
    ("Bookman-LightItalic", "URWBookman-LightItalic"),
    ("Bookman-Demi", "URWBookman-Demi"),
    ("Bookman-DemiItalic", "URWBookman-DemiItalic"),
]

NATIONAL = [("Adieresis", "A"), ("Odieresis", "O"), ("Udieresis", "U"), ("adieresis", "a"),
            ("odieresis", "o"), ("udieresis", "u"), ("germandbls", "s")]


def read_afm(name):
    """Widths by character code and by glyph name of one metric file."""
    by_code, by_name = {}, {}
    with open(os.path.join(AFM_DIR, name + ".afm"), encoding="latin-1") as f:
        for line in f:
            if not line.startswith("C "):
                continue
            fields = {}
            for part in line.split(";"):
                words = part.split()
                if len(words) >= 2:
                    fields[words[0]] = words[1]
            code = int(fields["C"])
            width = float(fields["WX"])
            if code >= 0:
                by_code[code] = width
            by_name.setdefault(fields.get("N", ""), width)
    return by_code, by_name


def scaled(width):
    value = int(math.floor(width * 40.0 / 283.46 + 0.5))
    if not 0 <= value <= 255:
        raise ValueError("width %g does not fit a byte" % width)
    return value


def class_widths(afm):
    by_code, by_name = read_afm(afm)
    widths = [scaled(by_code[c]) for c in range(32, 127)]
    for name, base in NATIONAL:
        widths.append(scaled(by_name[name] if name in by_name else by_code[ord(base)]))
    return widths


# The characters beyond the re-encoded national letters that the device
# fonts draw by glyph name (PostScript) or by their code of code page 1252
# (PDF): the signs and letters of code page 1252 that the internal set lacks,
# and the internal letters from Eth on, which the re-encoding leaves out.
# (Unicode, glyph name).
SIGNS = [
    (0x20AC, "Euro"), (0x201A, "quotesinglbase"), (0x0192, "florin"), (0x201E, "quotedblbase"),
    (0x2026, "ellipsis"), (0x2020, "dagger"), (0x2021, "daggerdbl"), (0x02C6, "circumflex"),
    (0x2030, "perthousand"), (0x2039, "guilsinglleft"), (0x0152, "OE"), (0x2018, "quoteleft"),
    (0x2019, "quoteright"), (0x201C, "quotedblleft"), (0x201D, "quotedblright"), (0x2022, "bullet"),
    (0x2013, "endash"), (0x2014, "emdash"), (0x02DC, "tilde"), (0x2122, "trademark"),
    (0x203A, "guilsinglright"), (0x0153, "oe"), (0x0178, "Ydieresis"),
    (0x00A2, "cent"), (0x00A3, "sterling"), (0x00A4, "currency"), (0x00A5, "yen"),
    (0x00A6, "brokenbar"), (0x00A7, "section"), (0x00A8, "dieresis"), (0x00AA, "ordfeminine"),
    (0x00AB, "guillemotleft"), (0x00AC, "logicalnot"), (0x00AD, "hyphen"), (0x00AE, "registered"),
    (0x00AF, "macron"), (0x00B0, "degree"), (0x00B1, "plusminus"), (0x00B2, "twosuperior"),
    (0x00B3, "threesuperior"), (0x00B4, "acute"), (0x00B5, "mu"), (0x00B6, "paragraph"),
    (0x00B7, "periodcentered"), (0x00B8, "cedilla"), (0x00B9, "onesuperior"),
    (0x00BA, "ordmasculine"), (0x00BB, "guillemotright"), (0x00BC, "onequarter"),
    (0x00BD, "onehalf"), (0x00BE, "threequarters"), (0x00D7, "multiply"), (0x00F7, "divide"),
    (0x00D0, "Eth"), (0x00F0, "eth"), (0x00DE, "Thorn"), (0x00FE, "thorn"),
    (0x0104, "Aogonek"), (0x0141, "Lslash"), (0x013D, "Lcaron"), (0x015A, "Sacute"),
    (0x0160, "Scaron"), (0x015E, "Scedilla"), (0x0164, "Tcaron"), (0x0179, "Zacute"),
    (0x017D, "Zcaron"), (0x017B, "Zdotaccent"), (0x0105, "aogonek"), (0x0142, "lslash"),
    (0x013E, "lcaron"), (0x015B, "sacute"), (0x0161, "scaron"), (0x015F, "scedilla"),
    (0x0165, "tcaron"), (0x017A, "zacute"), (0x017E, "zcaron"), (0x017C, "zdotaccent"),
    (0x0154, "Racute"), (0x0102, "Abreve"), (0x0139, "Lacute"), (0x0106, "Cacute"),
    (0x010C, "Ccaron"), (0x0118, "Eogonek"), (0x011A, "Ecaron"), (0x010E, "Dcaron"),
    (0x0143, "Nacute"), (0x0147, "Ncaron"), (0x0150, "Ohungarumlaut"), (0x0158, "Rcaron"),
    (0x016E, "Uring"), (0x0170, "Uhungarumlaut"), (0x0162, "Tcommaaccent"), (0x0155, "racute"),
    (0x0103, "abreve"), (0x013A, "lacute"), (0x0107, "cacute"), (0x010D, "ccaron"),
    (0x0119, "eogonek"), (0x011B, "ecaron"), (0x010F, "dcaron"), (0x0144, "nacute"),
    (0x0148, "ncaron"), (0x0151, "ohungarumlaut"), (0x0159, "rcaron"), (0x016F, "uring"),
    (0x0171, "uhungarumlaut"), (0x0163, "tcommaaccent"), (0x011E, "Gbreve"),
    (0x0130, "Idotaccent"), (0x011F, "gbreve"), (0x0131, "dotlessi"), (0x0120, "Gdotaccent"),
    (0x0121, "gdotaccent"), (0x0124, "Hcircumflex"), (0x0125, "hcircumflex"), (0x0126, "Hbar"),
    (0x0127, "hbar"), (0x0134, "Jcircumflex"), (0x0135, "jcircumflex"), (0x016C, "Ubreve"),
    (0x016D, "ubreve"), (0x0108, "Ccircumflex"), (0x0109, "ccircumflex"), (0x010A, "Cdotaccent"),
    (0x010B, "cdotaccent"), (0x011C, "Gcircumflex"), (0x011D, "gcircumflex"),
    (0x015C, "Scircumflex"), (0x015D, "scircumflex"),
]
# Fonts with an encoding of their own (Symbol, ZapfDingbats) take none of them.
OWN_ENCODING = ("Symbol", "ZapfDingbats")


def cp1252_byte(u):
    try:
        b = chr(u).encode("cp1252")
    except UnicodeEncodeError:
        return 0
    return b[0] if b[0] >= 0x80 else 0


def sign_widths(font, afm):
    """Widths of the signs in one class, 0 where the font lacks the glyph."""
    if font in OWN_ENCODING:
        return [0] * len(SIGNS)
    _, by_name = read_afm(afm)
    return [scaled(by_name[name]) if name in by_name else 0 for _, name in SIGNS]


def emit_signs(tables):
    out = []
    out.append("// Generated by tools/make_psfonts.py from the metric files of Debian's")
    out.append("// fonts-urw-base35 (see data/README); do not edit.")
    out.append("//")
    out.append("// The characters that the standard PostScript fonts draw beyond their")
    out.append("// re-encoded national letters: Unicode, the byte of code page 1252 (0 =")
    out.append("// none) and the glyph name; and their widths in the 25 width classes (as")
    out.append("// kPsWidths; 0 where the class's font lacks the glyph).")
    out.append("#include <cstdint>")
    out.append("")
    out.append('#include "text/text.h"')
    out.append("")
    out.append("namespace talvek {")
    out.append("")
    out.append("const PsSign kPsSigns[kPsSignCount] = {")
    for u, name in SIGNS:
        out.append("    {0x%04X, 0x%02X, \"%s\"}," % (u, cp1252_byte(u), name))
    out.append("};")
    out.append("")
    out.append("const uint8_t kPsSignWidths[kPsClasses][kPsSignCount] = {")
    for (font, afm), widths in zip(CLASSES, tables):
        out.append("    // %s (%s)" % (font, afm))
        out.append("    {")
        for i in range(0, len(widths), 17):
            out.append("        " + " ".join("%d," % w for w in widths[i:i + 17]))
        out.append("    },")
    out.append("};")
    out.append("")
    out.append("}  // namespace talvek")
    return "\n".join(out) + "\n"


def emit(tables):
    out = []
    out.append("// Generated by tools/make_psfonts.py from the metric files of Debian's")
    out.append("// fonts-urw-base35 (see data/README); do not edit.")
    out.append("//")
    out.append("// Character widths of the 25 width classes of the standard PostScript")
    out.append("// fonts: glyph numbers 1..102 (codes 32..126, then Adieresis, Odieresis,")
    out.append("// Udieresis, adieresis, odieresis, udieresis, germandbls), each the width in")
    out.append("// thousandths of the font size times 40 / 283.46, rounded.")
    out.append("#include <cstdint>")
    out.append("")
    out.append('#include "platform/font_metrics.h"')
    out.append("")
    out.append("namespace talvek {")
    out.append("")
    out.append("const uint8_t kPsWidths[kPsClasses][kPsGlyphs] = {")
    for (font, afm), widths in zip(CLASSES, tables):
        out.append("    // %s (%s)" % (font, afm))
        out.append("    {")
        for i in range(0, len(widths), 17):
            out.append("        " + " ".join("%d," % w for w in widths[i:i + 17]))
        out.append("    },")
    out.append("};")
    out.append("")
    out.append("}  // namespace talvek")
    return "\n".join(out) + "\n"


def main():
    check = "--check" in sys.argv[1:]
    if not os.path.isdir(AFM_DIR):
        print("fonts-urw-base35 is not installed")
        return 77
    outputs = [(OUT, emit([class_widths(afm) for _, afm in CLASSES])),
               (OUT_SIGNS, emit_signs([sign_widths(font, afm) for font, afm in CLASSES]))]
    status = 0
    for name, text in outputs:
        path = os.path.join(ROOT, name)
        if check:
            try:
                with open(path, encoding="utf-8") as f:
                    old = f.read()
            except OSError:
                old = ""
            if old != text:
                print("%s differs from what the generator makes" % name)
                status = 1
            continue
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
    return status


if __name__ == "__main__":
    sys.exit(main())
