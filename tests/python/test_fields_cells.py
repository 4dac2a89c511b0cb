"""Vector fields, 3-D arrows and colour-coded cells from Python: cell
colours of crvmat's sub-cells against SciPy's bilinear interpolation and of
a smooth crvqdr quadrilateral against a bilinear patch inverted with numpy
(pixels read from the PNG file with Pillow), arrows of the fields read back
from SVG files, a page of every routine rendered by pdftoppm, 3-D arrows
with cone heads on a PNG picture, and the warnings of bad arguments."""

import os
import tempfile
import textwrap
import unittest
import xml.etree.ElementTree as ET

import talvek

from support import need_module, need_programs, run_python, script, svg_points

PAGE_W, PAGE_H = 2969, 2099


def run_png(test, body, head=""):
    """Runs body on a PNG page in grey (colour number n is grey n) and
    returns the picture as a numpy array of grey levels, the picture's
    pixels per plot unit and the script's output."""
    np = need_module(test, "numpy")
    need_module(test, "PIL")
    from PIL import Image
    start = head + 'talvek.metafl("PNG")\ntalvek.setfil("page.png")\ntalvek.tlvini()\n' \
        'talvek.errmod("PROT", "OFF")\ntalvek.setvlt("GREY")\n'
    with tempfile.TemporaryDirectory() as tmp:
        r = run_python(script(textwrap.dedent(body) + "\ntalvek.tlvfin()\n", start), cwd=tmp)
        test.assertEqual(r.returncode, 0, r.stderr)
        with Image.open(os.path.join(tmp, "page.png")) as im:
            rgb = np.asarray(im.convert("RGB")).astype(int)
    test.assertTrue((rgb[:, :, 0] == rgb[:, :, 1]).all() and (rgb[:, :, 1] == rgb[:, :, 2]).all())
    return rgb[:, :, 0], rgb.shape[1] / PAGE_W, r.stdout


# A colour axis system whose scale maps 0..254 onto the colour numbers
# 1..254 of the grey table, and the user-to-plot mapping of its axes.
AXES = """
talvek.axspos(400, 1800)
talvek.axslen(2000, 1500)
talvek.nograf()
talvek.graf3(0.0, 10.0, 0.0, 1.0, 0.0, 10.0, 0.0, 1.0, 0.0, 254.0, 0.0, 50.0)
"""


def plot_x(x):
    return 400 + x / 10.0 * 1999


def plot_y(y):
    return 1800 - y / 10.0 * 1499


