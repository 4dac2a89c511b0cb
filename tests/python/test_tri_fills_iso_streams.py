"""Filled contours on triangles, filled contours on 3-D surfaces, 3-D and
triangle-mesh stream lines and isosurfaces through the module: the band
areas of confll (polygons read back from an SVG file with ElementTree)
against matplotlib's tricontourf on the same triangles, stmtri against
stream on a uniform field, stmpts3d, the sphere area of isopts, and a
rendered page of every drawing routine read back by pdftoppm and Pillow."""

import math
import os
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

import talvek
from support import need_module, need_programs, run_python, script


def polygon_area(points):
    a = 0.0
    for (x1, y1), (x2, y2) in zip(points, points[1:] + points[:1]):
        a += x1 * y2 - x2 * y1
    return abs(a) / 2.0


def svg_fill_areas(text):
    """Area of the filled polygons of an SVG file per fill colour."""
    areas = {}
    for el in ElementTree.fromstring(text.encode("iso-8859-1")).iter():
        if el.tag.rsplit("}", 1)[-1] != "polygon":
            continue
        values = [float(v) for v in el.get("points").replace(",", " ").split()]
        pts = list(zip(values[0::2], values[1::2]))
        areas[el.get("fill")] = areas.get(el.get("fill"), 0.0) + polygon_area(pts)
    return areas


def signed_area(vertices):
    a = 0.0
    for (x1, y1), (x2, y2) in zip(vertices, list(vertices[1:]) + list(vertices[:1])):
        a += x1 * y2 - x2 * y1
    return a / 2.0


def rings(vertices, codes):
    """The closed rings of a matplotlib path: a new ring at each MOVETO (1),
    CLOSEPOLY (79) vertices left out."""
    out, cur = [], []
    for p, c in zip(vertices, codes if codes is not None else [2] * len(vertices)):
        if c == 1 and cur:
            out.append(cur)
            cur = []
        if c != 79:
            cur.append(tuple(p))
    if cur:
        out.append(cur)
    return out


