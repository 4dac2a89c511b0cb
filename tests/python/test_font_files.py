"""Fonts read from files, through the module: bitmap fonts (bmpfnt) measured
against the BDF files as FreeType reads them, TrueType fonts (ttfont) drawn
into SVG and compared with the glyphs as fontTools reads them, filled
characters (shdcha), and the warnings of both."""

import ast
import os
import re
import shutil
import tempfile
import textwrap
import unittest

from support import need_module, run_python, script

SOURCE = os.environ.get("TALVEK_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
DATA_FONTS = os.path.join(SOURCE, "data", "fonts")
FIXTURES = os.path.join(SOURCE, "tests", "data", "fonts")
OUTLINES = os.path.join(FIXTURES, "outlines.ttf")
DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"

# The default raster picture of a landscape page is 853 x 603 pixels.
PAGE = (2970, 2100)
SCALE = min(853 / PAGE[0], 603 / PAGE[1])


def polylines(svg):
    """The point lists of the SVG file's polylines."""
    out = []
    for body in re.findall(r'<polyline points="([^"]*)"', svg):
        nums = [float(v) for v in re.findall(r"-?\d+\.\d+", body)]
        out.append(list(zip(nums[0::2], nums[1::2])))
    return out


class BitmapFonts(unittest.TestCase):
    def advances(self, name, text):
        freetype = need_module(self, "freetype")
        face = freetype.Face(os.path.join(DATA_FONTS, name + ".bdf"))
        out = []
        for ch in text:
            face.load_char(ch)
            out.append(face.glyph.advance.x >> 6)
        return out

    def test_lengths_follow_the_chosen_file(self):
        # Pixel size trunc(1.2 h s) at the picture scale s < 0.3: h = 60 gives
        # 20 pixels (the largest files), h = 40 gives 13, h = 28 gives 9 and
        # h = 22 gives 7.
        cases = [(60, "HELV", "helve18"), (60, "COMP", "complx18"), (60, "SIMP", "simplx14"),
                 (40, "HELV", "helve14"), (40, "SIMP", "simplx14"), (28, "COMP", "complx10"),
                 (28, "SIMP", "simplx10"), (22, "SIMP", "simplx8"), (22, "HELV", "helve10")]
        text = "TALVEK Ag"
        r = run_python(script("""
            talvek.metafl("VIRT")
            talvek.page(%d, %d)
            talvek.tlvini()
            for h, family in %r:
                talvek.height(h)
                talvek.bmpfnt(family)
                print("length", h, family, talvek.nlmess(%r))
            talvek.tlvfin()
            """ % (PAGE[0], PAGE[1], [(h, f) for h, f, _ in cases], text)))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("Warnings: 0 ", r.stdout)
        for h, family, name in cases:
            widths = self.advances(name, text)
            gap = int(0.18 * h)
            expected = sum(w / SCALE for w in widths) + (len(text) - 1) * gap
            got = re.search(r"length %d %s (\d+)" % (h, family), r.stdout)
            self.assertIsNotNone(got, r.stdout)
            self.assertLessEqual(abs(int(got.group(1)) - expected), 1.0, (h, family, name, expected))

    def test_warnings(self):
        empty = tempfile.mkdtemp()
        try:
            r = run_python(script("""
                talvek.metafl("PDF")
                talvek.tlvini()
                talvek.bmpfnt("HELV")
                talvek.tlvfin()
                talvek.metafl("VIRT")
                talvek.tlvini()
                talvek.bmpfnt("ARIAL")
                os.environ["TALVEK"] = %r
                talvek.bmpfnt("COMP")
                print("fonts", talvek.nlmess("A") > 0)
                talvek.tlvfin()
                """ % empty))
        finally:
            shutil.rmtree(empty)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("Warning 157: Bitmat fonts can only be used for raster output in BMPFNT!", r.stdout)
        self.assertRegex(r.stdout, r"Warning +2: .*BMPFNT!? +\(ARIAL\)")
        self.assertIn("Warning 159: Open error for bitmap font in BMPFNT!", r.stdout)
        # The stroke font still measures the text.
        self.assertIn("fonts True", r.stdout)

    def test_argument_errors(self):
        import talvek
        with self.assertRaises(TypeError):
            talvek.bmpfnt(3)
        with self.assertRaises(TypeError):
            talvek.ttfont()
        with self.assertRaises(TypeError):
            talvek.shdcha(1)


class TrueTypeFonts(unittest.TestCase):
    def svg_of(self, body, head=""):
        """Runs body in a plot on an SVG page; the console output and the file."""
        r = run_python(script(textwrap.dedent("""\
            talvek.metafl("SVG")
            talvek.page(%d, %d)
            talvek.tlvini()
            """) % PAGE + textwrap.dedent(body) + textwrap.dedent("""\
            talvek.tlvfin()
            print("SVGFILE=" + repr(open("talvek.svg").read()))
            """), head))
        self.assertEqual(r.returncode, 0, r.stderr)
        svg = ast.literal_eval(r.stdout.split("SVGFILE=", 1)[1].strip())
        return r.stdout, svg

    def test_letter_a_as_fonttools_reads_it(self):
        ttlib = need_module(self, "fontTools.ttLib")
        font = ttlib.TTFont(OUTLINES)
        glyf = font["glyf"]
        a = glyf[font.getBestCmap()[ord("A")]]
        points = list(a.getCoordinates(glyf)[0])
        ends = list(a.endPtsOfContours)
        ymax = a.yMax
        h = 140
        out, svg = self.svg_of("""
            talvek.ttfont(%r)
            talvek.height(%d)
            talvek.messag("A", 400, 300)
            """ % (OUTLINES, h))
        self.assertIn("Warnings: 0 ", out)
        lines = polylines(svg)
        self.assertEqual([len(p) for p in lines], [e - s + 1 for s, e in zip([-1] + ends, ends)])
        # One scale maps font units to the file (x to the right, y downwards
        # from the baseline), and the character A is h plot units tall.
        fx_all = [x for x, _ in points]
        xs = [x for p in lines for x, _ in p]
        f = (max(xs) - min(xs)) / (max(fx_all) - min(fx_all))
        self.assertAlmostEqual(f, h / ymax * SCALE, delta=2e-3 * f)
        x0, y0 = lines[0][0]
        start = 0
        for poly, end in zip(lines, ends):
            contour = points[start:end + 1]
            start = end + 1
            # The contour starts at its first point and ends there again.
            for (px, py), (fx, fy) in zip(poly, contour + contour[:1]):
                self.assertAlmostEqual(px, x0 + (fx - points[0][0]) * f, delta=0.015)
                self.assertAlmostEqual(py, y0 - (fy - points[0][1]) * f, delta=0.015)
        self.assertAlmostEqual(max(y for p in lines for _, y in p) - min(y for p in lines for _, y in p),
                               h * SCALE, delta=0.1)

    def test_filled_characters_and_the_search(self):
        data = tempfile.mkdtemp()
        try:
            os.makedirs(os.path.join(data, "fonts"))
            shutil.copy(OUTLINES, os.path.join(data, "fonts", "talvek_fixture.ttf"))
            out, svg = self.svg_of("""
                talvek.height(140)
                talvek.ttfont("talvek_fixture.ttf")
                talvek.messag("A", 100, 300)
                talvek.ttfont("DejaVuSans.ttf")
                talvek.messag("H", 1800, 300)
                talvek.ttfont("talvek_fixture.ttf")
                talvek.shdcha()
                talvek.messag("A", 1000, 300)
                """, head="os.environ['TALVEK'] = %r\n" % data)
        finally:
            shutil.rmtree(data)
        self.assertIn("Warnings: 0 ", out)
        lines = polylines(svg)
        # The outline of A (two contours), H of DejaVu Sans (one contour of
        # twelve straight segments), and the filled A.
        self.assertEqual([len(p) for p in lines], [4, 4, 13, 4, 4])
        # The filled A: hatch lines between its outline, none in its hole
        # (the hole's corners in font units are (200,100), (400,100),
        # (300,400), and a hatch line crossing the hole stops at its edges).
        hatch = [tuple(float(v) for v in m) for m in
                 re.findall(r'<line x1="([-\d.]+)" y1="([-\d.]+)" x2="([-\d.]+)" y2="([-\d.]+)"', svg)]
        self.assertGreater(len(hatch), 40)
        outer, hole = lines[3], lines[4]
        xs = [x for x, _ in outer]
        for x1, y1, x2, y2 in hatch:
            self.assertAlmostEqual(y1, y2, places=2)
            self.assertGreaterEqual(min(x1, x2), min(xs) - 0.05)
            self.assertLessEqual(max(x1, x2), max(xs) + 0.05)
        hy = [y for _, y in hole]
        inside = [s for s in hatch if min(hy) + 0.5 < s[1] < max(hy) - 0.5]
        self.assertTrue(inside)
        hx = sorted(x for x, _ in hole)
        for x1, _, x2, _ in inside:
            # Each piece lies left or right of the hole's middle, never across it.
            mid = (hx[0] + hx[-1]) / 2
            self.assertFalse(min(x1, x2) < mid - 0.05 < mid + 0.05 < max(x1, x2), (x1, x2))

    def test_warnings_keep_the_font_in_use(self):
        cases = [("nothing_here.ttf", "Warning 36: File error in tffont!"),
                 (os.path.join(FIXTURES, "nounicode.ttf"),
                  "Warning 183: No Microsoft encoding found in table cmap in tffont!"),
                 (os.path.join(FIXTURES, "format6.ttf"), "Warning 184: Format should be 4 in table cmap in tffont!")]
        body = "talvek.ttfont(%r)\ntalvek.height(140)\n" % OUTLINES
        for name, _ in cases:
            body += "talvek.ttfont(%r)\ntalvek.messag('A', 100, 300)\n" % name
        out, svg = self.svg_of(body)
        for _, text in cases:
            self.assertIn(text, out)
        # After each failed load the letter is still drawn with the first font.
        self.assertEqual([len(p) for p in polylines(svg)], [4, 4] * len(cases))

    def test_level(self):
        r = run_python(script("""
            talvek.ttfont("DejaVuSans.ttf")
            talvek.bmpfnt("HELV")
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("Warning 3: Incorrect level in tffont!", r.stdout)
        self.assertIn("Warning 3: Incorrect level in BMPFNT!", r.stdout)


if __name__ == "__main__":
    unittest.main()