class CellColourTest(unittest.TestCase):
    def test_sub_cells_against_scipy_bilinear(self):
        np = need_module(self, "numpy")
        interp = need_module(self, "scipy.interpolate")
        n, m, ix, iy = 4, 3, 5, 4
        z = np.array([[10.0, 200.0, 60.0], [90.0, 30.0, 250.0], [160.0, 120.0, 0.0], [40.0, 240.0, 100.0]])
        body = AXES + textwrap.dedent("""
            talvek.autres(0, 0)
            z = %r
            talvek.crvmat(z, %d, %d, %d, %d)
            """) % (z.tolist(), n, m, ix, iy)
        grey, k, out = run_png(self, body)
        xs, ys = np.linspace(0, 10, n), np.linspace(0, 10, m)
        f = interp.RegularGridInterpolator((xs, ys), z, method="linear")
        dx, dy = 10.0 / (n - 1) / ix, 10.0 / (m - 1) / iy
        checked = 0
        for a in range((n - 1) * ix):
            for b in range((m - 1) * iy):
                x0, y0 = a * dx, b * dy
                value = float(f([[x0, y0]])[0])
                # The colour of a value on the scale 0..254 over 1..254.
                want = min(254, int(value * 254.0 / 254.0 + 1))
                px = int(round(plot_x(x0 + dx / 2) * k))
                py = int(round(plot_y(y0 + dy / 2) * k))
                self.assertLessEqual(abs(int(grey[py, px]) - want), 1, (a, b, value))
                checked += 1
        self.assertEqual(checked, (n - 1) * ix * (m - 1) * iy)

    def test_matrix_forms_draw_the_same_files(self):
        """A numpy matrix and its flat buffer (both lent to the routine as
        they are) and nested lists (copied) draw the same cells: the PNG
        and PDF files are the same bytes, and the PDF page holds one
        indexed picture of the cells (read back by pdfimages)."""
        np = need_module(self, "numpy")
        need_programs(self, "pdfimages")
        n, m = 60, 45
        x, y = np.meshgrid(np.linspace(0, 1, n), np.linspace(0, 1, m), indexing="ij")
        z = np.sin(7 * x) * np.cos(5 * y)
        forms = {"numpy": "z", "flat": "z.ravel()", "lists": "z.tolist()",
                 "fortran": "np.asfortranarray(z)"}
        files = {}
        with tempfile.TemporaryDirectory() as tmp:
            np.save(os.path.join(tmp, "z.npy"), z)
            for name, arg in forms.items():
                for ext in ("png", "pdf"):
                    body = """
                    import numpy as np
                    z = np.load("z.npy")
                    talvek.metafl("%s")
                    talvek.setfil("%s.%s")
                    talvek.tlvini()
                    talvek.errmod("PROT", "OFF")
                    talvek.autres(%d, %d)
                    talvek.graf3(0.0, 1.0, 0.0, 0.2, 0.0, 1.0, 0.0, 0.2, -1.0, 1.0, -1.0, 0.5)
                    talvek.crvmat(%s, %d, %d, 1, 1)
                    talvek.endgrf()
                    talvek.tlvfin()
                    """ % (ext.upper(), name, ext, n, m, arg, n, m)
                    r = run_python(script(body), cwd=tmp)
                    self.assertEqual(r.returncode, 0, r.stderr)
                    with open(os.path.join(tmp, "%s.%s" % (name, ext)), "rb") as f:
                        files[name, ext] = f.read()
            listed = __import__("subprocess").run(["pdfimages", "-list", "numpy.pdf"], capture_output=True,
                                                   text=True, cwd=tmp)
        for name in forms:
            for ext in ("png", "pdf"):
                self.assertEqual(files[name, ext], files["numpy", ext], (name, ext))
        self.assertEqual(listed.returncode, 0, listed.stderr)
        rows = [line.split() for line in listed.stdout.splitlines()[2:]]
        self.assertEqual(len(rows), 1, listed.stdout)
        # The page is turned: the rows of the matrix run across it.
        self.assertEqual(rows[0][2:6], ["image", str(m), str(n), "index"])

    def test_smooth_quadrilateral_against_inverted_bilinear_patch(self):
        np = need_module(self, "numpy")
        # A general quadrilateral (no two sides parallel) in user values.
        qx, qy = [1.5, 8.5, 7.0, 2.5], [1.0, 2.0, 9.0, 7.5]
        qz = [20.0, 220.0, 120.0, 60.0]
        body = AXES + textwrap.dedent("""
            talvek.shdmod("SMOO", "SURF")
            talvek.crvqdr(%r, %r, %r, 4)
            print("corners", *[talvek.nzposn(v) for v in %r])
            """) % (qx, qy, qz, qz)
        grey, k, out = run_png(self, body)
        c = np.array([float(v) for v in out.split("corners")[1].split()])
        P = np.array([[plot_x(x) * k, plot_y(y) * k] for x, y in zip(qx, qy)])
        # Newton's method on P(s, t) = p for every pixel centre inside.
        H, W = grey.shape
        ys, xs = np.mgrid[0:H, 0:W]
        p = np.stack([xs.ravel(), ys.ravel()], axis=1).astype(float)
        s = np.full(len(p), 0.5)
        t = np.full(len(p), 0.5)
        for _ in range(30):
            Ps = (P[0] * (1 - s)[:, None] * (1 - t)[:, None] + P[1] * s[:, None] * (1 - t)[:, None]
                  + P[2] * (s * t)[:, None] + P[3] * ((1 - s) * t)[:, None])
            ds = (P[1] - P[0]) * (1 - t)[:, None] + (P[2] - P[3]) * t[:, None]
            dt = (P[3] - P[0]) * (1 - s)[:, None] + (P[2] - P[1]) * s[:, None]
            r = Ps - p
            det = ds[:, 0] * dt[:, 1] - ds[:, 1] * dt[:, 0]
            s = s - (r[:, 0] * dt[:, 1] - r[:, 1] * dt[:, 0]) / det
            t = t - (ds[:, 0] * r[:, 1] - ds[:, 1] * r[:, 0]) / det
        Ps = (P[0] * ((1 - s) * (1 - t))[:, None] + P[1] * (s * (1 - t))[:, None]
              + P[2] * (s * t)[:, None] + P[3] * ((1 - s) * t)[:, None])
        solved = np.hypot(*(Ps - p).T) < 1e-6
        inner = solved & (s > 0.05) & (s < 0.95) & (t > 0.05) & (t < 0.95)
        want = c[0] * (1 - s) * (1 - t) + c[1] * s * (1 - t) + c[2] * s * t + c[3] * (1 - s) * t
        got = grey.ravel()
        self.assertGreater(inner.sum(), 5000)
        diff = np.abs(got[inner] - want[inner])
        self.assertLessEqual(diff.max(), 2.0)
        self.assertLess(diff.mean(), 0.6)
        # Outside the quadrilateral, away from its edges, the picture stays
        # as it was (black).
        outer = solved & ((s < -0.1) | (s > 1.1) | (t < -0.1) | (t > 1.1))
        region = (p[:, 0] > plot_x(0.5) * k) & (p[:, 0] < plot_x(9.5) * k) & \
                 (p[:, 1] < plot_y(0.5) * k) & (p[:, 1] > plot_y(9.5) * k)
        self.assertGreater((outer & region).sum(), 1000)
        self.assertTrue((got[outer & region] == 0).all())

    def test_flat_triangles_in_the_mean_colour(self):
        np = need_module(self, "numpy")
        x, y, z = [1.0, 9.0, 1.0, 9.0], [1.0, 1.0, 9.0, 9.0], [0.0, 100.0, 200.0, 254.0]
        body = AXES + textwrap.dedent("""
            talvek.crvtri(%r, %r, %r, 4, [1, 2], [2, 4], [3, 3], 2)
            print("means", talvek.nzposn(100.0), talvek.nzposn(554.0 / 3))
            """) % (x, y, z)
        grey, k, out = run_png(self, body)
        first, second = (int(v) for v in out.split("means")[1].split())
        self.assertEqual(grey[int(plot_y(3) * k), int(plot_x(3) * k)], first)
        self.assertEqual(grey[int(plot_y(7) * k), int(plot_x(7) * k)], second)


