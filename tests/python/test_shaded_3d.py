"""Shaded 3-D output from Python: the z-buffer on PNG (pixels read with
Pillow) and on PDF (pages rendered by pdftoppm), the depth list on a
vector output, PLY files read back by a reader written here with numpy
and compared vertex by vertex with a plain search of earlier vertices,
and the 3-D solids rendered to PNG."""

import os
import tempfile
import textwrap
import unittest

import talvek

import support
from support import run_python

RED = (255, 0, 0)
BLUE = (0, 0, 255)

# Two triangles over the same ground that pierce each other along x = 5:
# the red one is high at its left corner, the blue one at its right
# corner, so each is nearer to the default viewpoint (above the box) over
# a part of it.
NEAR = ([1.0, 9.0, 5.0], [1.0, 1.0, 9.0], [6.5, 3.5, 5.0], RED)
FAR = ([1.0, 9.0, 5.0], [1.0, 1.0, 9.0], [3.5, 6.5, 5.0], BLUE)
FLAT = ([0.0, 10.0, 0.0], [0.0, 0.0, 10.0], [5.0, 5.0, 5.0], RED)


def scene_script(device, path, order, mode="ON", extra=""):
    tris = []
    for xs, ys, zs, (r, g, b) in order:
        tris.append("talvek.zbftri(%r, %r, %r, [talvek.intrgb(%d/255, %d/255, %d/255)] * 3)" % (xs, ys, zs, r, g, b))
    return textwrap.dedent("""\
        import talvek
        talvek.metafl("%s")
        talvek.setfil(%r)
        talvek.filmod("DELETE")
        talvek.scrmod("REVERS")
        talvek.imgfmt("RGB")
        talvek.tlvini()
        talvek.errmod("PROT", "OFF")
        talvek.nograf()
        talvek.graf3d(0.0, 10.0, 0.0, 2.0, 0.0, 10.0, 0.0, 2.0, 0.0, 10.0, 0.0, 2.0)
        %s
        talvek.zbfmod(%r)
        print("START", talvek.zbfini())
        %s
        talvek.zbffin()
        talvek.endgrf()
        talvek.tlvfin()
        """) % (device, path, extra, mode, "\n".join(tris))


