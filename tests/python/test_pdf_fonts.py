"""The standard PostScript fonts in PDF files: one page with a line in every
font of psfont passes qpdf --check, and pdftotext extracts each line as it
was written (letters that the reader spaces by the font's widths). The
fonts outside the 14 that every reader has carry FirstChar, LastChar,
Widths and a FontDescriptor (read back through qpdf's JSON), and their
widths agree with the metric files of the URW fonts of the same metrics."""

import json
import os
import subprocess
import tempfile
import unittest

import talvek

import support

FONTS = ("Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic", "Helvetica", "Helvetica-Bold",
         "Helvetica-Oblique", "Helvetica-BoldOblique", "Helvetica-Narrow", "Helvetica-Narrow-Bold",
         "Helvetica-Narrow-Oblique", "Helvetica-Narrow-BoldOblique", "NewCenturySchlbk-Roman",
         "NewCenturySchlbk-Italic", "NewCenturySchlbk-Bold", "NewCenturySchlbk-BoldItalic",
         "ZapfChancery-MediumItalic", "ZapfDingbats", "Courier", "Courier-Bold", "Courier-Oblique",
         "Courier-BoldOblique", "AvantGarde-Book", "AvantGarde-Demi", "AvantGarde-BookOblique",
         "AvantGarde-DemiOblique", "Bookman-Light", "Bookman-LightItalic", "Bookman-Demi", "Bookman-DemiItalic",
         "Palatino-Roman", "Palatino-Italic", "Palatino-Bold", "Palatino-BoldItalic", "Symbol")
# The 14 fonts that every PDF reader has.
BASE14 = {"Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic", "Helvetica", "Helvetica-Bold",
          "Helvetica-Oblique", "Helvetica-BoldOblique", "Courier", "Courier-Bold", "Courier-Oblique",
          "Courier-BoldOblique", "Symbol", "ZapfDingbats"}
# Fonts whose letters are signs: their lines are not text.
SIGN_FONTS = {"Symbol", "ZapfDingbats"}
TEXT = "Wave 5 \u00b5m (Gr\u00fc\u00dfe) AVA"

AFM_DIR = "/usr/share/fonts/type1/urw-base35"
URW = {"Helvetica-Narrow": "NimbusSansNarrow-Regular", "Helvetica-Narrow-Bold": "NimbusSansNarrow-Bold",
       "Helvetica-Narrow-Oblique": "NimbusSansNarrow-Oblique",
       "Helvetica-Narrow-BoldOblique": "NimbusSansNarrow-BoldOblique", "NewCenturySchlbk-Roman": "C059-Roman",
       "NewCenturySchlbk-Italic": "C059-Italic", "NewCenturySchlbk-Bold": "C059-Bold",
       "NewCenturySchlbk-BoldItalic": "C059-BdIta", "ZapfChancery-MediumItalic": "Z003-MediumItalic",
       "AvantGarde-Book": "URWGothic-Book", "AvantGarde-Demi": "URWGothic-Demi",
       "AvantGarde-BookOblique": "URWGothic-BookOblique", "AvantGarde-DemiOblique": "URWGothic-DemiOblique",
       "Bookman-Light": "URWBookman-Light", "Bookman-LightItalic": "URWBookman-LightItalic",
       "Bookman-Demi": "URWBookman-Demi", "Bookman-DemiItalic": "URWBookman-DemiItalic",
       "Palatino-Roman": "P052-Roman", "Palatino-Italic": "P052-Italic", "Palatino-Bold": "P052-Bold",
       "Palatino-BoldItalic": "P052-BoldItalic"}
# Glyph names of code page 1252 bytes that the comparison uses beyond ASCII.
NAMED = {0xB5: "mu", 0xC4: "Adieresis", 0xD6: "Odieresis", 0xDC: "Udieresis", 0xE4: "adieresis",
         0xF6: "odieresis", 0xFC: "udieresis", 0xDF: "germandbls", 0xE9: "eacute", 0xC5: "Aring"}


def draw(path):
    talvek.metafl("PDF")
    talvek.setfil(path)
    talvek.filmod("DELETE")
    talvek.page(2970, 4200)
    talvek.tlvini()
    talvek.errmod("PROT", "OFF")
    talvek.chacod("ISO1")
    talvek.height(36)
    for k, font in enumerate(FONTS):
        talvek.psfont(font)
        talvek.messag(TEXT, 100, 100 + 110 * k)
    talvek.chacod("STAN")
    talvek.tlvfin()