class TriangleFills(unittest.TestCase):
    def test_band_areas_match_tricontourf(self):
        np = need_module(self, "numpy")
        tri_mod = need_module(self, "matplotlib.tri")
        need_module(self, "matplotlib")
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt

        rng = np.random.default_rng(5)
        x = list(rng.uniform(0.2, 3.8, 150)) + [0.1, 3.9, 0.1, 3.9]
        y = list(rng.uniform(0.2, 1.8, 150)) + [0.1, 0.1, 1.9, 1.9]
        z = [math.sin(2 * a) * math.cos(3 * b) + 0.3 * a for a, b in zip(x, y)]
        n = len(x)
        nmax = 2 * n + 1
        i1, i2, i3 = [0] * nmax, [0] * nmax, [0] * nmax
        nt = talvek.triang(x, y, n, i1, i2, i3, nmax)
        i1, i2, i3 = i1[:nt], i2[:nt], i3[:nt]
        levels = [min(z) - 0.5, -0.5, 0.0, 0.3, 0.6, 1.0, max(z) + 0.5]
        with tempfile.TemporaryDirectory() as tmp:
            body = """
                talvek.metafl("SVG")
                talvek.setfil("bands.svg")
                talvek.tlvini()
                talvek.errmod("PROT", "OFF")
                talvek.axspos(400, 1800)
                talvek.axslen(2000, 1000)
                talvek.nograf()
                talvek.graf(0.0, 4.0, 0.0, 1.0, 0.0, 2.0, 0.0, 1.0)
                for k in range(6):
                    talvek.setind(30 + k, 0.1 * k, 0.5, 1.0 - 0.1 * k)
                talvek.conclr([30, 31, 32, 33, 34, 35, 36], 7)
                talvek.shdmod("NONE", "CELL")
                talvek.confll(X, Y, Z, len(X), I1, I2, I3, len(I1), LEV, len(LEV))
                talvek.endgrf()
                talvek.tlvfin()
                """
            head = "X, Y, Z = %r, %r, %r\nI1, I2, I3 = %r, %r, %r\nLEV = %r\n" % (x, y, z, i1, i2, i3, levels)
            r = run_python(script(body, head), cwd=tmp)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertNotIn("Warning", r.stdout)
            with open(os.path.join(tmp, "bands.svg"), encoding="iso-8859-1") as f:
                svg = f.read()
        areas = svg_fill_areas(svg)
        # The fill colour of each band: the SVG colour nearest to its RGB.
        def nearest(rgb):
            def dist(c):
                return sum((int(c[1 + 2 * i:3 + 2 * i], 16) - 255 * rgb[i]) ** 2 for i in range(3))
            return min(areas, key=dist)
        colours = [nearest((0.1 * k, 0.5, 1.0 - 0.1 * k)) for k in range(6)]
        self.assertEqual(len(set(colours)), 6)
        # The reference: tricontourf on the same triangles and levels.
        tri = tri_mod.Triangulation(np.array(x), np.array(y),
                                    np.array([i1, i2, i3]).T - 1)
        fig, ax = plt.subplots()
        cs = ax.tricontourf(tri, np.array(z), levels=levels)
        # A path of a band may hold several rings (holes turned the other
        # way), each starting with a MOVETO code.
        ref = [abs(sum(signed_area(r) for seg, kind in zip(band, kinds) for r in rings(seg, kind)))
               for band, kinds in zip(cs.allsegs, cs.allkinds)]
        plt.close(fig)
        hull = sum(ref)
        got = [areas.get(c, 0.0) for c in colours]
        self.assertEqual(len(ref), 6)
        self.assertTrue(all(a > 0 for a in ref))
        # SVG units per user unit squared from the whole filled area (the
        # levels span every value, so the bands cover the triangulation).
        scale = sum(got) / hull
        self.assertAlmostEqual(scale, sum(areas.values()) / hull, places=6)
        for k in range(6):
            with self.subTest(band=k):
                self.assertAlmostEqual(got[k] / scale, ref[k], delta=2e-3 * hull)

    def test_arguments_and_warnings(self):
        body = """
            talvek.metafl("CONS")
            talvek.setpag("DA4L")
            talvek.tlvini()
            talvek.graf(0.0, 4.0, 0.0, 1.0, 0.0, 2.0, 0.0, 1.0)
            talvek.confll([0.0, 1.0, 0.0], [0.0, 0.0, 1.0], [0.0, 1.0, 2.0], 3, [1, 1], [2, 9], [3, 3], 2, [0.5], 1)
            talvek.confll([0.0, 1.0, 0.0], [0.0, 0.0, 1.0], [0.0, 1.0, 2.0], 3, [1], [2], [3], 1, [0.5], 0)
            talvek.endgrf()
            talvek.tlvfin()
            """
        r = run_python(script(body))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.count("Warning 2:"), 1, r.stdout)
        with self.assertRaises((ValueError, TypeError, MemoryError)):
            talvek.confll([0.0, 1.0], [0.0, 0.0, 1.0], [0.0, 1.0, 2.0], 3, [1], [2], [3], 1, [0.5], 1)


