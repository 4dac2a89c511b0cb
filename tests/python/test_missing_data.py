"""Missing data in the grid routines, read back from rendered pages: a value
that is not finite marks a grid point without data, and a cell with such a
corner has none. For a NaN block, a NaN row and a single NaN, filled
contours, contour lines and colour cells (PDF pages rendered by pdftoppm
without antialiasing) and a shaded surface (PNG pictures) are read with
Pillow: the region of the cells without data is background, and every pixel
away from it is the pixel of the page of the same field without missing
data."""

import os
import subprocess
import tempfile
import textwrap
import unittest

import support
from support import need_module, need_programs, run_python, script

NX, NY = 21, 11
XS = [0.2 * i for i in range(NX)]
YS = [0.2 * j for j in range(NY)]
NAN = float("nan")

# The cases: the grid points (i, j) that have no data.
CASES = {
    "block": [(i, j) for i in range(8, 12) for j in range(3, 7)],
    "row": [(i, 5) for i in range(NX)],
    "single": [(13, 4)],
}

# A 2-D axis system: user x 0..4 and y 0..2 on 2000 x 1000 plot units (the
# matrices are written into the scripts with repr, which writes NaN as nan).
AXES_2D = """
nan = float("nan")
talvek.setpag("DA4L")
talvek.tlvini()
talvek.errmod("PROT", "OFF")
talvek.axspos(400, 1600)
talvek.axslen(2001, 1001)
"""


def field(missing=()):
    """The matrix z[i][j] of the tests with NaN at the missing points."""
    import math
    z = [[math.sin(1.3 * x) * math.cos(1.1 * y) + 0.2 * x for y in YS] for x in XS]
    for i, j in missing:
        z[i][j] = NAN
    return z


def shifted(mask, dy, dx):
    """The mask moved by (dy, dx) pixels, filled with False."""
    out = support.numpy.zeros_like(mask)
    h, w = mask.shape
    out[max(dy, 0):h + min(dy, 0), max(dx, 0):w + min(dx, 0)] = \
        mask[max(-dy, 0):h + min(-dy, 0), max(-dx, 0):w + min(-dx, 0)]
    return out


def dilate(mask, r):
    out = mask.copy()
    for dy in range(-r, r + 1):
        for dx in range(-r, r + 1):
            out |= shifted(mask, dy, dx)
    return out


def boundaries(img, r):
    """The pixels within r of a change of colour."""
    change = (img[1:, :] != img[:-1, :]).any(axis=2)
    mask = img[:, :, 0] != img[:, :, 0]
    mask[1:, :] |= change
    mask[:-1, :] |= change
    change = (img[:, 1:] != img[:, :-1]).any(axis=2)
    mask[:, 1:] |= change
    mask[:, :-1] |= change
    return dilate(mask, r)


def erode(mask, r):
    return ~dilate(~mask, r)


