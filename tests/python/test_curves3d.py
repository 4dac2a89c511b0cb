"""Coloured and 3-D curves and 3-D bars from Python: bars3d into SVG (read
with ElementTree, checked by xmllint, rendered by rsvg-convert and read by
Pillow) with its faces drawn from the farthest, also into a depth list
that the script opened; curv3d tubes exported as PLY and read back by the
numpy reader of the PLY tests; curv4d and the tubes rendered to PNG and
counted with Pillow; curve3 and the module's plot3 quick plot into PDF
checked by qpdf and rendered by pdftoppm; thkc3d and the argument errors
of plot3."""

import os
import re
import subprocess
import tempfile
import textwrap
import unittest
from xml.etree import ElementTree

import talvek

import support
from support import run_python, script
from test_ply_export import read_ply
from test_quick_plots import coloured, ink, render

HEAD_3D = """\
talvek.filmod("DELETE")
talvek.tlvini()
talvek.errmod("PROT", "OFF")
talvek.nograf()
talvek.graf3d(0.0, 10.0, 0.0, 2.0, 0.0, 10.0, 0.0, 2.0, 0.0, 10.0, 0.0, 2.0)
"""


class Curves3dTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)

    def run_ok(self, body, head=""):
        r = run_python(script(body, head), cwd=self.tmp.name)
        self.assertEqual(r.returncode, 0, r.stderr)
        return r.stdout

    def path(self, name):
        return os.path.join(self.tmp.name, name)

    def page_3d(self, fmt, name, body, head=""):
        """Runs body inside a 3-D axis system on a page of format fmt
        written to name; returns the script's output."""
        return self.run_ok(head + 'talvek.metafl(%r)\ntalvek.setfil(%r)\n' % (fmt, name) + HEAD_3D + body +
                           "\ntalvek.endgrf()\ntalvek.tlvfin()\n")

    def svg_fills(self, name):
        """Fill colours of the SVG polygons in document order (the file
        parsed with ElementTree and checked by xmllint)."""
        support.need_programs(self, "xmllint")
        p = self.path(name)
        r = subprocess.run(["xmllint", "--noout", "--nonet", p], capture_output=True, text=True)
        self.assertEqual((r.returncode, r.stderr), (0, ""))
        fills = []
        for el in ElementTree.parse(p).iter():
            if el.tag.rsplit("}", 1)[-1] == "polygon":
                fills.append(el.get("fill"))
        return fills

    def svg_picture(self, name):
        """The SVG page rendered by rsvg-convert, as a Pillow RGB image."""
        support.need_programs(self, "rsvg-convert")
        Image = support.need_module(self, "PIL.Image")
        out = self.path(name + ".png")
        r = subprocess.run(["rsvg-convert", "-o", out, self.path(name)], capture_output=True, text=True)
        self.assertEqual((r.returncode, r.stderr), (0, ""))
        with Image.open(out) as im:
            return im.convert("RGB")

    def png(self, name):
        Image = support.need_module(self, "PIL.Image")
        with Image.open(self.path(name)) as im:
            return im.convert("RGB")

    # ---- bars3d --------------------------------------------------------------------------

    BARS = """\
talvek.setrgb(1.0, 0.0, 0.0)
red = talvek.getclr()
talvek.setrgb(0.0, 0.0, 1.0)
blue = talvek.getclr()
talvek.color("FORE")
# The near box first: x 8, y 2 is nearer to the default viewpoint.
talvek.bars3d([8.0, 2.0], [2.0, 8.0], [0.0, 0.0], [6.0, 6.0], [2.0, 2.0], [2.0, 2.0], [red, blue], 2)
"""

    def test_bars3d_faces_from_the_farthest(self):
        self.page_3d("SVG", "bars.svg", self.BARS)
        fills = self.svg_fills("bars.svg")
        # Three faces of two triangles per box, the far (blue) box first.
        self.assertEqual(fills, ["#0000ff"] * 6 + ["#ff0000"] * 6)
        im = self.svg_picture("bars.svg")
        reds = sum(1 for p in im.getdata() if p[0] > 200 and p[1] < 60 and p[2] < 60)
        blues = sum(1 for p in im.getdata() if p[2] > 200 and p[0] < 60 and p[1] < 60)
        self.assertGreater(reds, 500)
        self.assertGreater(blues, 500)

    def test_bars3d_joins_a_depth_list_of_the_script(self):
        # A cube far behind, added to the script's list before the bars;
        # the bars do not draw the list themselves.
        body = textwrap.dedent("""\
            print("list", talvek.dbfini())
            talvek.setrgb(0.0, 1.0, 0.0)
            talvek.plat3d(1.0, 9.0, 1.0, 1.0, "CUBE")
            talvek.color("FORE")
            """) + self.BARS + textwrap.dedent("""\
            print("after bars", talvek.getlev())
            talvek.dbffin()
            """)
        out = self.page_3d("SVG", "joined.svg", body)
        self.assertIn("list 0", out)
        fills = self.svg_fills("joined.svg")
        self.assertEqual(fills, ["#00ff00"] * 6 + ["#0000ff"] * 6 + ["#ff0000"] * 6)

    def test_bars3d_skips_only_the_box_outside_the_scaling(self):
        out = self.page_3d("SVG", "skip.svg", textwrap.dedent("""\
            talvek.bars3d([2.0, 20.0, 8.0], [2.0, 5.0, 8.0], [0.0] * 3, [3.0] * 3, [1.0] * 3, [1.0] * 3,
                          [3, 4, 5], 3)
            """))
        self.assertEqual(len(self.svg_fills("skip.svg")), 12)
        self.assertIn("out of axis scaling", out)

    # ---- curv3d, tubes -------------------------------------------------------------------------

    def test_curv3d_tube_as_ply(self):
        np = support.need_module(self, "numpy")
        body = textwrap.dedent("""\
            talvek.shdmod("3D", "CURV")
            talvek.shdmod("OFF", "CULL")
            talvek.thkc3d(0.2)
            talvek.setrgb(0.0, 0.5, 1.0)
            talvek.plyini("STAN")
            talvek.curv3d([2.0, 4.0, 8.0], [5.0, 5.0, 5.0], [5.0, 5.0, 5.0], 3)
            talvek.plyfin("tube.ply", "tube")
            """)
        self.page_3d("VIRT", "unused", body)
        xyz, rgb, faces, name = read_ply(np, self.path("tube.ply"))
        self.assertEqual(name, "tube")
        # 40 sides (radius 0.2 box units) on each of the two segments.
        self.assertEqual(len(faces), 80)
        self.assertTrue(all(len(f) == 4 for f in faces))
        self.assertTrue(np.allclose(np.hypot(xyz[:, 1] - 5, xyz[:, 2] - 5), 1.0, atol=1e-5))
        self.assertEqual(sorted(set(np.round(xyz[:, 0], 4))), [2.0, 4.0, 8.0])
        self.assertEqual({tuple(c) for c in rgb}, {(0, 128, 255)})

    def test_crvt3d_radii_and_colours_per_segment_as_ply(self):
        np = support.need_module(self, "numpy")
        body = textwrap.dedent("""\
            talvek.shdmod("OFF", "CULL")
            talvek.setrgb(1.0, 0.0, 0.0)
            red = talvek.getclr()
            talvek.setrgb(0.0, 0.0, 1.0)
            blue = talvek.getclr()
            talvek.plyini("STAN")
            talvek.crvt3d([2.0, 4.0, 8.0], [5.0, 5.0, 5.0], [5.0, 5.0, 5.0], [0.1, 0.2, 0.2], [red, blue, -1], 3)
            talvek.plyfin("tube.ply", "tube")
            """)
        self.page_3d("VIRT", "unused", body)
        xyz, rgb, faces, name = read_ply(np, self.path("tube.ply"))
        # 40 sides (largest radius 0.2 box units) on each of the two segments;
        # the tube widens from 0.1 to 0.2 on the first, stays 0.2 on the second.
        self.assertEqual(len(faces), 80)
        radius = np.round(np.hypot(xyz[:, 1] - 5, xyz[:, 2] - 5), 4)
        at = {x: sorted(set(radius[np.round(xyz[:, 0], 4) == x])) for x in (2.0, 4.0, 8.0)}
        self.assertEqual(at, {2.0: [0.5], 4.0: [1.0], 8.0: [1.0]})
        # Lighting is off: the first segment is red, the second blue.
        first = [tuple(rgb[v]) for f in faces for v in f if xyz[v, 0] < 3.0]
        last = [tuple(rgb[v]) for f in faces for v in f if xyz[v, 0] > 7.0]
        self.assertEqual(set(first), {(255, 0, 0)})
        self.assertEqual(set(last), {(0, 0, 255)})

    def test_crvt3d_refusals(self):
        out = self.run_ok(textwrap.dedent("""\
            talvek.metafl("VIRT")
            talvek.tlvini()
            talvek.nograf()
            talvek.graf3d(0.0, 10.0, 0.0, 2.0, 0.0, 10.0, 0.0, 2.0, 0.0, 10.0, 0.0, 2.0)
            talvek.crvt3d([1.0], [1.0], [1.0], [0.1], [-1], 1)
            talvek.endgrf()
            talvek.graf3(0.0, 10.0, 0.0, 2.0, 0.0, 10.0, 0.0, 2.0, 0.0, 10.0, 0.0, 2.0)
            talvek.crvt3d([1.0, 2.0], [1.0, 2.0], [1.0, 2.0], [0.1, 0.1], [-1, -1], 2)
            talvek.endgrf()
            talvek.tlvfin()
            """))
        self.assertIn("Warning 2: Incorrect parameter in crvt3d!   ( 1)", out)
        self.assertIn("Warning 35: Confusion of graf3d and graf3 in crvt3d!", out)

    def test_curv3d_tube_thickness_and_polyline_on_png(self):
        def picture(name, setup):
            self.page_3d("PNG", name, setup + "\ntalvek.setrgb(1.0, 0.0, 0.0)\n"
                         "talvek.curv3d([1.0, 5.0, 9.0], [1.0, 9.0, 1.0], [2.0, 8.0, 2.0], 3)\n",
                         head='talvek.imgfmt("RGB")\n')
            im = self.png(name)
            return sum(1 for p in im.getdata() if p[0] > 150 and p[1] < 100 and p[2] < 100)

        line = picture("line.png", "")
        thin = picture("thin.png", 'talvek.shdmod("3D", "CURV")\ntalvek.thkc3d(0.02)')
        thick = picture("thick.png", 'talvek.shdmod("3D", "CURV")\ntalvek.thkc3d(0.1)')
        self.assertGreater(line, 100)
        self.assertGreater(thin, line)
        self.assertGreater(thick, 3 * thin)

    def test_curv3d_symbols_and_legend(self):
        out = self.page_3d("VIRT", "unused", textwrap.dedent("""\
            talvek.incmrk(-1)
            talvek.polcrv("SPLI")
            talvek.curv3d([1.0, 5.0], [1.0, 5.0], [1.0, 5.0], 2)
            talvek.incmrk(0)
            talvek.curv3d([1.0, 5.0], [1.0, 5.0], [1.0, 5.0], 2)
            """))
        # Symbols only draw no line: the curve mode is checked for the line.
        self.assertEqual(out.count("Warning 14: Linear interpolation must be used in curv3d!"), 1, out)

    # ---- curv4d ---------------------------------------------------------------------------------

    def test_curv4d_colours_by_the_fourth_value(self):
        body = textwrap.dedent("""\
            talvek.hsym3d(0.4)
            talvek.marker(5)
            n = 5
            xs = [1.0 + 2 * i for i in range(n)]
            talvek.zscale(0.0, 100.0)
            talvek.curv4d(xs, xs, xs, [20.0 + 18.0 * i for i in range(n)], n)
            """)
        self.page_3d("PNG", "c4.png", body, head='talvek.imgfmt("RGB")\n')
        im = self.png("c4.png")
        counts = {}
        for p in im.getdata():
            if max(p) - min(p) > 80:
                counts[p] = counts.get(p, 0) + 1
        big = [c for c, k in counts.items() if k > 50]
        self.assertGreaterEqual(len(big), 5, counts)

    def test_curv4d_and_curv3d_refusals(self):
        out = self.run_ok(textwrap.dedent("""\
            talvek.metafl("VIRT")
            talvek.tlvini()
            talvek.nograf()
            talvek.graf3(0.0, 10.0, 0.0, 2.0, 0.0, 10.0, 0.0, 2.0, 0.0, 10.0, 0.0, 2.0)
            talvek.curv3d([1.0], [1.0], [1.0], 1)
            talvek.curv4d([1.0], [1.0], [1.0], [1.0], 1)
            talvek.endgrf()
            talvek.thkc3d(-1.0)
            talvek.thkc3d(float("nan"))
            talvek.tlvfin()
            """))
        self.assertIn("Warning 35: Confusion of graf3d and graf3 in curv3d!", out)
        self.assertIn("Warning 35: Confusion of graf3d and graf3 in curv4d!", out)
        self.assertEqual(out.count("Warning 2: Incorrect parameter in thkc3d!"), 2, out)

    # ---- curve3 and plot3 ---------------------------------------------------------------------

    def test_curve3_cells_in_a_colour_axis_system(self):
        im, out = render(self, textwrap.dedent("""\
            talvek.tlvini()
            talvek.graf3(0.0, 10.0, 0.0, 2.0, 0.0, 10.0, 0.0, 2.0, 0.0, 100.0, 0.0, 20.0)
            talvek.setres(30, 30)
            xs = [0.5 + i for i in range(10)]
            talvek.curve3(xs, xs, [10.0 * i for i in range(10)], 10)
            talvek.endgrf()
            talvek.tlvfin()
            """))
        # The cells and the colour bar.
        self.assertGreater(coloured(im), 200)

    def test_plot3_quick_plot(self):
        xs = [1, 2, 3, 4, 5, 6, 7, 8, 9]
        im, out = render(self, "talvek.plot3(%r, %r, %r)\nprint('level', talvek.getlev())\n" %
                         (xs, [9 - x for x in xs], [x * x for x in xs]))
        self.assertIn("level 3", out)
        self.assertGreater(ink(im, (0.1, 0.1, 0.9, 0.9)), 200)
        self.assertGreater(coloured(im), 100)

    def test_plot3_argument_errors(self):
        cases = [
            (([1, 2], [1, 2], [1]), ValueError, "mismatch of array sizes"),
            (([1, 2], [1], [1, 2]), ValueError, "mismatch of array sizes"),
            (([], [], []), ValueError, "empty sequence"),
            (([1], [1]), TypeError, None),
            (([1], [1], 3), ValueError, "parameter is not a sequence"),
        ]
        for args, exc, text in cases:
            with self.subTest(args=args):
                with self.assertRaises(exc) as cm:
                    talvek.plot3(*args)
                if text:
                    self.assertEqual(str(cm.exception), text)
                self.assertEqual(talvek.getlev(), 0, "nothing was opened")


if __name__ == "__main__":
    unittest.main()