class VectorFieldTest(unittest.TestCase):
    def svg_lines(self, body):
        with tempfile.TemporaryDirectory() as tmp:
            head = 'talvek.metafl("SVG")\ntalvek.setfil("f.svg")\ntalvek.tlvini()\n' \
                   'talvek.errmod("PROT", "OFF")\ntalvek.nograf()\n' \
                   'talvek.axspos(400, 1800)\ntalvek.axslen(2000, 1500)\n' \
                   'talvek.graf(0.0, 10.0, 0.0, 1.0, 0.0, 10.0, 0.0, 1.0)\n'
            r = run_python(script(textwrap.dedent(body) + "\ntalvek.tlvfin()\n", head), cwd=tmp)
            self.assertEqual(r.returncode, 0, r.stderr)
            with open(os.path.join(tmp, "f.svg"), encoding="utf-8") as f:
                text = f.read()
        ET.fromstring(text)
        return svg_points(text), r.stdout

    def test_automatic_scale_read_back_from_svg(self):
        # Positions 3 apart, longest vector 2: factor 1.5, so the first
        # arrow is half as long as the distance of the positions (in any
        # unit of the file); style 0 draws the shafts only.
        lines, out = self.svg_lines("""
            talvek.vecfld([1.0, 0.0], [0.0, 2.0], [1.0, 4.0], [1.0, 1.0], 2, 0)
            """)
        arrows = [l for l in lines if len(l) == 2][-2:]
        self.assertEqual(len(arrows), 2, lines)
        (a0, a1), (b0, b1) = arrows
        self.assertAlmostEqual((a1[0] - a0[0]) / (b0[0] - a0[0]), 0.5, delta=0.01)
        self.assertAlmostEqual(a1[1], a0[1], delta=0.01)
        # The second arrow: 3 y units up the page, 4/3 of the x spacing in
        # plot units over the axis lengths.
        self.assertAlmostEqual((b0[1] - b1[1]) / (b0[0] - a0[0]), (3.0 * 1499) / (3.0 * 1999), delta=0.01)
        self.assertEqual(out, "")

    def test_matrix_and_pairs(self):
        lines, out = self.svg_lines("""
            talvek.vecopt(1.0, "SCAL")
            talvek.vecmat([[0.0, 0.0], [2.0, 0.0], [0.0, 0.0]], [[0.0] * 2] * 3, 3, 2,
                          [1.0, 3.0, 5.0], [2.0, 6.0], 0)
            talvek.field([1.0], [9.0], [4.0], [5.0], 1, 0)
            """)
        arrows = [l for l in lines if len(l) == 2][-2:]
        (a0, a1), (b0, b1) = arrows
        # The vector of (xray[1], yray[0]) is 2 x units long, the pair
        # 3 x units and 4 y units (down the page).
        self.assertAlmostEqual((a1[0] - a0[0]) / (b1[0] - b0[0]), 2.0 / 3.0, delta=0.01)
        self.assertAlmostEqual((b1[1] - b0[1]) / (b1[0] - b0[0]), 4 * 1499 / (3 * 1999), delta=0.01)
        # Its start is 2 x units right of the pair's start and 7 y units down.
        self.assertAlmostEqual((a0[0] - b0[0]) / (b1[0] - b0[0]), 2.0 / 3.0, delta=0.01)
        self.assertAlmostEqual((a0[1] - b0[1]) / (b1[1] - b0[1]), 7.0 / 4.0, delta=0.01)
        self.assertEqual(out, "")


