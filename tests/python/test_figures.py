"""Figures, symbols and shading patterns from Python, written to PostScript
files, and the geometry routines that return values."""

import textwrap
import unittest

import talvek

import support
from support import run_python


def script(body):
    """A child script that runs body in a fresh temporary folder, prints the
    body words of the PostScript file it wrote and what Ghostscript says
    when it reads the file."""
    return textwrap.dedent("""\
        import os, talvek
        os.environ["SOURCE_DATE_EPOCH"] = "931147500"
        talvek.metafl("POST")
        talvek.page(1001, 1401)
        talvek.tlvini()
        talvek.errmod("PROT", "OFF")
        """) + textwrap.dedent(body) + textwrap.dedent("""\
        talvek.tlvfin()
        text = open("talvek.psc").read()
        print("BODY", " ".join(text[text.index(" scale\\n"):].split()[2:]))
        import subprocess
        gs = subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage",
                             "talvek.psc"], capture_output=True, text=True)
        print("GS", gs.returncode, repr(gs.stdout + gs.stderr))
        """)


def body(completed):
    """The body words of the file; checks that Ghostscript read it."""
    assert "GS 0 ''" in completed.stdout, completed.stdout
    for line in completed.stdout.splitlines():
        if line.startswith("BODY "):
            return line[5:]
    return ""


class Figures(unittest.TestCase):
    def test_rectangles_points_and_page_fill(self):
        support.need_programs(self, "gs")
        r = run_python(script("""
            talvek.recfll(600, 100, 100, 50, talvek.intrgb(1.0, 0.0, 0.0))
            talvek.point(500, 500, 10, 20, talvek.intrgb(0.0, 1.0, 0.0))
            talvek.rectan(100, 200, 50, 20)
            talvek.pagfll(talvek.intrgb(0.0, 0.0, 1.0))
            talvek.rectan(100, 200, 0, 20)
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        words = body(r)
        self.assertIn("1200 2502 1398 2600 255 0 0 e", words)
        self.assertIn("990 1780 1010 1820 0 255 0 e", words)
        self.assertIn("200 2400 u 298 2400 d 298 2362 d 200 2362 d 200 2400 d p", words)
        self.assertIn("0 0 2000 2800 0 0 255 e", words)
        self.assertIn("Warning 2: Incorrect parameter in rectan!   ( 0)", r.stdout)

    def test_sector_circle_arc_and_area(self):
        support.need_programs(self, "gs")
        r = run_python(script("""
            talvek.sector(500, 500, 10, 100, 0.0, 90.0, talvek.intrgb(0.0, 1.0, 0.0))
            talvek.sector(500, 500, 0, 0, 0.0, 90.0, 1)
            talvek.shdpat(16)
            talvek.circle(300, 300, 50)
            talvek.arcell(700, 700, 100, 50, 0.0, 90.0, 0.0)
            talvek.areaf([100, 200, 100], [900, 900, 1000], 3)
            talvek.circsp(20)
            talvek.circsp(0)
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        words = body(r)
        self.assertIn("1000 1800 20 200 0.00 90.00 0 255 0 sec", words)
        self.assertIn("Warning 51: Non positive parameter in sector!   ( 0)", r.stdout)
        self.assertIn("Warning 2: Incorrect parameter in circsp!   ( 0)", r.stdout)
        self.assertEqual(words.count("eofill"), 3)
        self.assertIn("200 1000 u 400 1000 d 200 800 d 200 1000 d eofill", words)

    def test_symbols_and_warnings(self):
        support.need_programs(self, "gs")
        r = run_python(script("""
            talvek.symbol(0, 500, 500)
            talvek.symbol(24, 500, 500)
            talvek.symbol(3, 1100, 500)
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("964 1836 u 964 1764 d 1036 1764 d 1036 1836 d 964 1836 d p", body(r))
        self.assertIn("Warning 2: Incorrect parameter in symbol!   ( 24)", r.stdout)
        self.assertIn("Warning 193: (1100/500) out of page in symbol!", r.stdout)

    def test_patterns(self):
        support.need_programs(self, "gs")
        r = run_python(script("""
            talvek.shdpat(-3)
            talvek.mypat(180, 8, 10, 2)
            talvek.patcyc(31, 2)
            talvek.patcyc(1, 180001)
            talvek.shdfac(0)
            talvek.shdfac(2.0)
            talvek.mypat(0, 1, 9, 0)
            talvek.patcyc(2, 45150)
            talvek.noarln()
            talvek.rectan(100, 100, 100, 200)
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        out = r.stdout
        self.assertIn("in shdpat!   ( -3)", out)
        self.assertEqual(out.count("in mypat!"), 4)
        self.assertIn("in patcyc!   ( 31)", out)
        self.assertIn("Warning 2: Incorrect parameter in patcyc!\n", out)
        self.assertIn("Warning 2: Incorrect parameter in shdfac!\n", out)
        # Density 9, factor 2: horizontal lines 2 * 46.9999 units apart at
        # the multiples of the spacing: 188 and 282 lie inside 100..299.
        words = body(r)
        self.assertEqual(words.count(" u "), 2)
        self.assertIn("200 2424 u 398 2424 d p 200 2236 u 398 2236 d p", words)

    def test_geometry_values(self):
        xm, ym, rad = talvek.circ3p(0.0, 0.0, 2.0, 0.0, 0.0, 2.0)
        self.assertAlmostEqual(xm, 1.0)
        self.assertAlmostEqual(ym, 1.0)
        self.assertAlmostEqual(rad, 2.0 ** 0.5)
        xp, yp = [0.0] * 3, [0.0] * 3
        self.assertIsNone(talvek.bezier([0.0, 1.0, 2.0], [0.0, 2.0, 0.0], 3, xp, yp, 3))
        self.assertEqual(xp, [0.0, 1.0, 2.0])
        self.assertEqual(yp, [0.0, 1.0, 0.0])

    def test_collinear_points_warn(self):
        r = run_python(textwrap.dedent("""\
            import talvek
            print(talvek.circ3p(0.0, 0.0, 1.0, 1.0, 2.0, 2.0))
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("Warning 102: Points are collinear in circ3p!", r.stdout)


class GhostscriptReadsTheFile(unittest.TestCase):
    def test_every_figure_renders(self):
        support.need_programs(self, "gs")
        r = run_python(textwrap.dedent("""\
            import subprocess, talvek
            talvek.metafl("PSCL")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            for i in range(24):
                talvek.symbol(i, 100 + 35 * i, 100)
            for i in range(18):
                talvek.shdpat(i)
                talvek.rectan(100 + 50 * i, 300, 40, 200)
            talvek.shdpat(16)
            talvek.circle(300, 800, 100)
            talvek.sector(700, 800, 20, 150, 30.0, 300.0, 5)
            talvek.pagfll(255)
            talvek.newpag()
            talvek.arcell(500, 500, 200, 100, 0.0, 270.0, 45.0)
            talvek.tlvfin()
            gs = subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage",
                                 "talvek.psc"], capture_output=True, text=True)
            print("GS", gs.returncode, repr(gs.stdout + gs.stderr))
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("GS 0 ''", r.stdout)


if __name__ == "__main__":
    unittest.main()
