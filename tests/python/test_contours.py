"""Contours through the module: lists and numpy arrays give the same plot,
the matrix layout (element (i, j) of an nx x ny matrix belongs to (x[i],
y[j])), rendered pages of filled contours and labelled lines read back with
pdftoppm and Pillow, the label and shading setters and their warnings."""

import os
import subprocess
import tempfile
import textwrap
import unittest

from support import need_module, need_programs, run_python, script

# A page whose axis system maps user x 0..4 and y 0..2 onto 2000 x 1000 plot
# units from (400, 1600); the page is 2969 x 2099 units.
AXES = """
    talvek.setpag("DA4L")
    talvek.tlvini()
    talvek.errmod("PROT", "OFF")
    talvek.axspos(400, 1600)
    talvek.axslen(2001, 1001)
    talvek.graf(0.0, 4.0, 0.0, 1.0, 0.0, 2.0, 0.0, 1.0)
    print("origin", talvek.xposn(0.0), talvek.yposn(0.0), talvek.xposn(4.0), talvek.yposn(2.0))
    """


def pixel(im, origin, x, y):
    """The pixel of the user point (x, y) on the rendered page im (the whole
    page of 2969 x 2099 plot units); origin holds the plot coordinates of
    the user points (0, 0) and (4, 2)."""
    x0, y0, x1, y1 = origin
    px = (x0 + (x1 - x0) * x / 4.0) * im.size[0] / 2969.0
    py = (y0 + (y1 - y0) * y / 2.0) * im.size[1] / 2099.0
    return int(round(px)), int(round(py))