class PageTest(unittest.TestCase):
    def test_page_of_every_routine_rendered(self):
        """A PDF page with a 2-D field coloured by length, a matrix of
        cells, coloured rows, quadrilaterals and triangles, checked with
        qpdf and rendered with pdftoppm; ink is looked for where each part
        is drawn."""
        need_programs(self, "pdftoppm", "qpdf")
        np = need_module(self, "numpy")
        need_module(self, "PIL")
        from PIL import Image
        body = """
        import math
        talvek.metafl("PDF")
        talvek.setfil("page.pdf")
        talvek.tlvini()
        talvek.errmod("PROT", "OFF")
        talvek.nograf()
        talvek.axspos(200, 1000)
        talvek.axslen(1200, 800)
        talvek.graf(-1.0, 1.0, -1.0, 0.5, -1.0, 1.0, -1.0, 0.5)
        xs = [-1 + 0.1 * i for i in range(21)]
        xp = [x for x in xs for y in xs]
        yp = [y for x in xs for y in xs]
        talvek.vecclr(-2)
        talvek.vecfld([-y for y in yp], [x for x in xp], xp, yp, len(xp), 1301)
        talvek.vecclr(-1)
        talvek.endgrf()
        talvek.axspos(1600, 1000)
        talvek.autres(15, 12)
        talvek.graf3(0.0, 10.0, 0.0, 2.0, 0.0, 10.0, 0.0, 2.0, -1.0, 1.0, -1.0, 0.5)
        z = [[math.sin(i / 3.0) * math.cos(j / 4.0) for j in range(12)] for i in range(15)]
        talvek.crvmat(z, 15, 12, 3, 3)
        talvek.cross()
        talvek.endgrf()
        talvek.axspos(200, 2000)
        talvek.graf3(0.0, 10.0, 0.0, 2.0, 0.0, 10.0, 0.0, 2.0, 0.0, 1.0, 0.0, 0.5)
        talvek.crvqdr([1.0, 4.0, 4.0, 1.0], [1.0, 1.0, 4.0, 4.0], [0.0, 0.3, 1.0, 0.6], 4)
        talvek.crvtri([6.0, 9.0, 6.0], [1.0, 1.0, 4.0], [0.0, 0.5, 1.0], 3, [1], [2], [3], 1)
        talvek.curvx3([1.0 + 0.5 * i for i in range(17)], 7.0, [i / 16.0 for i in range(17)], 17)
        talvek.curvy3(9.5, [5.0 + 0.25 * i for i in range(16)], [i / 15.0 for i in range(16)], 16)
        talvek.endgrf()
        talvek.tlvfin()
        """
        with tempfile.TemporaryDirectory() as tmp:
            r = run_python(script(body), cwd=tmp)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertNotIn("Warning", r.stdout)
            q = __import__("subprocess").run(["qpdf", "--check", "page.pdf"], capture_output=True, text=True,
                                              cwd=tmp)
            self.assertEqual(q.returncode, 0, q.stdout + q.stderr)
            p = __import__("subprocess").run(["pdftoppm", "-r", "72", "-png", "page.pdf", "page"],
                                              capture_output=True, text=True, cwd=tmp)
            self.assertEqual(p.returncode, 0, p.stderr)
            with Image.open(os.path.join(tmp, "page-1.png")) as im:
                rgb = np.asarray(im.convert("RGB")).astype(int)
            if os.environ.get("TALVEK_KEEP_PAGES"):
                Image.fromarray(rgb.astype("uint8")).save(os.environ["TALVEK_KEEP_PAGES"] + "/fields_page.png")
        h, w = rgb.shape[:2]

        def part(x1, y1, x2, y2):
            return rgb[int(y1 * h / PAGE_H):int(y2 * h / PAGE_H), int(x1 * w / PAGE_W):int(x2 * w / PAGE_W)]

        def coloured(a):
            return ((a.max(axis=2) - a.min(axis=2)) > 60).mean()

        self.assertGreater(coloured(part(250, 250, 1350, 950)), 0.05)   # the field, coloured by length
        self.assertGreater(coloured(part(1650, 250, 2750, 950)), 0.8)   # the matrix covers its area
        self.assertGreater(coloured(part(340, 1700, 660, 1900)), 0.8)   # the quadrilateral
        self.assertLess(coloured(part(250, 1050, 2800, 1180)), 0.01)   # nothing between the rows