class MissingDataPages(unittest.TestCase):
    def setUp(self):
        self.np = need_module(self, "numpy")
        need_module(self, "PIL")
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)

    def run_ok(self, code):
        r = run_python(code, cwd=self.tmp.name)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertNotIn("<<<< Warning", r.stdout)
        return r.stdout

    def pdf_page(self, name, body):
        """Runs body in the 2-D axis set-up into name.pdf; returns the page
        rendered at 100 dpi without antialiasing (an RGB array) and the plot
        coordinates of the user points (0, 0) and (4, 2)."""
        need_programs(self, "pdftoppm", "qpdf")
        from PIL import Image
        path = os.path.join(self.tmp.name, name + ".pdf")
        head = 'talvek.metafl("PDF")\ntalvek.setfil(%r)\ntalvek.filmod("DELETE")\n' % path
        out = self.run_ok(script(textwrap.dedent(body) + textwrap.dedent("""
            print("origin", talvek.xposn(0.0), talvek.yposn(0.0), talvek.xposn(4.0), talvek.yposn(2.0))
            talvek.endgrf()
            talvek.tlvfin()
            """), head + AXES_2D))
        q = subprocess.run(["qpdf", "--check", path], capture_output=True, text=True)
        self.assertEqual(q.returncode, 0, q.stdout + q.stderr)
        p = subprocess.run(["pdftoppm", "-r", "100", "-aa", "no", "-aaVector", "no", "-png", "-singlefile",
                            path, os.path.join(self.tmp.name, name)], capture_output=True, text=True)
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertEqual(p.stderr, "")
        origin = [float(v) for v in out.split("origin")[1].split()[:4]]
        with Image.open(os.path.join(self.tmp.name, name + ".png")) as im:
            return self.np.asarray(im.convert("RGB")).copy(), origin

    def user_grid(self, img, origin):
        """User x of every pixel column and user y of every pixel row."""
        np = self.np
        h, w = img.shape[:2]
        x0, y0, x1, y1 = origin
        px = (np.arange(w) + 0.5) * 2969.0 / w
        py = (np.arange(h) + 0.5) * 2099.0 / h
        return (px - x0) / (x1 - x0) * 4.0, (py - y0) / (y1 - y0) * 2.0

    def region(self, img, origin, rects):
        """The pixels whose centres lie in one of the user rectangles
        (x0, x1, y0, y1)."""
        np = self.np
        u, v = self.user_grid(img, origin)
        mask = np.zeros(img.shape[:2], dtype=bool)
        for a, b, c, d in rects:
            mask |= ((v >= c) & (v <= d))[:, None] & ((u >= a) & (u <= b))[None, :]
        return mask

    def check(self, whole, holed, hole, margin=3, filled=True, spared=None):
        """Inside the hole (eroded by margin pixels) the holed page is
        white; away from it (the hole, or spared when given, dilated) both
        pages are the same, pixel for pixel. filled: the whole page is
        coloured in the hole."""
        inside = erode(hole, margin)
        outside = ~dilate(hole if spared is None else spared, margin)
        self.assertGreater(int(inside.sum()), 50)
        white = (holed == 255).all(axis=2)
        self.assertTrue(white[inside].all(), "%d coloured pixels in the hole" % int((~white[inside]).sum()))
        differ = (whole != holed).any(axis=2) & outside
        self.assertEqual(int(differ.sum()), 0)
        # On the border of the hole nothing is drawn that the page without
        # missing data lacks (no line along the border).
        band = dilate(hole, margin) & ~inside
        extra = band & (holed != 255).any(axis=2) & ~dilate((whole != 255).any(axis=2), 2)
        self.assertEqual(int(extra.sum()), 0, "drawn on the border of the hole")
        ink = (whole != 255).any(axis=2)[inside]
        if filled:
            self.assertTrue(ink.all())
        return int(ink.sum())

    @staticmethod
    def cells_without_data(missing):
        """The user rectangles of the cells with a corner without data."""
        rects = set()
        for i, j in missing:
            for a in (i - 1, i):
                for b in (j - 1, j):
                    if 0 <= a < NX - 1 and 0 <= b < NY - 1:
                        rects.add((XS[a], XS[a + 1], YS[b], YS[b + 1]))
        return sorted(rects)

    # ---- filled contours and contour lines ---------------------------------

    def test_filled_contours_leave_the_cells_without_data_blank(self):
        levels = [-0.5, 0.0, 0.5, 1.0]
        for method in ("CELL", "POLY"):
            body = """
                talvek.graf(0.0, 4.0, 0.0, 1.0, 0.0, 2.0, 0.0, 1.0)
                talvek.shdmod(%r, "CONT")
                talvek.conshd(%r, %d, %r, %d, %%r, %r, %d)
                """ % (method, XS, NX, YS, NY, levels, len(levels))
            whole, origin = self.pdf_page("whole", body % (field(),))
            for name, missing in CASES.items():
                with self.subTest(method=method, case=name):
                    holed, _ = self.pdf_page(name, body % (field(missing),))
                    hole = self.region(whole, origin, self.cells_without_data(missing))
                    if method == "CELL":
                        # Where the output takes whole regions, the page
                        # without missing data has each band as one region,
                        # outlined along the band boundaries rather than
                        # around every piece: the pages may differ there.
                        self.check(whole, holed, hole, spared=hole | boundaries(whole, 2))
                    else:
                        # The polygon method fills closed lines only: a line
                        # that a hole cuts, or one around a hole, is not
                        # filled, so only the hole itself is compared.
                        inside = erode(hole, 3)
                        self.assertTrue((holed[inside] == 255).all())

    def test_contour_lines_stop_at_the_cells_without_data(self):
        body = """
            talvek.graf(0.0, 4.0, 0.0, 1.0, 0.0, 2.0, 0.0, 1.0)
            x, y, z = %r, %r, %%r
            for level in (-0.5, 0.0, 0.5, 1.0, 0.25, 0.75):
                talvek.contur(x, len(x), y, len(y), z, level)
            """ % (XS, YS)
        whole, origin = self.pdf_page("whole", body % (field(),))
        crossing = {}
        for name, missing in CASES.items():
            with self.subTest(case=name):
                holed, _ = self.pdf_page(name, body % (field(missing),))
                hole = self.region(whole, origin, self.cells_without_data(missing))
                crossing[name] = self.check(whole, holed, hole, filled=False)
        # Lines of the whole field run through the block and the row.
        self.assertGreater(crossing["block"], 0)
        self.assertGreater(crossing["row"], 0)

    # ---- colour cells ---------------------------------------------------------

    def test_colour_cells_leave_the_points_without_data_blank(self):
        # One cell per grid point, centred on it and filling the axis area:
        # the cell of a point without data stays blank.
        body = """
            talvek.autres(%d, %d)
            talvek.graf3(0.0, 4.0, 0.0, 1.0, 0.0, 2.0, 0.0, 1.0, -1.0, 2.0, -1.0, 1.0)
            talvek.crvmat(%%r, %d, %d, 1, 1)
            """ % (NX, NY, NX, NY)
        whole, origin = self.pdf_page("whole", body % (field(),))
        dx, dy = XS[1] / 2, YS[1] / 2
        for name, missing in CASES.items():
            with self.subTest(case=name):
                holed, _ = self.pdf_page(name, body % (field(missing),))
                # The cells on the border are clipped to the axis area.
                rects = [(max(XS[i] - dx, 0.0), min(XS[i] + dx, 4.0), max(YS[j] - dy, 0.0), min(YS[j] + dy, 2.0))
                         for i, j in missing]
                self.check(whole, holed, self.region(whole, origin, rects))

    # ---- shaded surface -----------------------------------------------------

    def png_picture(self, name, body):
        """A shaded surface seen from high above (nothing of it lies behind
        another part) in a PNG picture: an RGB array."""
        from PIL import Image
        path = os.path.join(self.tmp.name, name + ".png")
        head = textwrap.dedent("""\
            nan = float("nan")
            talvek.metafl("PNG")
            talvek.setfil(%r)
            talvek.filmod("DELETE")
            talvek.scrmod("REVERS")
            talvek.imgfmt("RGB")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.view3d(-1.5, -2.5, 4.0, "ABS")
            talvek.nograf()
            talvek.graf3d(0.0, 4.0, 0.0, 1.0, 0.0, 2.0, 0.0, 1.0, 0.0, 10.0, 0.0, 2.0)
            """) % path
        self.run_ok(script(textwrap.dedent(body) + "\ntalvek.endgrf()\ntalvek.tlvfin()\n", head))
        need_programs(self, "pngcheck")
        pc = subprocess.run(["pngcheck", path], capture_output=True, text=True)
        self.assertEqual(pc.returncode, 0, pc.stdout)
        with Image.open(path) as im:
            return self.np.asarray(im.convert("RGB")).copy()

    def cells_on_picture(self, surface, points):
        """The pixels of the cells with a corner among the points: the
        whole surface coloured by a second matrix that is 1 at the points,
        0 elsewhere; flat cells with such a corner take another colour than
        the rest."""
        np = self.np
        w = [[0.0] * NY for _ in range(NX)]
        for i, j in points:
            w[i][j] = 1.0
        marked = self.png_picture("mask", """
            talvek.zscale(0.0, 1.0)
            talvek.surshc(%r, %d, %r, %d, %r, %r)
            """ % (XS, NX, YS, NY, surface, w))
        painted = (marked != 255).any(axis=2)
        colours, counts = np.unique(marked[painted], axis=0, return_counts=True)
        rest = colours[np.argmax(counts)]
        return painted & (marked != rest).any(axis=2)

    def test_shaded_surface_has_holes_where_data_are_missing(self):
        np = self.np
        surface = [[5.0 + v for v in row] for row in field()]
        for shading, lit in (("FLAT", False), ("SMOO", False), ("SMOO", True)):
            body = 'talvek.shdmod(%r, "SURF")\ntalvek.light(%r)\ntalvek.surshd(%r, %d, %r, %d, %%r)\n' % (
                shading, "ON" if lit else "OFF", XS, NX, YS, NY)
            whole = self.png_picture("whole", body % (surface,))
            for name, missing in CASES.items():
                with self.subTest(shading=shading, lit=lit, case=name):
                    holed_z = [row[:] for row in surface]
                    for i, j in missing:
                        holed_z[i][j] = NAN
                    holed = self.png_picture(name, body % (holed_z,))
                    hole = self.cells_on_picture(surface, missing)
                    if not lit:
                        self.check(whole, holed, hole, margin=2)
                        continue
                    # Lit smooth corners take the mean of the lit colours
                    # of the cells around them, and a cell without data is
                    # none of them: the ring of cells that share a corner
                    # with the hole is shaded a little differently, and
                    # only beyond it are the pictures the same.
                    ring = {(a, b) for i, j in missing for a in range(i - 1, i + 2) for b in range(j - 1, j + 2)
                            if 0 <= a < NX and 0 <= b < NY}
                    near = self.cells_on_picture(surface, ring)
                    self.check(whole, holed, hole, margin=2, spared=near | hole)
                    band = erode(near, 2) & ~dilate(hole, 2)
                    self.assertGreater(int(band.sum()), 50)
                    step = np.abs(holed[band].astype(int) - whole[band].astype(int)).max(axis=1)
                    self.assertLess(int(step.max()), 24)

    # ---- masked arrays ---------------------------------------------------------

    def test_masked_values_are_missing_data_as_nan_is(self):
        # The same plots with the missing points given as NaN in lists and
        # as masked values of a numpy.ma array (the data under the mask are
        # ordinary numbers): the pages are the same, pixel for pixel, and
        # differ from the page of the field without missing data.
        np = self.np
        missing = CASES["block"]
        mask = [[(i, j) in missing for j in range(NY)] for i in range(NX)]
        as_nan = repr(field(missing))
        as_masked = "numpy.ma.masked_array(%r, mask=%r)" % (field(), mask)
        curve_y = [0.5 + 0.05 * i for i in range(NX)]
        curve_mask = [8 <= i < 12 for i in range(NX)]
        plots = {
            "filled contours": 'talvek.graf(0.0, 4.0, 0.0, 1.0, 0.0, 2.0, 0.0, 1.0)\n'
                               'talvek.conshd(%r, %d, %r, %d, Z, [-1.0, -0.5, 0.0, 0.5, 1.0], 5)\n'
                               % (XS, NX, YS, NY),
            "contour lines": 'talvek.graf(0.0, 4.0, 0.0, 1.0, 0.0, 2.0, 0.0, 1.0)\n'
                             'for level in (-0.6, -0.3, 0.0, 0.3, 0.6, 0.9):\n'
                             '    talvek.contur(%r, %d, %r, %d, Z, level)\n' % (XS, NX, YS, NY),
            "colour cells": 'talvek.autres(%d, %d)\n'
                            'talvek.graf3(0.0, 4.0, 0.0, 1.0, 0.0, 2.0, 0.0, 1.0, -1.0, 2.0, -1.0, 1.0)\n'
                            'talvek.crvmat(Z, %d, %d, 1, 1)\n' % (NX, NY, NX, NY),
            "curve": 'talvek.graf(0.0, 4.0, 0.0, 1.0, 0.0, 2.0, 0.0, 1.0)\n'
                     'talvek.curve(%r, C, %d)\n' % (XS, NX),
        }
        curve_nan = repr([NAN if m else v for v, m in zip(curve_y, curve_mask)])
        curve_masked = "numpy.ma.masked_array(%r, mask=%r)" % (curve_y, curve_mask)
        for name, body in plots.items():
            with self.subTest(name):
                head = "import numpy\nnan = float('nan')\n"
                whole, _ = self.pdf_page(name + " whole", head + "Z = %r\nC = %r\n" % (field(), curve_y) + body)
                holed, _ = self.pdf_page(name + " nan", head + "Z = %s\nC = %s\n" % (as_nan, curve_nan) + body)
                masked, _ = self.pdf_page(name + " masked",
                                          head + "Z = %s\nC = %s\n" % (as_masked, curve_masked) + body)
                self.assertTrue((whole != holed).any(axis=2).sum() > 50)
                self.assertEqual(int((masked != holed).any(axis=2).sum()), 0)
        # A shaded surface (a picture of its own) and a vector field.
        body = 'talvek.shdmod("FLAT", "SURF")\ntalvek.surshd(%r, %d, %r, %d, Z)\n' % (XS, NX, YS, NY)
        surface = [[5.0 + v for v in row] for row in field()]
        holed_surface = [[NAN if mask[i][j] else v for j, v in enumerate(row)] for i, row in enumerate(surface)]
        pictures = [self.png_picture(kind, "import numpy\nZ = %s\n" % z + body)
                    for kind, z in (("surface whole", repr(surface)), ("surface nan", repr(holed_surface)),
                                    ("surface masked", "numpy.ma.masked_array(%r, mask=%r)" % (surface, mask)))]
        self.assertTrue((pictures[0] != pictures[1]).any(axis=2).sum() > 50)
        self.assertEqual(int((pictures[2] != pictures[1]).any(axis=2).sum()), 0)
        np.testing.assert_array_equal(pictures[2], pictures[1])
        field_body = ('talvek.graf(0.0, 4.0, 0.0, 1.0, 0.0, 2.0, 0.0, 1.0)\n'
                      'talvek.vecfld(U, V, %r, %r, 6, 1301)\n' % ([0.5, 1.0, 1.5, 2.0, 2.5, 3.0], [1.0] * 6))
        u = [0.3, 0.3, 0.3, 0.3, 0.3, 0.3]
        u_mask = [False, False, True, True, False, False]
        pages = [self.pdf_page("field " + kind, "import numpy\nnan = float('nan')\nU = %s\nV = %r\n" % (us, u)
                               + field_body)[0]
                 for kind, us in (("whole", repr(u)), ("nan", repr([NAN if m else v for v, m in zip(u, u_mask)])),
                                  ("masked", "numpy.ma.masked_array(%r, mask=%r)" % (u, u_mask)))]
        self.assertTrue((pages[0] != pages[1]).any(axis=2).sum() > 10)
        self.assertEqual(int((pages[2] != pages[1]).any(axis=2).sum()), 0)

    # ---- quick plots ---------------------------------------------------------

    def quick_page(self, name, call):
        """The page of a quick plot in a PDF file, rendered as pdf_page does."""
        need_programs(self, "pdftoppm")
        from PIL import Image
        path = os.path.join(self.tmp.name, name + ".pdf")
        self.run_ok(script(call + "\nif talvek.getlev() != 0:\n    talvek.tlvfin()\n",
                           'nan, inf = float("nan"), float("inf")\ntalvek.metafl("PDF")\n'
                           'talvek.setfil(%r)\ntalvek.filmod("DELETE")\n' % path))
        p = subprocess.run(["pdftoppm", "-r", "100", "-aa", "no", "-aaVector", "no", "-png", "-singlefile",
                            path, os.path.join(self.tmp.name, name)], capture_output=True, text=True)
        self.assertEqual(p.returncode, 0, p.stderr)
        with Image.open(os.path.join(self.tmp.name, name + ".png")) as im:
            return self.np.asarray(im.convert("RGB")).copy()

    def test_quick_plots_pass_over_missing_values(self):
        # qplcon takes its levels from the smallest and the largest value
        # with data, also when the first value has none: the page differs
        # from that of the same matrix with an ordinary value there only
        # near that corner.
        # The module's contour takes its levels the same way (its labels
        # may move along the line that the corner cell cuts).
        z = field()
        ordinary = [row[:] for row in z]
        ordinary[0][0] = (max(map(max, z)) + min(map(min, z))) / 2
        missing = [row[:] for row in z]
        missing[0][0] = NAN
        for call in ("talvek.qplcon(%%r, %d, %d, 6)" % (NX, NY), "talvek.contour(%%r, %r, %r)" % (XS, YS)):
            with self.subTest(call=call):
                a = self.quick_page("ordinary", call % (ordinary,))
                b = self.quick_page("missing", call % (missing,))
                ink = int((a != 255).any(axis=2).sum())
                differ = int((a != b).any(axis=2).sum())
                self.assertGreater(ink, 0)
                self.assertLess(abs(int((b != 255).any(axis=2).sum()) - ink), 0.03 * ink)
                self.assertLess(differ, 0.15 * ink)
        # qplclr and the module's surf3 leave the cells of the points
        # without data blank and draw the others as without them (the
        # colour scale spans the same values: an infinity counts as missing
        # too).
        block = field(CASES["block"])
        block[2][2] = float("inf")
        for call in ("talvek.qplclr(%%r, %d, %d)" % (NX, NY), "talvek.surf3(%%r, %r, %r)" % (XS, YS)):
            with self.subTest(call=call):
                a = self.quick_page("cells", call % (z,))
                b = self.quick_page("holed_cells", call % (block,))
                differ = (a != b).any(axis=2)
                self.assertGreater(int(differ.sum()), 100)
                self.assertTrue((b[differ] == 255).all())


if __name__ == "__main__":
    unittest.main()
