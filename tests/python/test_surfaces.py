"""Surfaces as nets of lines with hidden lines through the module: surfce,
surmat and surfun with the function called back from the script, the
surface options and their warnings, and rendered PDF pages read back with
pdftoppm and Pillow."""

import os
import subprocess
import tempfile
import textwrap
import unittest

import talvek

from support import need_module, need_programs, run_python, script, svg_points

# A 3-D axis system from 0 to 4 on every axis, seen from the front left.
AXES = """
talvek.tlvini()
talvek.errmod("PROT", "OFF")
talvek.view3d(-3.0, -8.0, 4.0, "ABS")
talvek.nograf()
talvek.graf3d(0.0, 4.0, 0.0, 1.0, 0.0, 4.0, 0.0, 1.0, 0.0, 4.0, 0.0, 1.0)
"""

HILL = """
def hill(x, y):
    return 1.0 + 2.5 * math.exp(-((x - 2.0) ** 2 + (y - 2.0) ** 2) / 1.2)
xs = [0.25 * i for i in range(17)]
z = [[hill(x, y) for y in xs] for x in xs]
"""


class SurfaceOptionsTest(unittest.TestCase):
    def run_body(self, body):
        r = run_python(script(body, 'talvek.metafl("VIRT")\n' + textwrap.dedent(AXES)))
        self.assertEqual(r.returncode, 0, r.stderr)
        return r.stdout

    def check_warnings(self, cases):
        """Each call runs in a 3-D axis system of its own and gives the
        warning named with it, or none."""
        for call, warning in cases:
            with self.subTest(call=call):
                out = self.run_body(call + "\nprint('done')\n")
                self.assertIn("done", out)
                if warning:
                    self.assertIn(warning, out)
                else:
                    self.assertNotIn("Warning", out)

    def test_setters_and_their_warnings(self):
        cases = [
            ('talvek.surclr(-1, 5)', None),
            ('talvek.surclr(-2, 5)', "Warning 2"),
            ('talvek.surclr(3, -7)', "Warning 2"),
            ('talvek.surmsh("ONLY")', None),
            ('talvek.surmsh("ALL")', "Warning 2"),
            ('talvek.suropt("XISO")', None),
            ('talvek.suropt("DIAG")', "Warning 2"),
            ('talvek.survis("BOTT")', None),
            ('talvek.survis("SIDE")', "Warning 2"),
            ('talvek.sursze(0.0, 4.0, 0.0, 4.0)', None),
            ('talvek.sursze(1.0, 1.0, 0.0, 4.0)', "Warning 10"),
            ('talvek.sursze(0.0, float("nan"), 0.0, 4.0)', "Warning 2"),
        ]
        self.check_warnings(cases)

    def test_drawing_routines_check_their_input(self):
        cases = [
            ("talvek.surfce([0.0], 1, [0.0, 1.0], 2, [[1.0, 2.0]])", "Warning 2"),
            ("talvek.surmat([[1.0], [2.0]], 2, 1, 1, 1)", "Warning 2"),
            ("talvek.surmat([[1.0, 2.0], [2.0, 3.0]], 2, 2, 0, 0)", None),
            ("talvek.surfun(lambda x, y: x, 1, 0.0, 1, 1.0)", "Warning 2"),
            ("talvek.surfun(lambda x, y: x, 1, 1e-30, 1, 1.0)", "Warning 2"),
            ("talvek.surfun(lambda x, y: x, -1, 1.0, 1, 1.0)", "Warning 2"),
        ]
        self.check_warnings(cases)
        # Outside a 3-D axis system: warning 35.
        r = run_python(script("""
            talvek.metafl("VIRT")
            talvek.tlvini()
            talvek.graf3(0.0, 1.0, 0.0, 1.0, 0.0, 1.0, 0.0, 1.0, 0.0, 1.0, 0.0, 1.0)
            talvek.surfce([0.0, 1.0], 2, [0.0, 1.0], 2, [[1.0, 2.0], [2.0, 3.0]])
            """))
        self.assertIn("Warning 35", r.stdout)