class ContoursFromPython(unittest.TestCase):
    def test_lists_and_arrays_draw_the_same(self):
        need_module(self, "numpy")
        body = """
            import numpy
            nx, ny = 7, 5
            x = [0.5 * i for i in range(nx)]
            y = [0.4 * j for j in range(ny)]
            z = [[xi * xi - yj for yj in y] for xi in x]
            xm = [[xi for yj in y] for xi in x]
            ym = [[yj for yj in y] for xi in x]
            levels = [0.5, 2.0, 4.0]
            def draw(x, y, z, xm, ym, levels, cx, cy):
                talvek.setfil(NAME)
                talvek.tlvini()
                talvek.errmod("PROT", "OFF")
                talvek.graf(0.0, 4.0, 0.0, 1.0, 0.0, 2.0, 0.0, 1.0)
                talvek.labels("FLOA", "CON")
                talvek.contur(x, nx, y, ny, z, 1.0)
                talvek.contur2(xm, ym, z, nx, ny, 2.0)
                talvek.conmat(z, nx, ny, 3.0)
                talvek.concrv(cx, cy, len(cx), 7.0)
                talvek.conshd(x, nx, y, ny, z, levels, len(levels))
                talvek.conshd2(xm, ym, z, nx, ny, levels, len(levels))
                talvek.endgrf()
                talvek.tlvfin()
                return open(NAME).read()
            cx = [0.1 * k for k in range(30)]
            cy = [1.0 + 0.02 * k for k in range(30)]
            NAME = "lists.met"
            a = draw(x, y, z, xm, ym, levels, cx, cy)
            NAME = "arrays.met"
            A = numpy.array
            # float64 arrays in C order are lent to the routines without a
            # copy; they come back unchanged.
            lent = [A(x), A(y), A(z), A(xm), A(ym), A(levels), A(cx), A(cy)]
            before = [v.copy() for v in lent]
            b = draw(*lent)
            unchanged = all(numpy.array_equal(u, v) for u, v in zip(lent, before))
            # Other byte orders, Fortran order and strided arrays are copied.
            NAME = "copies.met"
            B = lambda v: numpy.array(v, dtype=">f8")
            F = lambda v: numpy.asfortranarray(numpy.array(v))
            S = lambda v: numpy.repeat(numpy.array(v), 2)[::2]
            c = draw(S(x), B(y), F(z), F(xm), B(ym), S(levels), B(cx), S(cy))
            print(len(a) > 1000, a == b, a == c, unchanged)
            """
        r = run_python(script(body))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.split()[-4:], ["True"] * 4, r.stdout)

    def render(self, body, dpi=72):
        """Runs body after the axis set-up into page.pdf and returns the
        rendered page as a Pillow image (RGB) and the plot coordinates of the
        user points (0, 0) and (4, 2)."""
        need_programs(self, "pdftoppm", "qpdf")
        need_module(self, "PIL")
        from PIL import Image

        with tempfile.TemporaryDirectory() as tmp:
            r = run_python(script(body, 'talvek.metafl("PDF")\ntalvek.setfil("page.pdf")\n' + textwrap.dedent(AXES)), cwd=tmp)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertNotIn("Warning", r.stdout)
            q = subprocess.run(["qpdf", "--check", "page.pdf"], capture_output=True, text=True, cwd=tmp)
            self.assertEqual(q.returncode, 0, q.stdout + q.stderr)
            p = subprocess.run(["pdftoppm", "-r", str(dpi), "-png", "page.pdf", "page"], capture_output=True,
                               text=True, cwd=tmp)
            self.assertEqual(p.returncode, 0)
            self.assertEqual(p.stderr, "")
            origin = [float(v) for v in r.stdout.split("origin")[1].split()[:4]]
            with Image.open(os.path.join(tmp, "page-1.png")) as im:
                return im.convert("RGB"), origin

    def test_filled_bands_of_a_non_square_matrix(self):
        # z depends on x only, given as 9 rows (x) of 5 values (y): bands
        # stand side by side along x. A transposed matrix would lay them
        # along y instead.
        im, origin = self.render("""
            nx, ny = 9, 5
            x = [0.5 * i for i in range(nx)]
            y = [0.5 * j for j in range(ny)]
            z = [[xi for yj in y] for xi in x]
            for index, rgb in ((20, (1, 0, 0)), (21, (0, 1, 0)), (22, (0, 0, 1)), (23, (1, 1, 0))):
                talvek.setind(index, *rgb)
            talvek.conclr([21, 22, 23], 3)
            talvek.setclr(20)
            talvek.shdmod("UPPE", "CELL")
            talvek.conshd(x, nx, y, ny, z, [1.0, 2.0, 3.0], 3)
            talvek.endgrf()
            talvek.tlvfin()
            """)
        white, green, blue, yellow = (255, 255, 255), (0, 255, 0), (0, 0, 255), (255, 255, 0)
        for (x, y), want in (((0.5, 1.0), white), ((1.5, 0.3), green), ((1.5, 1.7), green),
                             ((2.5, 1.0), blue), ((3.5, 0.4), yellow), ((3.5, 1.6), yellow)):
            with self.subTest(point=(x, y)):
                self.assertEqual(im.getpixel(pixel(im, origin, x, y)), want)

    def test_labelled_lines_rendered(self):
        # z = y: horizontal lines at y = 0.5 and 1.5 with labels cut into
        # them; ink on the lines away from the labels, none between them.
        im, origin = self.render("""
            nx, ny = 9, 5
            x = [0.5 * i for i in range(nx)]
            y = [0.5 * j for j in range(ny)]
            z = [[yj for yj in y] for xi in x]
            talvek.labels("FLOA", "CON")
            talvek.height(40)
            talvek.thkcrv(3)
            for level in (0.5, 1.5):
                talvek.contur(x, nx, y, ny, z, level)
            talvek.endgrf()
            talvek.tlvfin()
            """, dpi=144)

        def dark(x, y):
            px, py = pixel(im, origin, x, y)
            return any(sum(im.getpixel((px, py + d))) < 300 for d in (-1, 0, 1))

        for y in (0.5, 1.5):
            # The first label needs 100 plot units (0.2 in x) of line before
            # it; the labels take a small part of the line.
            self.assertTrue(dark(0.1, y), y)
            drawn = [dark(x / 100.0, y) for x in range(1, 400)]
            self.assertIn(False, drawn, y)
            self.assertGreater(drawn.count(True), 0.6 * len(drawn), y)
        for x in (0.1, 1.0, 2.0, 3.9):
            self.assertFalse(dark(x, 1.0), x)

    def test_setters_and_warnings(self):
        r = run_python(script("""
            talvek.tlvini()
            talvek.graf(0.0, 4.0, 0.0, 1.0, 0.0, 2.0, 0.0, 1.0)
            talvek.congap(-1.0)
            talvek.conmod(0.5, 1.0)
            talvek.conlab("level")
            talvek.shdmod("POLY", "CONT")
            talvek.shdmod("ROUND", "CONT")
            talvek.conclr(list(range(257)), 257)
            talvek.conmat([[1.0, 2.0, 3.0]], 1, 3, 1.5)
            print(talvek.conshd([0.0, 1.0], 2, [0.0, 1.0], 2, [[0.0, 1.0], [1.0, 2.0]], [], 0))
            talvek.endgrf()
            talvek.tlvfin()
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        out = r.stdout
        self.assertIn("Warning 2: Incorrect parameter in congap!", out)
        self.assertIn("Warning 2: Incorrect parameter in conmod!", out)
        self.assertIn("Warning 2: Incorrect parameter in shdmod!   (ROUND)", out)
        self.assertIn("Warning 2: Incorrect parameter in conclr!   ( 257)", out)
        self.assertIn("Warning 2: Incorrect parameter in conmat!   ( 1)", out)
        # No level: the wrapper does not call the routine.
        self.assertIn("None", out)
        self.assertNotIn("conshd!", out)
        self.assertEqual(out.count("<<<< Warning"), 5, out)

    def test_arrays_of_the_wrong_size_raise(self):
        r = run_python(script("""
            talvek.tlvini()
            talvek.graf(0.0, 4.0, 0.0, 1.0, 0.0, 2.0, 0.0, 1.0)
            for call in (lambda: talvek.contur([0.0, 1.0], 2, [0.0, 1.0], 2, [[0.0, 1.0]], 0.5),
                         lambda: talvek.conshd([0.0, 1.0], 2, [0.0, 1.0], 2, [[0.0, 1.0], [1.0, 2.0]], [0.5], 2),
                         lambda: talvek.concrv([0.0, 1.0], [0.0], 2, 0.5)):
                try:
                    call()
                    print("no error")
                except (TypeError, ValueError, MemoryError) as e:
                    print(type(e).__name__)
            talvek.endgrf()
            talvek.tlvfin()
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertNotIn("no error", r.stdout)


if __name__ == "__main__":
    unittest.main()
