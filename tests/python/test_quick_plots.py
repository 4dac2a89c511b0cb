"""Quick plots: the module's plot, scattr, surf3, contour and conshade and
the library's qplot, qplsca, qplcrv, qplbar, qplpie, qplclr and qplcon,
into PDF files checked by qpdf and rendered by pdftoppm, on the headless
screen without blocking, with the setvar variables applied; and their
argument errors."""

import os
import subprocess
import tempfile
import textwrap
import threading
import unittest

import talvek
from support import need_module, need_programs, run_python, script

PAGE_W, PAGE_H = 2969, 2099


def render(test, body, dpi=36):
    """Runs body with PDF output into page.pdf (the page ended when the
    body left it open), checks the file with qpdf and returns the page
    rendered by pdftoppm as a Pillow RGB image and the script's output."""
    need_programs(test, "pdftoppm", "qpdf")
    need_module(test, "PIL")
    from PIL import Image
    head = 'talvek.metafl("PDF")\ntalvek.setfil("page.pdf")\n'
    tail = "\nif talvek.getlev() != 0:\n    talvek.tlvfin()\n"
    with tempfile.TemporaryDirectory() as tmp:
        r = run_python(script(textwrap.dedent(body) + tail, head), cwd=tmp)
        test.assertEqual(r.returncode, 0, r.stderr)
        q = subprocess.run(["qpdf", "--check", "page.pdf"], capture_output=True, text=True, cwd=tmp)
        test.assertEqual(q.returncode, 0, q.stdout + q.stderr)
        p = subprocess.run(["pdftoppm", "-r", str(dpi), "-png", "page.pdf", "page"], capture_output=True,
                           text=True, cwd=tmp)
        test.assertEqual(p.returncode, 0)
        test.assertEqual(p.stderr, "")
        with Image.open(os.path.join(tmp, "page-1.png")) as im:
            return im.convert("RGB"), r.stdout


def ink(im, box=None):
    """Pixels that are not white, in a box (x1, y1, x2, y2) of page
    fractions or on the whole page."""
    w, h = im.size
    x1, y1, x2, y2 = box or (0, 0, 1, 1)
    crop = im.crop((int(x1 * w), int(y1 * h), int(x2 * w), int(y2 * h)))
    return sum(1 for p in crop.getdata() if p != (255, 255, 255))


def coloured(im):
    """Pixels that are neither grey nor white (the colour cells)."""
    return sum(1 for r, g, b in im.getdata() if max(r, g, b) - min(r, g, b) > 40)


X = [1, 2, 3, 4, 5, 6, 7, 8, 9]
Y = [2, 3, 5, 4, 6, 8, 7, 9, 8]
GX = [0, 1, 2, 3, 4, 5, 6, 7]
GY = [0, 1, 2, 3, 4, 5]
GZ = [[(i - 3.5) ** 2 + (j - 2.5) ** 2 for j in GY] for i in GX]


