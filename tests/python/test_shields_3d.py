"""Shielded regions, the pair sort, the simple 3-D figures and the settings
of 3-D drawing from Python: lines written to SVG files are cut by the
regions (read back with an XML parser), and warnings and values come back
as in C."""

import textwrap
import unittest
import xml.etree.ElementTree as ET

import talvek

import support
from support import run_python


def svg_script(body):
    """A child script: a unit-scale SVG page, body, then the polylines of
    the file printed one per line as their points."""
    return textwrap.dedent("""\
        import os, talvek
        import xml.etree.ElementTree as ET
        os.environ["SOURCE_DATE_EPOCH"] = "0"
        talvek.metafl("SVG")
        talvek.page(853, 603)
        talvek.sclmod("FULL")
        talvek.tlvini()
        talvek.errmod("PROT", "OFF")
        """) + textwrap.dedent(body) + textwrap.dedent("""\
        talvek.tlvfin()
        root = ET.parse("talvek.svg").getroot()
        for e in root.iter():
            if e.tag.endswith("polyline") or e.tag.endswith("line"):
                pts = e.get("points") or "%s,%s %s,%s" % (e.get("x1"), e.get("y1"), e.get("x2"), e.get("y2"))
                print("LINE", " ".join(pts.replace(",", " ").split()))
        """)


def lines(completed):
    out = []
    for line in completed.stdout.splitlines():
        if line.startswith("LINE "):
            v = [float(t) for t in line[5:].split()]
            out.append(list(zip(v[0::2], v[1::2])))
    return out


class ShieldedRegions(unittest.TestCase):
    def test_regions_cut_lines_in_the_file(self):
        r = run_python(svg_script("""
            talvek.frame(0)
            talvek.shlrec(100, 100, 101, 51)
            talvek.shlcir(600, 400, 50)
            talvek.shlpol([300, 500, 400], [500, 500, 300], 3)
            print("COUNT", talvek.shlind())
            talvek.line(50, 125, 250, 125)
            talvek.line(500, 400, 700, 400)
            talvek.line(250, 450, 550, 450)
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("COUNT 3", r.stdout)
        got = lines(r)
        xs = sorted((round(p[0][0]), round(p[-1][0])) for p in got)
        # Each line is drawn up to its region and on after it.
        self.assertEqual(xs, [(50, 100), (200, 250), (250, 325), (475, 550), (500, 550), (650, 700)], got)

    def test_list_routines_and_warnings(self):
        r = run_python(textwrap.dedent("""\
            import talvek
            talvek.metafl("SVG")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            for i in range(166):
                talvek.shlrec(10 * i, 10, 5, 5)
            talvek.shlrec(0, 500, 5, 5)
            print("FULL", talvek.shlind())
            talvek.shldel(0)
            talvek.shield("SYMB", "ON")
            talvek.symbol(3, 400, 400)
            talvek.shlell(100, 100, 30, 10, 45.0)
            talvek.shlpie(300, 300, 40, 0.0, 400.0)
            talvek.shlrct(500, 500, 20, 10, 30.0)
            talvek.shlvis(0, "OFF")
            talvek.shlres(2)
            print("AFTER", talvek.shlind())
            talvek.shield("SYMB", "RESE")
            print("LEFT", talvek.shlind())
            talvek.shlpol([1, 1, 1], [2, 2, 2], 3)
            talvek.shlsur()
            talvek.tlvfin()
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("Warning 47: Blanking buffer overflow in shlrec!", r.stdout)
        self.assertIn("FULL 166", r.stdout)
        self.assertIn("AFTER 2", r.stdout)  # the symbol's region and the ellipse
        self.assertIn("LEFT 1", r.stdout)
        self.assertIn("Warning 30", r.stdout)

    def test_sort_of_pairs(self):
        x, y = [3.0, 1.0, 2.0], [30.0, 10.0, 20.0]
        self.assertIsNone(talvek.sortr2(x, y, 3, "A"))
        self.assertEqual((x, y), ([1.0, 2.0, 3.0], [10.0, 20.0, 30.0]))
        talvek.sortr2(x, y, 3, "d")
        self.assertEqual((x, y), ([3.0, 2.0, 1.0], [30.0, 20.0, 10.0]))
        if support.numpy is not None:
            a = support.numpy.array([2.0, 1.0])
            b = support.numpy.array([5.0, 4.0])
            talvek.sortr2(a, b, 2, "A")
            self.assertEqual(list(a), [1.0, 2.0])
            self.assertEqual(list(b), [4.0, 5.0])


class Settings3d(unittest.TestCase):
    def test_settings_figures_and_positions(self):
        r = run_python(textwrap.dedent("""\
            import talvek
            talvek.metafl("SVG")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.proj3d("ORTH")
            talvek.rot3d(0.0, 30.0, 0.0005)
            talvek.setfce("BOTT")
            talvek.clip3d("EYE")
            talvek.mshclr(-2)
            talvek.mshcrv(3)
            talvek.nohide()
            talvek.hsym3d(0.0)
            talvek.setres3d(0.0, 1.0, 1.0)
            talvek.box3d()
            talvek.quad3d(0.0, 0.0, 0.0, 1.0, 1.0, 1.0)
            talvek.pyra3d(0.0, 0.0, 0.0, 1.0, 1.0, 2.0, 5)
            print("POS", talvek.pos3pt(1.0, 2.0, 3.0))
            print("REL", talvek.rel3pt(1.0, 2.0, 3.0))
            talvek.tlvfin()
            talvek.proj3d("PERS")
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        out = r.stdout
        self.assertIn("Warning 2: Incorrect parameter in mshclr!", out)
        self.assertIn("Warning 2: Incorrect parameter in hsym3d!", out)
        self.assertIn("Warning 2: Incorrect parameter in setres3d!", out)
        for name in ("box3d", "quad3d", "pyra3d", "pos3pt", "rel3pt"):
            self.assertIn("Warning 3: Incorrect level in %s!" % name, out)
        self.assertIn("Warning 3: Incorrect level in proj3d!", out)
        self.assertIn("POS (0.0, 0.0, 0.0)", out)
        self.assertIn("REL (0.0, 0.0)", out)
        self.assertNotIn("in rot3d", out)
        self.assertNotIn("in setfce", out)
        self.assertNotIn("in clip3d", out)


if __name__ == "__main__":
    unittest.main()
