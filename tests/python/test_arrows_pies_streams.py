"""Arrows, pie charts, stream lines and line integral convolution from
Python: a stream line of a circular field against SciPy's solve_ivp, pie
colours read at the segment bisectors of a rendered page (with rotation and
a callback that hides a segment), a page of arrows, pies and stream lines
rendered and checked for ink, the texture, LIC and the setters' warnings."""

import os
import subprocess
import tempfile
import textwrap
import unittest

import talvek

from support import need_module, need_programs, run_python, script

PAGE_W, PAGE_H = 2969, 2099


def render(test, body, dpi=72):
    """Runs body on a landscape A4 PDF page, checks the file with qpdf and
    returns the page rendered by pdftoppm as a Pillow RGB image and the
    script's output."""
    need_programs(test, "pdftoppm", "qpdf")
    need_module(test, "PIL")
    from PIL import Image
    head = 'talvek.metafl("PDF")\ntalvek.setfil("page.pdf")\ntalvek.setpag("DA4L")\ntalvek.tlvini()\n' \
           'talvek.errmod("PROT", "OFF")\n'
    with tempfile.TemporaryDirectory() as tmp:
        r = run_python(script(textwrap.dedent(body) + "\ntalvek.tlvfin()\n", head), cwd=tmp)
        test.assertEqual(r.returncode, 0, r.stderr)
        q = subprocess.run(["qpdf", "--check", "page.pdf"], capture_output=True, text=True, cwd=tmp)
        test.assertEqual(q.returncode, 0, q.stdout + q.stderr)
        p = subprocess.run(["pdftoppm", "-r", str(dpi), "-png", "page.pdf", "page"], capture_output=True,
                           text=True, cwd=tmp)
        test.assertEqual(p.returncode, 0)
        test.assertEqual(p.stderr, "")
        with Image.open(os.path.join(tmp, "page-1.png")) as im:
            return im.convert("RGB"), r.stdout


def pixel(im, x, y):
    """The pixel of the plot point (x, y) of the whole page."""
    return (round(x * im.width / PAGE_W), round(y * im.height / PAGE_H))


class StreamLineTest(unittest.TestCase):
    def test_circular_field_against_solve_ivp(self):
        np = need_module(self, "numpy")
        integrate = need_module(self, "scipy.integrate")
        # A non-square grid: 21 x values over -1..1, 17 y values over
        # -0.8..0.8; the field (-y, x) is stored x-major.
        xp = np.linspace(-1, 1, 21)
        yp = np.linspace(-0.8, 0.8, 17)
        xv = [[-y for y in yp] for x in xp]
        yv = [[x for y in yp] for x in xp]
        nmax = 400
        xs, ys = [0.0] * nmax, [0.0] * nmax
        talvek.metafl("VIRT")
        talvek.tlvini()
        talvek.errmod("PROT", "OFF")
        talvek.stmmod("RK4", "INTE")
        talvek.stmmod("OFF", "CLOS")
        n = talvek.stmpts(xv, yv, 21, 17, list(xp), list(yp), 0.5, 0.0, xs, ys, nmax)
        talvek.tlvfin()
        self.assertEqual(n, 399)
        h = 0.01 * 2.0

        def unit(t, p):
            r = np.hypot(p[0], p[1])
            return [-p[1] / r, p[0] / r]

        times = h * np.arange(200)
        fwd = integrate.solve_ivp(unit, (0, times[-1]), [0.5, 0.0], t_eval=times, rtol=1e-11, atol=1e-12)
        bwd = integrate.solve_ivp(unit, (0, -times[-1]), [0.5, 0.0], t_eval=-times, rtol=1e-11, atol=1e-12)
        for k in range(200):
            self.assertAlmostEqual(xs[199 + k], fwd.y[0][k], delta=1e-6)
            self.assertAlmostEqual(ys[199 + k], fwd.y[1][k], delta=1e-6)
            self.assertAlmostEqual(xs[199 - k], bwd.y[0][k], delta=1e-6)
            self.assertAlmostEqual(ys[199 - k], bwd.y[1][k], delta=1e-6)

    def test_closed_loop_and_warnings(self):
        r = run_python(script("""
            xp = [-1 + 0.1 * i for i in range(21)]
            xv = [[-y for y in xp] for x in xp]
            yv = [[x for y in xp] for x in xp]
            talvek.tlvini()
            talvek.stmmod("ON", "CLOS")
            xs, ys = [0.0] * 2000, [0.0] * 2000
            print("n", talvek.stmpts(xv, yv, 21, 21, xp, xp, 0.5, 0.0, xs, ys, 2000))
            print("n", talvek.stmpts(xv, yv, 21, 21, xp, xp, 2.5, 0.0, xs, ys, 2000))
            talvek.stmopt(1, "POIN")
            talvek.stmval(2.0, "TEST")
            talvek.stmmod("ON", "FOO")
            talvek.tlvfin()
            """, 'talvek.metafl("VIRT")\n'))
        self.assertEqual(r.returncode, 0, r.stderr)
        lines = r.stdout.splitlines()
        counts = [int(l.split()[1]) for l in lines if l.startswith("n ")]
        self.assertTrue(155 <= counts[0] <= 160, counts)
        self.assertEqual(counts[1], 0)
        self.assertIn("Warning 180: Starting point is outside in stmpts!", r.stdout)
        self.assertEqual(r.stdout.count("Warning 2:"), 3, r.stdout)