class ModuleQuickPlots(unittest.TestCase):
    def test_each_into_pdf(self):
        cases = {
            "plot": "talvek.plot(%r, %r)" % (X, Y),
            "scattr": "talvek.scattr(%r, %r)" % (X, Y),
            "surf3": "talvek.surf3(%r, %r, %r)" % (GZ, GX, GY),
            "contour": "talvek.contour(%r, %r, %r)" % (GZ, GX, GY),
            "conshade": "talvek.conshade(%r, %r, %r)" % (GZ, GX, GY),
            "surface": "talvek.surface(%r, %r, %r)" % (GZ, GX, GY),
            "surshade": "talvek.surshade(%r, %r, %r)" % (GZ, GX, GY),
        }
        for name, call in cases.items():
            with self.subTest(name=name):
                im, out = render(self, call + "\nprint('level', talvek.getlev())\n")
                # The page stays open with the axis system.
                self.assertIn("level 3" if name in ("surf3", "surface", "surshade") else "level 2", out)
                # The page frame, axes and data: ink in the axis area.
                self.assertGreater(ink(im, (0.1, 0.1, 0.9, 0.9)), 200)
                if name in ("surf3", "conshade", "surshade"):
                    self.assertGreater(coloured(im), 2000)
                else:
                    self.assertEqual(coloured(im), 0)

    def test_second_plot_clears_the_page_unless_erase_is_off(self):
        np = need_module(self, "numpy")
        need_module(self, "PIL")
        from PIL import Image
        first = "talvek.plot([0, 10], [2, 2])\n"
        second = "talvek.plot([0, 10], [8, 8])\n"
        fixed = ("talvek.setvar('XMIN', 0)\ntalvek.setvar('XMAX', 10)\ntalvek.setvar('XOR', 0)\n"
                 "talvek.setvar('XSTEP', 2)\ntalvek.setvar('YMIN', 0)\ntalvek.setvar('YMAX', 10)\n"
                 "talvek.setvar('YOR', 0)\ntalvek.setvar('YSTEP', 2)\n")

        def picture(body):
            with tempfile.TemporaryDirectory() as tmp:
                r = run_python(script(body + "talvek.tlvfin()\n",
                                      'talvek.metafl("PNG")\ntalvek.setfil("p.png")\n'), cwd=tmp)
                self.assertEqual(r.returncode, 0, r.stderr)
                with Image.open(os.path.join(tmp, "p.png")) as im:
                    return np.asarray(im.convert("RGB")).copy()

        only_second = picture(fixed + second)
        cleared = picture(fixed + first + second)
        drawn_over = picture(fixed + "talvek.setvar('ERASE', 0)\n" + first + second)
        self.assertTrue((cleared == only_second).all())
        # Drawn over: the first curve is there too, a horizontal line.
        more = (drawn_over != only_second).any(axis=2)
        self.assertGreater(more.sum(), 200)
        rows = np.nonzero(more.sum(axis=1) > 100)[0]
        self.assertGreater(len(rows), 0)

    def test_scaling_variables(self):
        r = run_python(script("""
            talvek.metafl("VIRT")
            talvek.setvar("XMIN", 0)
            talvek.setvar("XMAX", 10)
            talvek.setvar("XOR", 0)
            talvek.setvar("XSTEP", 2)
            talvek.plot([1, 9], [1, 9])
            nx, ny = talvek.getpos()
            lx, ly, lz = talvek.getlen()
            print("fixed", talvek.nxposn(0) - nx, talvek.nxposn(10) - nx - lx)
            talvek.setvar("XSTEP", 0)
            talvek.setvar("XOR", 0)
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        fixed = [l for l in r.stdout.splitlines() if l.startswith("fixed")][0].split()
        self.assertLessEqual(abs(int(fixed[1])), 1)
        self.assertLessEqual(abs(int(fixed[2]) + 1), 1)
        # Only XMIN and XMAX: scaled automatically inside them; with XSCL
        # LOG the range is 10**XMIN .. 10**XMAX.
        r = run_python(script("""
            talvek.metafl("VIRT")
            talvek.setvar("XSCL", "LOG")
            talvek.setvar("XMIN", 0)
            talvek.setvar("XMAX", 3)
            talvek.plot([2, 50, 500], [1, 2, 3])
            nx, ny = talvek.getpos()
            lx, ly, lz = talvek.getlen()
            print("log", talvek.nxposn(1) - nx, talvek.nxposn(1000) - nx - lx)
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        log = [l for l in r.stdout.splitlines() if l.startswith("log")][0].split()
        self.assertLessEqual(abs(int(log[1])), 1)
        self.assertLessEqual(abs(int(log[2]) + 1), 1)

    def test_surf3_colours_every_cell(self):
        np = need_module(self, "numpy")
        need_module(self, "PIL")
        from PIL import Image
        with tempfile.TemporaryDirectory() as tmp:
            r = run_python(script("""
                talvek.metafl("PNG")
                talvek.setfil("cells.png")
                talvek.surf3([[1, 2, 3], [4, 5, 6], [7, 8, 9]], [0, 1, 2], [0, 1, 2])
                cells = [(talvek.nxposn(x), talvek.nyposn(y)) for x in (0, 1, 2) for y in (0, 1, 2)]
                step = (talvek.nxposn(1) - talvek.nxposn(0), talvek.nyposn(1) - talvek.nyposn(0))
                print("cells", (cells, step))
                talvek.tlvfin()
                """), cwd=tmp)
            self.assertEqual(r.returncode, 0, r.stderr)
            line = [l for l in r.stdout.splitlines() if l.startswith("cells")][0]
            cells, step = eval(line[len("cells"):])
            with Image.open(os.path.join(tmp, "cells.png")) as im:
                a = np.asarray(im.convert("RGB")).astype(int)
        scale = a.shape[1] / (PAGE_W + 1)
        colours = set()
        xs = [c[0] for c in cells]
        ys = [c[1] for c in cells]
        for (px, py) in cells:
            # Near the grid point, a little towards the middle of the grid
            # (points on the border lie on the axis lines).
            mx, my = (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2
            cx = px + (0.1 * step[0] if px < mx else -0.1 * step[0] if px > mx else 0)
            cy = py + (0.1 * abs(step[1]) if py < my else -0.1 * abs(step[1]) if py > my else 0)
            centre = tuple(a[int(cy * scale), int(cx * scale)])
            self.assertGreater(max(centre) - min(centre), 40, (px, py))
            colours.add(centre)
            # The cell reaches most of the way to its neighbours on every
            # side inside the axis area, at the last row and column too.
            for dx, dy in ((-0.4, -0.4), (0.4, 0.4), (0.4, -0.4), (-0.4, 0.4)):
                x = px + dx * step[0]
                y = py + dy * step[1]
                if not (min(xs) <= x <= max(xs) and min(ys) <= y <= max(ys)):
                    continue
                self.assertEqual(tuple(a[int(y * scale), int(x * scale)]), centre, (px, py, dx, dy))
        self.assertEqual(len(colours), 9)

    def test_contour_levels_from_min_to_max(self):
        # A cone: ten levels from 0 to 9 include the smallest value (a
        # point at the centre) and the largest (the corners).
        gx = list(range(11))
        z = [[max(abs(i - 5), abs(j - 5)) * 9 / 5.0 for j in gx] for i in gx]
        im, _ = render(self, "talvek.contour(%r, %r, %r)" % (z, gx, gx))
        self.assertGreater(ink(im, (0.3, 0.3, 0.7, 0.7)), 100)
        im2, _ = render(self, "talvek.contour(%r, %r, %r, [4.5])" % (z, gx, gx))
        self.assertLess(ink(im2), ink(im))

    def test_on_the_screen_without_blocking(self):
        r = run_python(script("""
            talvek.plot([1, 2, 3], [3, 1, 2])
            print("level", talvek.getlev(), "window", talvek.winid())
            talvek.contour([[1, 2], [3, 4]], [0, 1], [0, 1])
            talvek.tlvfin()
            print("done")
            """), timeout=60)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("level 2 window 1", r.stdout)
        self.assertIn("done", r.stdout)
        self.assertIn("No window events left", r.stdout)

    def test_argument_errors(self):
        cases = [
            (talvek.plot, ([1, 2, 3, 4, 5], [1, 2, 3, 4, 5, 6]), ValueError, "mismatch of array sizes"),
            (talvek.scattr, ([], []), ValueError, "empty sequence"),
            (talvek.plot, ([], [1]), ValueError, "empty sequence"),
            (talvek.surf3, ([[1, 2]], [1], [1, 2]), ValueError, "at least two x and two y values are needed"),
            (talvek.surf3, ([[1], [2]], [1, 2], [1]), ValueError, "at least two x and two y values are needed"),
            (talvek.contour, ([], [], []), ValueError, "empty sequence"),
            (talvek.conshade, ([[1, 2], [3, 4]], [1, 2], [1, 2], []), ValueError, "empty sequence"),
            (talvek.contour, ([[1, 2], [3, 4]], [1, 2], [1, 2], 5), ValueError, "parameter is not a sequence"),
            (talvek.plot, ([1], ), TypeError, None),
        ]
        for fn, args, exc, text in cases:
            with self.subTest(fn=fn.__name__, args=args):
                with self.assertRaises(exc) as cm:
                    fn(*args)
                if text:
                    self.assertEqual(str(cm.exception), text)
                self.assertEqual(talvek.getlev(), 0, "nothing was opened")

    def test_setvar_during_plots_on_another_thread(self):
        # setvar replaces the title text while quick plots run without the
        # interpreter lock: the plots work on their own copy.
        talvek.metafl("VIRT")
        stop = []

        def writer():
            k = 0
            while not stop:
                talvek.setvar("T1", "title %d " % k + "x" * (k % 50))
                k += 1

        t = threading.Thread(target=writer)
        t.start()
        try:
            for _ in range(30):
                talvek.plot(X, Y)
        finally:
            stop.append(1)
            t.join()
        talvek.errmod("PROT", "OFF")
        talvek.tlvfin()


class LibraryQuickPlots(unittest.TestCase):
    def test_each_into_pdf(self):
        z = [[i * j for j in range(6)] for i in range(8)]
        cases = {
            "qplot": "talvek.qplot(%r, %r, 9)" % (X, Y),
            "qplsca": "talvek.qplsca(%r, %r, 9)" % (X, Y),
            "qplcrv": "talvek.qplcrv(%r, %r, 9, 'FIRS')\ntalvek.qplcrv(%r, %r, 9, 'LAST')" % (X, Y, Y, X),
            "qplbar": "talvek.qplbar([2, 4, 1], 3)",
            "qplpie": "talvek.qplpie([1, 2, 3, 4], 4)",
            "qplclr": "talvek.qplclr(%r, 8, 6)" % (z,),
            "qplcon": "talvek.qplcon(%r, 8, 6, 5)" % (z,),
        }
        for name, call in cases.items():
            with self.subTest(name=name):
                im, out = render(self, call + "\nprint('level', talvek.getlev())\n")
                self.assertIn("level 0", out, "the plot is ended")
                self.assertGreater(ink(im, (0.1, 0.1, 0.9, 0.9)), 200)
                if name in ("qplpie", "qplclr"):
                    self.assertGreater(coloured(im), 500)

    def test_counts_and_levels(self):
        r = run_python(script("""
            talvek.metafl("VIRT")
            talvek.qplbar(list(range(150)), 150)
            talvek.qplcon([1, 2, 3, 4], 2, 2, 0)
            talvek.qplcrv([1, 2], [1, 2], 2, "NEXT")
            talvek.qplcrv([1, 2], [1, 2], 2, "MIDD")
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        out = r.stdout
        self.assertIn("Warning 112: Too many points in qplbar", out)
        self.assertIn("Warning 113: Bad number of levels in qplcon", out)
        self.assertIn("Warning 3: Incorrect level in qplcrv!", out)
        self.assertIn("Incorrect parameter in qplcrv!   (MIDD)", out)

    def test_fixed_scaling_holds_until_reset(self):
        r = run_python(script("""
            talvek.metafl("VIRT")
            talvek.qplscl(0, 10, 0, 2, "xy")
            talvek.qplcrv([1, 9], [1, 9], 2, "FIRS")
            nx, ny = talvek.getpos()
            lx, ly, lz = talvek.getlen()
            print("fixed", talvek.nxposn(0) - nx, talvek.nxposn(10) - nx - lx)
            talvek.qplcrv([1, 9], [1, 9], 2, "LAST")
            talvek.qplscl(5, 5, 5, 5, "res")
            talvek.qplcrv([1, 9], [1, 9], 2, "FIRS")
            print("auto", talvek.nxposn(0) - nx)
            talvek.qplcrv([1, 9], [1, 9], 2, "LAST")
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        lines = r.stdout.splitlines()
        fixed = [l for l in lines if l.startswith("fixed")][0].split()
        self.assertLessEqual(abs(int(fixed[1])), 1)
        self.assertLessEqual(abs(int(fixed[2]) + 1), 1)
        auto = [l for l in lines if l.startswith("auto")][0].split()
        self.assertGreater(abs(int(auto[1])), 1)


if __name__ == "__main__":
    unittest.main()