class ThreeDArrowTest(unittest.TestCase):
    def test_cone_heads_on_a_png_picture(self):
        """Cone heads in a depth list and under the z-buffer on a PNG
        picture: the head's colour (vecclr) is found at its place and not
        at the tail."""
        np = need_module(self, "numpy")
        need_module(self, "PIL")
        from PIL import Image
        for shading in ("FLAT", "SMOO"):
            body = """
            talvek.metafl("PNG")
            talvek.setfil("cones.png")
            talvek.imgfmt("RGB")
            talvek.scrmod("REVERS")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.shdmod(%r, "SURF")
            talvek.nograf()
            talvek.graf3d(0.0, 10.0, 0.0, 2.0, 0.0, 10.0, 0.0, 2.0, 0.0, 10.0, 0.0, 2.0)
            talvek.vecclr(talvek.intrgb(1.0, 0.0, 0.0))
            talvek.vecopt(0.4, "LENG")
            talvek.field3d([1.0], [5.0], [5.0], [9.0], [5.0], [5.0], 1, -2)
            talvek.vectr3(-0.8, -0.8, 0.0, 0.8, -0.8, 0.0, -2)
            print("tip", *talvek.abs3pt(0.6, -0.8, 0.0))
            print("tail", *talvek.abs3pt(-0.6, -0.8, 0.0))
            talvek.tlvfin()
            """ % shading
            with tempfile.TemporaryDirectory() as tmp:
                r = run_python(script(body), cwd=tmp)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertNotIn("Warning", r.stdout)
                with Image.open(os.path.join(tmp, "cones.png")) as im:
                    rgb = np.asarray(im.convert("RGB")).astype(int)
            vals = {}
            for line in r.stdout.splitlines():
                name, x, y = line.split()
                vals[name] = (float(x), float(y))
            h, w = rgb.shape[:2]

            def reddish(name):
                x, y = vals[name]
                px, py = int(x * w / PAGE_W), int(y * h / PAGE_H)
                a = rgb[py - 3:py + 4, px - 3:px + 4]
                return ((a[:, :, 0] > 100) & (a[:, :, 1] < 80) & (a[:, :, 2] < 80)).any()

            self.assertTrue(reddish("tip"), shading)
            self.assertFalse(reddish("tail"), shading)