class PieTest(unittest.TestCase):
    PIE = """
        for index, rgb in ((20, (1, 0, 0)), (21, (0, 1, 0)), (22, (0, 0, 1)), (23, (1, 1, 0))):
            talvek.setind(index, *rgb)
        talvek.axspos(1000, 1500)
        talvek.axslen(1000, 1000)
        talvek.labels("NONE", "PIE")
        talvek.chnpie("NONE")
        talvek.shdpat(16)
        talvek.pieclr([20, 21, 22, 23], [-1, -1, -1, -1], 4)
        """

    def colours_at_bisectors(self, extra, angles):
        im, out = render(self, textwrap.dedent(self.PIE) + textwrap.dedent(extra) + textwrap.dedent("""
            talvek.piegrf("", 0, [1.0, 1.0, 1.0, 1.0], 4)
            talvek.endgrf()
            """))
        import math
        got = []
        for a in angles:
            x = 1500 + 300 * math.cos(math.radians(a))
            y = 1000 - 300 * math.sin(math.radians(a))
            got.append(im.getpixel(pixel(im, x, y)))
        return got, out

    def test_colours_without_and_with_rotation(self):
        red, green, blue, yellow = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0)
        got, _ = self.colours_at_bisectors("", [0, 90, 180, 270])
        self.assertEqual(got, [red, green, blue, yellow])
        got, _ = self.colours_at_bisectors("talvek.pierot(45.0)\n", [45, 135, 225, 315])
        self.assertEqual(got, [red, green, blue, yellow])

    def test_callback_hides_a_segment(self):
        got, out = self.colours_at_bisectors("""
            def hide(iseg, xdat, xper, nrad, noff, angle, nvx, nvy, idrw, iann):
                print("seg", iseg, xdat, xper, nrad, noff, angle)
                return [nrad, noff, angle, nvx, nvy, 0 if iseg == 3 else idrw, iann]
            talvek.piecbk(hide)
            """, [0, 90, 180, 270])
        self.assertEqual(got, [(255, 0, 0), (0, 255, 0), (255, 255, 255), (255, 255, 0)])
        segs = [l.split()[1:] for l in out.splitlines() if l.startswith("seg")]
        self.assertEqual(segs[0], ["1", "1.0", "25.0", "500", "0", "360.0"])
        self.assertEqual([s[0] for s in segs], ["1", "2", "3", "4"])

    def test_setters_and_legend_lines(self):
        r = run_python(script("""
            talvek.tlvini()
            talvek.pieclr([1, 2, -3], [1, 2, 3], 3)
            talvek.pieopt(-1.0, 45.0)
            talvek.pievec(20000, "STRA")
            talvek.pieval(0.0, "DIST")
            talvek.pietyp("4D")
            talvek.pielab("n =", "LEFT")
            talvek.pierot(30.0)
            talvek.pieexp()
            talvek.legini(" ", 4, 10)
            for i, text in enumerate(["alpha", "beta", "gamma", "delta"]):
                talvek.leglin(" ", text, i + 1)
            talvek.labels("BOTH", "PIE")
            talvek.labpos("EXTE", "PIE")
            talvek.pietyp("3D")
            talvek.piegrf(" ", 1, [3.0, 1.0, -2.0, 4.0], 4)
            talvek.endgrf()
            talvek.tlvfin()
            """, 'talvek.metafl("VIRT")\n'))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.count("Warning 2:"), 5, r.stdout)
        self.assertIn(" -3)", r.stdout)
        self.assertIn(" 20000)", r.stdout)
        self.assertIn("(4D)", r.stdout)