class Streams(unittest.TestCase):
    def test_stmtri_draws_the_lines_of_stream_on_a_uniform_field(self):
        body = """
            nx, ny = 6, 5
            gx = [2.0 * i for i in range(nx)]
            gy = [1.5 * j for j in range(ny)]
            u = [[-0.4] * ny for i in range(nx)]
            v = [[1.0] * ny for i in range(nx)]
            px = [gx[i] for i in range(nx) for j in range(ny)]
            py = [gy[j] for i in range(nx) for j in range(ny)]
            i1, i2, i3 = [], [], []
            for i in range(nx - 1):
                for j in range(ny - 1):
                    p00, p10, p11, p01 = i * ny + j + 1, (i + 1) * ny + j + 1, (i + 1) * ny + j + 2, i * ny + j + 2
                    i1 += [p00, p00]; i2 += [p10, p11]; i3 += [p11, p01]
            xs, ys = [1.0, 5.0, 8.7], [0.5, 3.0, 1.2]
            def page(name, draw):
                talvek.metafl("META")
                talvek.setfil(name)
                talvek.tlvini()
                talvek.errmod("PROT", "OFF")
                talvek.graf(0.0, 10.0, 0.0, 2.0, 0.0, 6.0, 0.0, 2.0)
                draw()
                talvek.endgrf()
                talvek.tlvfin()
                return open(name).read()
            a = page("grid.met", lambda: talvek.stream(u, v, nx, ny, gx, gy, xs, ys, 3))
            b = page("mesh.met", lambda: talvek.stmtri([-0.4] * len(px), [1.0] * len(px), px, py, len(px),
                                                        i1, i2, i3, len(i1), xs, ys, 3))
            print(len(a) > 500, a == b)
            """
        r = run_python(script(body))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.split()[-2:], ["True", "True"], r.stdout)

    def test_stmpts3d_returns_a_straight_line_in_field_direction(self):
        body = """
            p = [0.0, 0.5, 1.0]
            u = [[[1.0] * 3 for j in range(3)] for i in range(3)]
            v = [[[0.5] * 3 for j in range(3)] for i in range(3)]
            w = [[[0.0] * 3 for j in range(3)] for i in range(3)]
            xr, yr, zr = [0.0] * 100, [0.0] * 100, [0.0] * 100
            talvek.metafl("CONS")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            print(talvek.stmpts3d(u, v, w, 3, 3, 3, p, p, p, 0.5, 0.5, 0.25, xr, yr, zr, 100))
            print(repr((xr, yr, zr)))
            talvek.tlvfin()
            """
        r = run_python(script(body))
        self.assertEqual(r.returncode, 0, r.stderr)
        lines = r.stdout.splitlines()
        n = int(lines[0])
        xr, yr, zr = eval(lines[1])
        self.assertGreater(n, 10)
        for k in range(1, n):
            self.assertGreater(xr[k], xr[k - 1])
            self.assertAlmostEqual(yr[k] - 0.5, 0.5 * (xr[k] - 0.5), places=9)
            self.assertEqual(zr[k], 0.25)
        self.assertEqual(xr[n:], [0.0] * (100 - n))
        self.assertLessEqual(max(xr[:n]), 1.0)
        self.assertLess(min(xr[:n]), 0.1)


class Isosurfaces(unittest.TestCase):
    def test_sphere_area_through_the_module(self):
        body = """
            p = [-1.0 + 2.0 * i / 30 for i in range(31)]
            w = [[[x * x + y * y + z * z for z in p] for y in p] for x in p]
            talvek.metafl("CONS")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.graf3d(-1.0, 1.0, -1.0, 0.5, -1.0, 1.0, -1.0, 0.5, -1.0, 1.0, -1.0, 0.5)
            nmax = 60000
            xt, yt, zt = [0.0] * nmax, [0.0] * nmax, [0.0] * nmax
            n = talvek.isopts(p, 31, p, 31, p, 31, w, 0.49, xt, yt, zt, nmax)
            area = 0.0
            for t in range(n // 3):
                a = [xt[3 * t], yt[3 * t], zt[3 * t]]
                b = [xt[3 * t + 1], yt[3 * t + 1], zt[3 * t + 1]]
                c = [xt[3 * t + 2], yt[3 * t + 2], zt[3 * t + 2]]
                u = [b[i] - a[i] for i in range(3)]
                v = [c[i] - a[i] for i in range(3)]
                cr = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
                area += math.sqrt(sum(q * q for q in cr)) / 2
            print("count", n, "area", area)
            talvek.endgrf()
            talvek.tlvfin()
            """
        r = run_python(script(body))
        self.assertEqual(r.returncode, 0, r.stderr)
        words = r.stdout.split()
        n, area = int(words[words.index("count") + 1]), float(words[words.index("area") + 1])
        self.assertEqual(n % 3, 0)
        self.assertGreater(n, 1000)
        want = 4 * math.pi * 0.49
        self.assertAlmostEqual(area, want, delta=0.015 * want)

    def test_isopts_outside_a_3d_axis_system_returns_zero(self):
        body = """
            talvek.metafl("CONS")
            talvek.tlvini()
            p = [0.0, 1.0]
            w = [[[0.0, 1.0], [1.0, 2.0]], [[1.0, 2.0], [2.0, 3.0]]]
            talvek.graf3(0.0, 1.0, 0.0, 1.0, 0.0, 1.0, 0.0, 1.0, 0.0, 1.0, 0.0, 1.0)
            print("n", talvek.isopts(p, 2, p, 2, p, 2, w, 0.5, [0.0] * 9, [0.0] * 9, [0.0] * 9, 9))
            talvek.endgrf()
            talvek.tlvfin()
            """
        r = run_python(script(body))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("n 0", r.stdout)
        self.assertIn("Warning 35", r.stdout)