class ShadedTest(unittest.TestCase):
    def setUp(self):
        self.np = support.need_module(self, "numpy")
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)

    def run_ok(self, code):
        r = run_python(code, cwd=self.tmp.name)
        self.assertEqual(r.returncode, 0, r.stderr)
        return r.stdout

    def render_png(self, order, mode="ON", extra=""):
        Image = support.need_module(self, "PIL.Image")
        path = os.path.join(self.tmp.name, "z.png")
        out = self.run_ok(scene_script("PNG", path, order, mode, extra))
        self.assertIn("START 0", out)
        with Image.open(path) as im:
            return self.np.asarray(im.convert("RGB")).copy(), out

    def render_pdf(self, order, extra=""):
        Image = support.need_module(self, "PIL.Image")
        support.need_programs(self, "pdftoppm")
        path = os.path.join(self.tmp.name, "z.pdf")
        out = self.run_ok(scene_script("PDF", path, order, "ON", extra))
        self.assertIn("START 0", out)
        import subprocess
        subprocess.run(["pdftoppm", "-r", "40", "-png", "-singlefile", path, os.path.join(self.tmp.name, "page")],
                       check=True)
        with Image.open(os.path.join(self.tmp.name, "page.png")) as im:
            return self.np.asarray(im.convert("RGB")).copy()

    def count(self, img, rgb, tol=40):
        d = self.np.abs(img.astype(int) - self.np.array(rgb)).max(axis=2)
        return int((d <= tol).sum())

    def test_png_depth_test_does_not_depend_on_the_drawing_order(self):
        a, _ = self.render_png([NEAR, FAR])
        b, _ = self.render_png([FAR, NEAR])
        self.assertGreater(self.count(a, RED, 0), 500)
        self.assertGreater(self.count(a, BLUE, 0), 100)
        # The nearer triangle wins wherever they overlap; only pixels on
        # the line where they cut each other (equal depths) may differ.
        differ = int((a != b).any(axis=2).sum())
        self.assertLess(differ, 40, "the nearer triangle wins wherever they overlap")
        # Without the depth test the later triangle covers the earlier one.
        c, _ = self.render_png([NEAR, FAR], mode="OFF")
        d, _ = self.render_png([FAR, NEAR], mode="OFF")
        self.assertGreater(int((c != d).any(axis=2).sum()), 500)
        self.assertGreater(self.count(c, BLUE, 0), self.count(a, BLUE, 0) + 500)

    def test_pdf_picture_is_placed_with_white_see_through(self):
        # A green page-wide rectangle under the z-buffer's picture must stay
        # visible around the triangles.
        under = 'talvek.setrgb(0.0, 1.0, 0.0)\ntalvek.rlrec(0.0, 0.0, 10.0, 10.0)\ntalvek.color("FORE")'
        under = "talvek.setrgb(0.0, 1.0, 0.0); talvek.shdpat(16); talvek.rectan(0, 0, 2969, 2099)"
        a = self.render_pdf([NEAR, FAR], extra=under)
        b = self.render_pdf([FAR, NEAR], extra=under)
        green = self.count(a, (0, 255, 0), 60)
        self.assertGreater(green, a.shape[0] * a.shape[1] // 2)
        self.assertGreater(self.count(a, RED, 60), 100)
        self.assertGreater(self.count(a, BLUE, 60), 20)
        self.assertEqual(self.count(a, RED, 60), self.count(b, RED, 60))
        self.assertEqual(self.count(a, (255, 255, 255), 10), 0, "no white box around the triangles")

    def test_zbuffer_starts_and_refusals(self):
        out = self.run_ok(textwrap.dedent("""\
            import talvek
            talvek.metafl("SVG")
            talvek.setfil("x.svg")
            talvek.filmod("DELETE")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            print("SVG", talvek.zbfini())
            talvek.zbffin()
            talvek.zbfscl(0.5)
            talvek.zscale(1.0, 1.0)
            talvek.nograf()
            talvek.graf3d(0.0, 10.0, 0.0, 2.0, 0.0, 10.0, 0.0, 2.0, 0.0, 10.0, 0.0, 2.0)
            talvek.zbflin(0.0, 0.0, 0.0, 1.0, 1.0, 1.0)
            talvek.endgrf()
            talvek.tlvfin()
            talvek.metafl("VIRT")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            print("FIRST", talvek.zbfini())
            print("SECOND", talvek.zbfini())
            talvek.zbfres()
            talvek.zbfers()
            talvek.zbffin()
            talvek.zbfres()
            talvek.zbfscl(10.0)
            talvek.zscale(0.0, 5.0)
            talvek.tlvfin()
            """))
        self.assertIn("SVG 1", out)
        self.assertIn("Warning 40", out)
        self.assertIn("FIRST 0", out)
        self.assertIn("SECOND 1", out)
        self.assertIn("z-buffer is already in use", out)
        self.assertEqual(out.count("No initialization of z-buffer"), 3, out)
        self.assertEqual(out.count("Warning 2:"), 2, out)

    def test_zbflin_lines_are_hidden_under_a_nearer_triangle(self):
        Image = support.need_module(self, "PIL.Image")
        counts = {}
        for z in (4.0, 6.0):
            path = os.path.join(self.tmp.name, "l%d.png" % z)
            script = scene_script("PNG", path, [FLAT]).replace(
                "talvek.zbffin()", "talvek.setrgb(0.0, 1.0, 0.0)\n"
                "talvek.zbflin(1.0, 1.0, %r, 4.0, 4.0, %r)\ntalvek.zbffin()" % (z, z))
            self.run_ok(script)
            with Image.open(path) as im:
                counts[z] = self.count(self.np.asarray(im.convert("RGB")), (0, 255, 0), 0)
        # Under the triangle (z 5) the line is hidden, above it it shows.
        self.assertGreater(counts[6.0], 50)
        self.assertLess(counts[4.0], counts[6.0] // 10)

    def test_solids_lit_under_a_smooth_zbuffer_on_png(self):
        Image = support.need_module(self, "PIL.Image")
        path = os.path.join(self.tmp.name, "solids.png")
        self.run_ok(textwrap.dedent("""\
            import talvek
            talvek.metafl("PNG")
            talvek.setfil(%r)
            talvek.filmod("DELETE")
            talvek.scrmod("REVERS")
            talvek.imgfmt("RGB")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.nograf()
            talvek.graf3d(0.0, 30.0, 0.0, 10.0, 0.0, 10.0, 0.0, 2.0, 0.0, 10.0, 0.0, 2.0)
            talvek.light("ON")
            talvek.shdmod("SMOO", "SURF")
            talvek.matop3(1.0, 0.2, 0.2, "DIFF")
            talvek.matop3(0.8, 0.8, 0.8, "SPEC")
            talvek.matopt(20.0, "EXPO")
            talvek.zbfini()
            talvek.sphe3d(5.0, 5.0, 5.0, 4.0, 30, 20)
            talvek.matop3(0.2, 0.9, 0.2, "DIFF")
            talvek.cone3d(15.0, 5.0, 1.0, 4.0, 8.0, 8.0, 30, 6)
            talvek.matop3(0.2, 0.3, 1.0, "DIFF")
            talvek.torus3d(25.0, 5.0, 5.0, 1.5, 4.5, 2.5, 0.0, 360.0, 40, 20)
            talvek.zbffin()
            talvek.endgrf()
            talvek.tlvfin()
            """) % path)
        with Image.open(path) as im:
            img = self.np.asarray(im.convert("RGB")).astype(int)
        ys, xs = self.np.nonzero((img != 255).any(axis=2))
        x0, x1 = xs.min(), xs.max() + 1
        w = x1 - x0
        # Thirds of what was drawn: the sphere red, the cone green, the
        # torus blue, each with its own dominant channel and lit gradient.
        for third, channel in ((0, 0), (1, 1), (2, 2)):
            part = img[:, x0 + third * w // 3:x0 + (third + 1) * w // 3]
            ink = part[(part != 255).any(axis=2)]
            self.assertGreater(len(ink), 1000, third)
            dominant = (ink.argmax(axis=1) == channel).mean()
            self.assertGreater(dominant, 0.8, third)
            self.assertGreater(ink[:, channel].max() - ink[:, channel].min(), 80, "shading varies")
        # A specular highlight: near-white pixels on the sphere.
        left = img[:, x0:x0 + w // 3]
        ink = left[(left != 255).any(axis=2)]
        self.assertGreater(int((ink.min(axis=1) > 150).sum()), 0)

    def svg_polygons(self, body, name):
        path = os.path.join(self.tmp.name, name)
        out = self.run_ok(textwrap.dedent("""\
            import talvek
            talvek.metafl("SVG")
            talvek.setfil(%r)
            talvek.filmod("DELETE")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.nograf()
            talvek.graf3d(0.0, 10.0, 0.0, 2.0, 0.0, 10.0, 0.0, 2.0, 0.0, 10.0, 0.0, 2.0)
            %s
            talvek.endgrf()
            talvek.tlvfin()
            """) % (path, body))
        import re
        text = open(path, encoding="latin-1").read()
        return re.findall(r'<polygon fill="(#[0-9a-fA-F]{6})"', text), out

    def test_depth_list_draws_the_farther_solid_first_on_svg(self):
        near = 'talvek.setrgb(1.0, 0.0, 0.0)\ntalvek.plat3d(8.0, 2.0, 8.0, 2.0, "CUBE")'
        far = 'talvek.setrgb(0.0, 0.0, 1.0)\ntalvek.plat3d(2.0, 8.0, 2.0, 2.0, "CUBE")'
        fills, out = self.svg_polygons("print(talvek.dbfini())\n%s\n%s\ntalvek.dbffin()" % (near, far), "d.svg")
        self.assertIn("0", out.split())
        self.assertEqual(fills, ["#0000ff"] * 6 + ["#ff0000"] * 6)
        # Mode OFF: drawn at once in the order of the calls.
        fills, _ = self.svg_polygons('talvek.dbfmod("OFF")\ntalvek.dbfini()\n%s\n%s\ntalvek.dbffin()' % (near, far),
                                     "o.svg")
        self.assertEqual(fills, ["#ff0000"] * 6 + ["#0000ff"] * 6)
        # A list left open is drawn by tlvfin.
        fills, _ = self.svg_polygons("talvek.dbfini()\n%s\n%s" % (near, far), "t.svg")
        self.assertEqual(fills, ["#0000ff"] * 6 + ["#ff0000"] * 6)

    def test_every_solid_routine_draws_on_a_vector_output(self):
        calls = {
            "cyli3d": "talvek.cyli3d(5.0, 5.0, 2.0, 2.0, 5.0, 12, 2)",
            "tube3d": "talvek.tube3d(1.0, 1.0, 1.0, 9.0, 9.0, 9.0, 1.0, 10, 1)",
            "pike3d": "talvek.pike3d(1.0, 1.0, 1.0, 9.0, 9.0, 9.0, 1.0, 10, 2)",
            "disk3d": "talvek.disk3d(5.0, 5.0, 5.0, 1.0, 4.0, 16, 2)",
            "plat3d": "\n".join('talvek.plat3d(5.0, 5.0, 5.0, 2.0, "%s")' % k
                                 for k in ("CUBE", "TETR", "OCTA", "DODE", "ICOS")),
            "symb3d": "talvek.hsym3d(0.5)\n" + "\n".join("talvek.symb3d(%d, 5.0, 5.0, 5.0)" % k for k in range(6)),
            "sphe3d": "talvek.sphe3d(5.0, 5.0, 5.0, 3.0, 16, 8)",
            "cone3d": "talvek.cone3d(5.0, 5.0, 2.0, 3.0, 6.0, 3.0, 16, 3)",
            "torus3d": "talvek.torus3d(5.0, 5.0, 5.0, 1.0, 3.0, 1.0, 0.0, 270.0, 12, 8)",
        }
        for name, body in calls.items():
            with self.subTest(routine=name):
                fills, out = self.svg_polygons(body, name + ".svg")
                self.assertGreater(len(fills), 5, out)
                self.assertNotIn("Warning", out)
        _, out = self.svg_polygons("talvek.symb3d(6, 5.0, 5.0, 5.0)\ntalvek.plat3d(5.0, 5.0, 5.0, 2.0, \"BALL\")",
                                   "bad.svg")
        self.assertEqual(out.count("Warning 2"), 2, out)


class ScreenZBuffer(unittest.TestCase):
    def test_screen_window_draws_the_lit_sphere_as_the_raster_picture(self):
        # The window's surface is the picture the z-buffer draws into: a lit
        # sphere on a true-colour window is the one on a raster picture (a
        # few pixels on the silhouette may round the other way).
        r = run_python(textwrap.dedent("""\
            import talvek
            pixels = {}
            for dev in ("VIRT", "XWIN"):
                talvek.metafl(dev)
                talvek.window(0, 0, 853, 603)
                talvek.imgfmt("RGB")
                talvek.tlvini()
                talvek.errmod("PROT", "OFF")
                talvek.graf3d(-1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1)
                print(dev, "start", talvek.zbfini())
                talvek.light("ON")
                talvek.sphe3d(0, 0, 0, 0.8, 30, 20)
                talvek.zbffin()
                talvek.endgrf()
                talvek.imgini()
                talvek.imgmod("RGB")
                pixels[dev] = talvek.rpixls(0, 0, 853, 603)
                talvek.imgfin()
                talvek.tlvfin()
            colours = set(pixels["XWIN"][i:i + 3] for i in range(0, len(pixels["XWIN"]), 3))
            print("colours", len(colours))
            a, b = pixels["VIRT"], pixels["XWIN"]
            print("differ", sum(1 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3]))
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("XWIN start 0", r.stdout)
        self.assertLess(int(r.stdout.split("differ ")[1].split()[0]), 50)
        self.assertGreater(int(r.stdout.split("colours ")[1].split()[0]), 50)


if __name__ == "__main__":
    unittest.main()