class WarningTest(unittest.TestCase):
    def test_bad_arguments_warn_and_draw_nothing(self):
        body = """
        talvek.graf(0.0, 10.0, 0.0, 1.0, 0.0, 10.0, 0.0, 1.0)
        {bad2d}
        talvek.endgrf()
        talvek.graf3(0.0, 10.0, 0.0, 1.0, 0.0, 10.0, 0.0, 1.0, 0.0, 1.0, 0.0, 1.0)
        {bad3d}
        talvek.endgrf()
        """
        bad2d = ("talvek.vecfld([1.0], [1.0], [1.0], [1.0], 1, 10000); "
                 "talvek.vecf3d([1.0], [1.0], [1.0], [1.0], [1.0], [1.0], 1, 1); "
                 "talvek.crvmat([[1.0, 2.0], [3.0, 4.0]], 2, 2, 1, 1)")
        bad3d = ("talvek.crvmat([[1.0, 2.0], [3.0, 4.0]], 2, 2, 0, 1); "
                 "talvek.vectr3(0.0, 0.0, 0.0, 1.0, 1.0, 1.0, -3); "
                 "talvek.field3d([1.0], [1.0], [1.0], [2.0], [2.0], [2.0], 1, 1)")
        page, _, out = run_png(self, body.format(bad2d=bad2d, bad3d=bad3d))
        lines = [l for l in out.splitlines() if "Warning" in l]
        self.assertEqual(len(lines), 6, out)
        self.assertIn("Warning 2", lines[0])
        self.assertIn("vecfld", lines[0])
        self.assertIn("Warning 3", lines[1])
        self.assertIn("Warning 3", lines[2])
        self.assertIn("crvmat", lines[3])
        self.assertIn("vectr3", lines[4])
        self.assertIn("Warning 35", lines[5])
        # Nothing drawn: the page holds the two axis systems alone, pixel
        # for pixel as without the refused calls.
        axes_only, _, out = run_png(self, body.format(bad2d="pass", bad3d="pass"))
        self.assertNotIn("Warning", out)
        self.assertTrue((axes_only != axes_only[0, 0]).any())
        self.assertEqual(page.shape, axes_only.shape)
        differ = int((page != axes_only).sum())
        self.assertEqual(differ, 0, "%d pixels drawn by refused calls" % differ)


if __name__ == "__main__":
    unittest.main()