class RenderedPage(unittest.TestCase):
    def test_stream3d_solid_arrow_heads(self):
        # Arrow style -2 draws cone heads: through a depth list of the call
        # with flat shading (filled facets in the SVG file), through a
        # z-buffer with smooth shading, which an SVG file cannot hold.
        body = """
            import sys
            style, shading = int(sys.argv[1]), sys.argv[2]
            talvek.metafl("SVG")
            talvek.setfil("s.svg")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.shdmod(shading, "SURF")
            talvek.stmmod("ON", "ARRO")
            talvek.stmopt(style, "ARRO")
            talvek.graf3d(-1.0, 1.0, -1.0, 0.5, -1.0, 1.0, -1.0, 0.5, -1.0, 1.0, -1.0, 0.5)
            c = [-1.0 + 0.5 * i for i in range(5)]
            su = [[[-y for z in c] for y in c] for x in c]
            sv = [[[x for z in c] for y in c] for x in c]
            sw = [[[0.15 for z in c] for y in c] for x in c]
            talvek.stream3d(su, sv, sw, 5, 5, 5, c, c, c, [0.9], [0.0], [-0.9], 1)
            talvek.endgrf()
            talvek.tlvfin()
            """

        def polygons(style, shading):
            with tempfile.TemporaryDirectory() as tmp:
                code = script(body.replace("int(sys.argv[1]), sys.argv[2]", "%d, %r" % (style, shading)))
                r = run_python(code, cwd=tmp)
                self.assertEqual(r.returncode, 0, r.stderr)
                text = open(os.path.join(tmp, "s.svg")).read()
                return text.count("<polygon") + text.count("<path"), r.stdout

        plane, out = polygons(1201, "FLAT")
        self.assertNotIn("Warning", out)
        solid, out = polygons(-2, "FLAT")
        self.assertNotIn("Warning", out)
        # Every cone has 10 x 5 facets (less the culled ones).
        self.assertGreater(solid, plane + 20)
        _, out = polygons(-2, "SMOO")
        self.assertIn("Warning 40", out)

    def test_every_drawing_routine_on_a_rendered_page(self):
        need_programs(self, "pdftoppm", "qpdf")
        need_module(self, "PIL")
        from PIL import Image

        body = """
            import math
            talvek.metafl("PDF")
            talvek.setfil("page.pdf")
            talvek.setpag("DA4L")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            # Upper left: confll on a triangulation of a circle function.
            xs, ys = [], []
            for i in range(12):
                for j in range(8):
                    xs.append(0.1 + 3.8 * i / 11 + 0.05 * math.sin(7 * j))
                    ys.append(0.1 + 1.8 * j / 7 + 0.05 * math.cos(5 * i))
            zs = [math.hypot(x - 2, y - 1) for x, y in zip(xs, ys)]
            n = len(xs)
            i1, i2, i3 = [0] * (2 * n + 1), [0] * (2 * n + 1), [0] * (2 * n + 1)
            nt = talvek.triang(xs, ys, n, i1, i2, i3, 2 * n + 1)
            talvek.axspos(200, 900)
            talvek.axslen(1200, 650)
            talvek.setvlt("RAIN")
            talvek.graf(0.0, 4.0, 0.0, 1.0, 0.0, 2.0, 0.0, 1.0)
            talvek.confll(xs, ys, zs, n, i1[:nt], i2[:nt], i3[:nt], nt, [0.3, 0.6, 0.9, 1.2, 1.5, 1.8], 6)
            talvek.endgrf()
            # Upper right: stream lines on the same triangles, automatic seeds.
            talvek.axspos(1600, 900)
            talvek.graf(0.0, 4.0, 0.0, 1.0, 0.0, 2.0, 0.0, 1.0)
            u = [-(y - 1) for y in ys]
            v = [x - 2 for x in xs]
            talvek.color("BLUE")
            talvek.stmtri(u, v, xs, ys, n, i1[:nt], i2[:nt], i3[:nt], nt, [], [], 0)
            talvek.color("FORE")
            talvek.endgrf()
            # Lower left: lit filled contours on a 3-D surface.
            talvek.axspos(250, 1900)
            talvek.axslen(1000, 800)
            talvek.view3d(-5.0, -6.0, 4.0, "ABS")
            talvek.light("ON")
            p = [-1.0 + 0.1 * i for i in range(21)]
            zm = [[math.exp(-2 * (x * x + y * y)) for y in p] for x in p]
            talvek.graf3d(-1.0, 1.0, -1.0, 0.5, -1.0, 1.0, -1.0, 0.5, 0.0, 1.0, 0.0, 0.2)
            talvek.conshd3d(p, 21, p, 21, zm, [0.2, 0.4, 0.6, 0.8], 4)
            talvek.endgrf()
            # Lower right: a lit isosurface (a sphere) and 3-D stream lines.
            talvek.axspos(1700, 1900)
            talvek.light("ON")
            q = [-1.0 + 2.0 * i / 16 for i in range(17)]
            w = [[[x * x + y * y + z * z for z in q] for y in q] for x in q]
            talvek.graf3d(-1.0, 1.0, -1.0, 0.5, -1.0, 1.0, -1.0, 0.5, -1.0, 1.0, -1.0, 0.5)
            talvek.color("ORANGE")
            talvek.suriso(q, 17, q, 17, q, 17, w, 0.3)
            talvek.light("OFF")
            c = [-1.0 + 0.5 * i for i in range(5)]
            su = [[[-y for z in c] for y in c] for x in c]
            sv = [[[x for z in c] for y in c] for x in c]
            sw = [[[0.15 for z in c] for y in c] for x in c]
            talvek.color("RED")
            talvek.stream3d(su, sv, sw, 5, 5, 5, c, c, c, [0.9, 0.75], [0.0, 0.0], [-0.9, -0.5], 2)
            talvek.color("FORE")
            talvek.endgrf()
            talvek.tlvfin()
            """
        with tempfile.TemporaryDirectory() as tmp:
            r = run_python(script(body), cwd=tmp)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertNotIn("Warning", r.stdout)
            q = subprocess.run(["qpdf", "--check", "page.pdf"], capture_output=True, text=True, cwd=tmp)
            self.assertEqual(q.returncode, 0, q.stdout + q.stderr)
            p = subprocess.run(["pdftoppm", "-r", "50", "-png", "page.pdf", "page"], capture_output=True, text=True,
                               cwd=tmp)
            self.assertEqual(p.returncode, 0, p.stderr)
            out = os.environ.get("TALVEK_KEEP_PAGE")
            with Image.open(os.path.join(tmp, "page-1.png")) as im:
                im = im.convert("RGB")
                if out:
                    im.save(out)
                w, h = im.size

                def coloured(x0, y0, x1, y1):
                    """Pixels of the page region (plot units) that are neither
                    white nor grey."""
                    count = 0
                    for yy in range(int(y0 * h / 2099), int(y1 * h / 2099)):
                        for xx in range(int(x0 * w / 2969), int(x1 * w / 2969)):
                            r_, g_, b_ = im.getpixel((xx, yy))
                            if max(r_, g_, b_) - min(r_, g_, b_) > 40:
                                count += 1
                    return count

                def inked(x0, y0, x1, y1):
                    """Pixels of the page region that are not white."""
                    count = 0
                    for yy in range(int(y0 * h / 2099), int(y1 * h / 2099)):
                        for xx in range(int(x0 * w / 2969), int(x1 * w / 2969)):
                            if min(im.getpixel((xx, yy))) < 200:
                                count += 1
                    return count

                # Each quarter holds the ink of its routine: the filled bands
                # cover their axis area, the blue stream lines, the lit
                # coloured surface, the grey lit sphere with red lines.
                area = (1350 - 250) * (850 - 300) * w * h / (2969 * 2099)
                self.assertGreater(coloured(250, 300, 1350, 850), 0.9 * area)  # confll
                self.assertGreater(coloured(1650, 300, 2750, 850), 50)     # stmtri
                self.assertGreater(coloured(200, 1100, 1300, 1950), 1000)  # conshd3d
                self.assertGreater(inked(1700, 1100, 2800, 1950), 1500)     # suriso
                self.assertGreater(coloured(1700, 1100, 2800, 1950), 100)   # stream3d


if __name__ == "__main__":
    unittest.main()