class FunctionSurfaceTest(unittest.TestCase):
    def test_function_is_called_back_and_equals_the_matrix_surface(self):
        # The same surface through surfun and through surmat of the sampled
        # function writes the same SVG file, read back by a reader.
        body = HILL + """
calls = []
def f(x, y):
    calls.append((x, y))
    return hill(x, y)
talvek.surfun(f, 1, 0.25, 1, 0.25)
print("calls", len(calls), all(type(v) is float for c in calls for v in c))
print("range", min(c[0] for c in calls), max(c[0] for c in calls))
talvek.tlvfin()
"""
        matrix = HILL + """
talvek.surmat(z, 17, 17, 1, 1)
talvek.tlvfin()
"""
        files = []
        with tempfile.TemporaryDirectory() as tmp:
            for name, text in (("function.svg", body), ("matrix.svg", matrix)):
                head = 'talvek.metafl("SVG")\ntalvek.setfil("%s")\n' % name + textwrap.dedent(AXES)
                r = run_python(script(text, head), cwd=tmp)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertNotIn("Warning", r.stdout)
                with open(os.path.join(tmp, name), encoding="iso-8859-1") as f:
                    files.append(f.read())
                if name == "function.svg":
                    out = r.stdout
        self.assertEqual(files[0], files[1])
        lines = svg_points(files[0])
        self.assertGreater(sum(len(line) for line in lines), 17 * 17)
        # Every point of a line is evaluated afresh: more calls than grid
        # points, all with float arguments within the range.
        calls = int(out.split("calls")[1].split()[0])
        self.assertGreater(calls, 17 * 17)
        self.assertIn("True", out.split("calls")[1].split("\n")[0])
        self.assertEqual([float(v) for v in out.split("range")[1].split()[:2]], [0.0, 4.0])

    def test_callback_errors(self):
        # A value that cannot be called: TypeError before anything happens.
        r = run_python(script("""
            try:
                talvek.surfun(5, 1, 1.0, 1, 1.0)
            except TypeError as e:
                print("TypeError", e)
            """, 'talvek.metafl("VIRT")\n' + textwrap.dedent(AXES)))
        self.assertIn("TypeError parameter must be callable", r.stdout)
        # A function that raises: the method raises its exception after the
        # routine returned, and the script is not called again meanwhile.
        r = run_python(script("""
            count = [0]
            def bad(x, y):
                count[0] += 1
                raise KeyError("no value")
            try:
                talvek.surfun(bad, 2, 0.5, 2, 0.5)
            except KeyError as e:
                print("KeyError", e, count[0])
            talvek.tlvfin()
            print("ended")
            """, 'talvek.metafl("VIRT")\n' + textwrap.dedent(AXES)))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("KeyError 'no value' 1", r.stdout)
        self.assertIn("ended", r.stdout)
        # Results that are not numbers leave gaps, never a crash.
        r = run_python(script("""
            talvek.surfun(lambda x, y: "high" if x > 2 else (True if y > 2 else x), 2, 0.5, 2, 0.5)
            talvek.surfun(lambda x, y: float("nan") if x == 2.0 else 10 ** 400 if y == 1.0 else 2, 1, 0.5, 1, 0.5)
            talvek.tlvfin()
            print("ended")
            """, 'talvek.metafl("VIRT")\n' + textwrap.dedent(AXES)))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("ended", r.stdout)

    def test_function_of_another_thread(self):
        # Two threads draw function surfaces at once; each thread's surface
        # calls its own function.
        r = run_python(script("""
            import sys, threading
            sys.setswitchinterval(1e-6)
            talvek.thrini(4)
            seen = {}
            def draw(name, value):
                talvek.metafl("VIRT")
                """ + textwrap.indent(textwrap.dedent(AXES), "                ").strip() + """
                def f(x, y):
                    seen.setdefault(name, set()).add(threading.current_thread().name)
                    return value
                for _ in range(5):
                    talvek.surfun(f, 2, 0.25, 2, 0.25)
                talvek.tlvfin()
            threads = [threading.Thread(target=draw, args=(n, v), name=n) for n, v in (("a", 1.0), ("b", 3.0))]
            for t in threads:
                t.start()
            for t in threads:
                t.join()
            print(sorted((k, sorted(v)) for k, v in seen.items()))
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("[('a', ['a']), ('b', ['b'])]", r.stdout)


class RenderedSurfaceTest(unittest.TestCase):
    def render(self, body, dpi=60):
        """Runs body after the axis set-up into page.pdf and returns the
        rendered page (RGB) and the plot coordinates of given user points
        printed by the body as 'at x y'."""
        need_programs(self, "pdftoppm", "qpdf")
        need_module(self, "PIL")
        from PIL import Image

        with tempfile.TemporaryDirectory() as tmp:
            head = 'talvek.metafl("PDF")\ntalvek.setfil("page.pdf")\n' + textwrap.dedent(AXES)
            r = run_python(script(body, head), cwd=tmp)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertNotIn("Warning", r.stdout)
            q = subprocess.run(["qpdf", "--check", "page.pdf"], capture_output=True, text=True, cwd=tmp)
            self.assertEqual(q.returncode, 0, q.stdout + q.stderr)
            p = subprocess.run(["pdftoppm", "-r", str(dpi), "-png", "page.pdf", "page"], capture_output=True,
                               text=True, cwd=tmp)
            self.assertEqual(p.returncode, 0, p.stderr)
            with Image.open(os.path.join(tmp, "page-1.png")) as im:
                return im.convert("RGB"), r.stdout

    @staticmethod
    def pixel(im, xp, yp):
        """The rendered pixel of a plot point (2970 x 2100 plot units)."""
        return im.getpixel((int(xp * im.width / 2970), int(yp * im.height / 2100)))

    def ink(self, im, box=None):
        w, h = im.size
        x0, y0, x1, y1 = box or (0, 0, w, h)
        return sum(1 for x in range(x0, x1) for y in range(y0, y1) if sum(im.getpixel((x, y))) < 600)

    def test_hidden_lines_on_a_rendered_page(self):
        body = HILL + """
talvek.surfce(xs, 17, xs, 17, z)
for p in ((0, 0, 1), (4, 4, 1), (2, 2, 3.5)):
    print("at", *talvek.rel3pt(*p))
talvek.tlvfin()
"""
        hidden, out = self.render(body)
        shown, _ = self.render("talvek.nohide()\n" + body)
        pts = [[float(v) for v in s.split()[:2]] for s in out.split("at")[1:]]
        # Ink around the surface, none far from it.
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        w, h = hidden.size
        box = (int(min(xs) * w / 2970) - 80, int(min(ys) * h / 2100) - 80,
               int(max(xs) * w / 2970) + 80, int(max(ys) * h / 2100) + 80)
        total = self.ink(hidden)
        self.assertGreater(total, 500)
        self.assertEqual(self.ink(hidden, box), total)
        # The top of the hill is drawn; the lines behind it are hidden: less
        # ink than without hidden-line removal.
        self.assertLess(sum(self.pixel(hidden, *pts[2])), 600)
        self.assertLess(total, self.ink(shown) * 0.85)

    def test_sides_in_their_colours(self):
        # Seen from above, the top side of the hill is red; the bottom
        # colour shows only where the surface is seen from below.
        body = HILL + """
talvek.surclr(talvek.intrgb(1.0, 0.0, 0.0), talvek.intrgb(0.0, 0.0, 1.0))
talvek.surfce(xs, 17, xs, 17, z)
talvek.tlvfin()
"""
        im, _ = self.render(body, dpi=100)
        colours = im.getcolors(1 << 20)
        red = sum(n for n, (r, g, b) in colours if r > 150 and g < 100 and b < 100)
        blue = sum(n for n, (r, g, b) in colours if b > 150 and r < 100 and g < 100)
        self.assertGreater(red, 300)
        self.assertGreater(red, 5 * blue)

    def test_bar_surface(self):
        body = """
talvek.polcrv("BARS")
talvek.barwth(0.6)
xs = [0.5, 1.5, 2.5, 3.5]
z = [[1.0 + i + j * 0.5 for j in range(4)] for i in range(4)]
z[3][3] = -1.0
talvek.surfce(xs, 4, xs, 4, z)
print("at", *talvek.rel3pt(3.5, 3.5, 2.0))
talvek.tlvfin()
"""
        im, out = self.render(body)
        self.assertGreater(self.ink(im), 300)

    def test_matrix_surface_with_interpolated_lines(self):
        body = HILL + """
coarse = [[hill(0.5 * i, 0.5 * j) for j in range(9)] for i in range(9)]
talvek.surmat(coarse, 9, 9, 2, 2)
talvek.tlvfin()
"""
        im, _ = self.render(body)
        self.assertGreater(self.ink(im), 500)


class RowsTest(unittest.TestCase):
    def test_rows(self):
        rows = {m[0]: m[1:] for m in talvek._methods()}
        for name in ("surclr", "surfce", "surfun", "surmat", "surmsh", "suropt", "sursze", "survis"):
            self.assertIn(name, rows)
        self.assertEqual(rows["surfun"][1:], ("Oidid", "", "callback", "keep"))


if __name__ == "__main__":
    unittest.main()