class PageTest(unittest.TestCase):
    def test_page_of_arrows_pies_and_stream_lines(self):
        im, out = render(self, """
            import math
            # Arrows of several styles in a column on the left.
            for k, style in enumerate((1, 2301, 21, 22, 23, 41, 1201, -1)):
                talvek.vector(100, 200 + 200 * k, 600, 200 + 200 * k, style)
            # A tilted pie with labels in the middle.
            talvek.axspos(800, 1000)
            talvek.axslen(900, 800)
            talvek.pietyp("3D")
            talvek.chnpie("BOTH")
            talvek.pieexp()
            talvek.piegrf("", 0, [2.0, 3.0, 1.0, 4.0], 4)
            talvek.endgrf()
            # Evenly spaced stream lines of a vortex on the right.
            talvek.axspos(1900, 1900)
            talvek.axslen(900, 900)
            talvek.graf(-1.0, 1.0, -1.0, 0.5, -1.0, 1.0, -1.0, 0.5)
            xp = [-1 + 0.1 * i for i in range(21)]
            xv = [[-y - 0.2 * x for y in xp] for x in xp]
            yv = [[x - 0.2 * y for y in xp] for x in xp]
            talvek.stmmod("ON", "ARRO")
            talvek.stream(xv, yv, 21, 21, xp, xp, [], [], 0)
            talvek.endgrf()
            """, dpi=50)
        if os.environ.get("TALVEK_KEEP_PAGES"):
            im.save(os.path.join(os.environ["TALVEK_KEEP_PAGES"], "arrows_pies_streams.png"))

        def ink(x1, y1, x2, y2):
            a, b = pixel(im, x1, y1), pixel(im, x2, y2)
            return sum(1 for x in range(a[0], b[0]) for y in range(a[1], b[1]) if min(im.getpixel((x, y))) < 160)

        self.assertGreater(ink(100, 150, 620, 1850), 200)      # arrows
        self.assertGreater(ink(800, 200, 1700, 1000), 2000)    # the pie
        self.assertGreater(ink(1900, 1000, 2800, 1900), 1500)  # stream lines
        self.assertEqual(ink(650, 1300, 790, 2000), 0)         # nothing between them


class LicTest(unittest.TestCase):
    def test_texture_and_convolution(self):
        tex = [[0] * 8]
        talvek.txture(tex, 1, 8)
        self.assertEqual(tex[0], [0, 34, 193, 117, 136, 56, 12, 173])
        nx, ny = 10, 7
        xv = [[-(j - 3) for j in range(ny)] for i in range(nx)]
        yv = [[i - 4.5 for j in range(ny)] for i in range(nx)]
        const = [[50] * ny for i in range(nx)]
        w = [[0.0] * ny for i in range(nx)]
        r = run_python(script("""
            talvek.tlvini()
            nx, ny = 10, 7
            xv = [[-(j - 3) for j in range(ny)] for i in range(nx)]
            yv = [[i - 4.5 for j in range(ny)] for i in range(nx)]
            w = [[0.0] * ny for i in range(nx)]
            talvek.licpts(xv, yv, nx, ny, [[50] * ny for i in range(nx)], w)
            print(sorted(set(round(v, 9) for row in w for v in row)))
            talvek.licmod("ON", "SCAL")
            talvek.licpts(xv, yv, nx, ny, [[50] * ny for i in range(nx)], w)
            print(round(max(v for row in w for v in row), 9))
            talvek.tlvfin()
            """, 'talvek.metafl("VIRT")\n'))
        self.assertEqual(r.returncode, 0, r.stderr)
        first, second = r.stdout.splitlines()[:2]
        self.assertIn(eval(first), ([0.0, 50.0], [50.0]))
        self.assertLessEqual(float(second), 50.0)


class ArrowTest(unittest.TestCase):
    def test_vector_options(self):
        r = run_python(script("""
            talvek.tlvini()
            talvek.vecopt(100.0, "ANGL")
            talvek.vecopt(0.5, "LENG")
            talvek.vecclr(-5)
            talvek.vector(100, 100, 500, 100, 61)
            talvek.vector(100, 100, 500, 100, 12000)
            talvek.vector(100, 100, 500, 100, 2301)
            talvek.tlvfin()
            """, 'talvek.metafl("VIRT")\n'))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.count("Warning 2:"), 4, r.stdout)
        self.assertIn(" 6)", r.stdout)
        self.assertIn(" -5)", r.stdout)


if __name__ == "__main__":
    unittest.main()