def afm_widths(name):
    """Widths by the codes 32..126 of the font's standard encoding and by
    glyph name."""
    by_code, by_name = {}, {}
    with open(os.path.join(AFM_DIR, name + ".afm"), encoding="latin-1") as f:
        for line in f:
            if line.startswith("C "):
                fields = dict(p.strip().split(None, 1) for p in line.split(";") if p.strip())
                code, width = int(fields["C"]), int(round(float(fields["WX"])))
                if 32 <= code <= 126:
                    by_code[code] = width
                by_name[fields["N"]] = width
    return by_code, by_name


class PdfFonts(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.path = os.path.join(cls.tmp.name, "fonts.pdf")
        draw(cls.path)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def objects(self):
        support.need_programs(self, "qpdf")
        r = subprocess.run(["qpdf", "--json=1", "--json-key=objects", self.path], capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stderr)
        return json.loads(r.stdout)["objects"]

    def test_qpdf_finds_no_fault(self):
        support.need_programs(self, "qpdf")
        r = subprocess.run(["qpdf", "--check", self.path], capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertNotIn("WARNING", r.stdout + r.stderr)

    def test_pdftotext_extracts_every_line_as_written(self):
        support.need_programs(self, "pdftotext")
        r = subprocess.run(["pdftotext", "-enc", "UTF-8", self.path, "-"], capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stderr)
        # One line of each text font; the sign fonts give signs.
        lines = r.stdout.split("\n")
        self.assertEqual(lines.count(TEXT), len(FONTS) - len(SIGN_FONTS), r.stdout)
        self.assertEqual([line for line in lines if "Wave" in line and line != TEXT], [])

    def test_fonts_outside_the_14_carry_widths_and_a_descriptor(self):
        objects = self.objects()
        fonts = {}
        for key, value in objects.items():
            if isinstance(value, dict) and value.get("/Type") == "/Font":
                fonts[value["/BaseFont"][1:]] = value
        self.assertEqual(sorted(fonts), sorted(FONTS))
        for name, font in fonts.items():
            with self.subTest(font=name):
                if name in BASE14:
                    for key in ("/FirstChar", "/LastChar", "/Widths", "/FontDescriptor"):
                        self.assertNotIn(key, font)
                    continue
                self.assertEqual(font["/FirstChar"], 32)
                self.assertEqual(font["/LastChar"], 255)
                self.assertEqual(len(font["/Widths"]), 224)
                self.assertEqual(font["/Encoding"], "/WinAnsiEncoding")
                d = objects[font["/FontDescriptor"]]
                self.assertEqual(d["/Type"], "/FontDescriptor")
                self.assertEqual(d["/FontName"], "/" + name)
                for key in ("/Flags", "/FontBBox", "/ItalicAngle", "/Ascent", "/Descent", "/CapHeight", "/StemV"):
                    self.assertIn(key, d)
                self.assertEqual(len(d["/FontBBox"]), 4)
                self.assertTrue(d["/Flags"] & 32)  # non-symbolic: the encoding applies
                self.assertFalse(d["/Flags"] & 4)
                italic = any(w in name for w in ("Italic", "Oblique"))
                self.assertEqual(bool(d["/Flags"] & 64), italic)
                self.assertEqual(d["/ItalicAngle"] < 0, italic)
                self.assertGreater(d["/Ascent"], 0)
                self.assertLess(d["/Descent"], 0)

    def test_widths_agree_with_the_metric_files(self):
        if not os.path.isdir(AFM_DIR):
            support.missing_reader(self, AFM_DIR, "fonts-urw-base35")
        objects = self.objects()
        widths = {v["/BaseFont"][1:]: v["/Widths"] for v in objects.values()
                  if isinstance(v, dict) and v.get("/Type") == "/Font" and "/Widths" in v}
        self.assertEqual(len(widths), 21)
        for name, table in widths.items():
            with self.subTest(font=name):
                # Oblique and italic faces that the library measures with
                # the widths of their upright face.
                by_code, by_name = afm_widths(URW[name])
                # 39 and 96 are other glyphs in the standard encoding.
                for code in (c for c in range(32, 127) if c not in (39, 96)):
                    self.assertAlmostEqual(table[code - 32], by_code[code], delta=4, msg="code %d" % code)
                for code, glyph in NAMED.items():
                    self.assertAlmostEqual(table[code - 32], by_name[glyph], delta=30, msg=glyph)


if __name__ == "__main__":
    unittest.main()
