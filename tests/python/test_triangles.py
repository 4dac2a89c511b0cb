"""Triangulation and triangle contours through the module: the triangle
set against SciPy's Delaunay, the lines of tripts against matplotlib's
tricontour on the same triangles, conpts against contourpy, the overflow
warnings of the point stores, bad triangle numbers; every user-coordinate
routine, the shading between curves, the logo setters and sortr1 through
the module; the logo corners read back by Ghostscript's bounding box."""

import json
import math
import os
import re
import subprocess
import tempfile
import unittest

import talvek
from support import need_module, need_programs, run_python, script


def canonical(lines, digits=9):
    """Lines independent of the start of closed lines, the direction of
    travel and their order (points rounded to `digits` decimals)."""
    out = []
    for line in lines:
        pts = [(round(float(x), digits), round(float(y), digits)) for x, y in line]
        if len(pts) > 2 and pts[0] == pts[-1]:
            ring = pts[:-1]
            k = ring.index(min(ring))
            ring = ring[k:] + ring[:k]
            if ring[-1] < ring[1]:
                ring = [ring[0]] + ring[1:][::-1]
            pts = ring + [ring[0]]
        elif pts[-1] < pts[0]:
            pts = pts[::-1]
        out.append(pts)
    return sorted(out)


def triangulate(x, y):
    n = len(x)
    nmax = 2 * n + 1
    i1, i2, i3 = [0] * nmax, [0] * nmax, [0] * nmax
    nt = talvek.triang(list(x), list(y), n, i1, i2, i3, nmax)
    return i1[:nt], i2[:nt], i3[:nt]


def tripts(x, y, z, tri, level, maxpts=20000, maxray=500):
    i1, i2, i3 = tri
    xp, yp, npts = [0.0] * maxpts, [0.0] * maxpts, [0] * maxray
    nl = talvek.tripts(list(x), list(y), list(z), len(x), i1, i2, i3, len(i1), level, xp, yp, maxpts, npts, maxray)
    lines, at = [], 0
    for k in range(nl):
        lines.append(list(zip(xp[at:at + npts[k]], yp[at:at + npts[k]])))
        at += npts[k]
    return lines


def integer_points(x, y):
    """The coordinates as Python integers of one common scale: every double
    is an integer times a power of two, so exact integer arithmetic on the
    results decides orientations and circles of the points themselves."""
    values = [float(v) for v in x] + [float(v) for v in y]
    exps = [math.frexp(v)[1] - 53 for v in values if v != 0.0]
    emin = min(exps) if exps else 0

    def convert(v):
        if v == 0.0:
            return 0
        m, e = math.frexp(v)
        return int(m * 2.0 ** 53) << (e - 53 - emin)

    n = len(values) // 2
    ints = [convert(v) for v in values]
    return ints[:n], ints[n:]


def hull_cycle(points):
    """Counter-clockwise hull of distinct integer points, points on its
    straight edges included (monotone chain)."""
    pts = sorted(points)

    def cross(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])

    def chain(seq):
        out = []
        for p in seq:
            while len(out) >= 2 and cross(out[-2], out[-1], p) < 0:
                out.pop()
            out.append(p)
        return out

    lower, upper = chain(pts), chain(pts[::-1])
    return lower[:-1] + upper[:-1]


def check_delaunay(test, x, y, triangles):
    """Checks exactly that the triangles are a Delaunay triangulation of the
    distinct points: each turns counter-clockwise, every distinct point is
    a corner under its first number and no other number is, each directed
    edge occurs once, the edges without a partner run once around the
    convex hull (collinear points included), the areas add up to the hull's
    and no point of a neighbour lies inside the circle of a triangle."""
    X, Y = integer_points(x, y)
    first = {}
    for i, p in enumerate(zip(X, Y)):
        first.setdefault(p, i)
    corners = {c for t in triangles for c in t}
    test.assertEqual(corners, set(first.values()))

    def orient(a, b, c):
        return (X[b] - X[a]) * (Y[c] - Y[a]) - (Y[b] - Y[a]) * (X[c] - X[a])

    apex = {}
    area2 = 0
    for a, b, c in triangles:
        d = orient(a, b, c)
        test.assertGreater(d, 0, (a, b, c))
        area2 += d
        for e in ((a, b, c), (b, c, a), (c, a, b)):
            test.assertNotIn(e[:2], apex)
            apex[e[:2]] = e[2]
    ring = hull_cycle(list(first))
    index = [first[p] for p in ring]
    border = {(u, w) for (u, w) in apex if (w, u) not in apex}
    test.assertEqual(border, set(zip(index, index[1:] + index[:1])))
    hull2 = sum(p[0] * q[1] - q[0] * p[1] for p, q in zip(ring, ring[1:] + ring[:1]))
    test.assertEqual(area2, hull2)
    for (u, w), c in apex.items():
        if u < w and (w, u) in apex:
            d = apex[(w, u)]
            adx, ady = X[u] - X[d], Y[u] - Y[d]
            bdx, bdy = X[w] - X[d], Y[w] - Y[d]
            cdx, cdy = X[c] - X[d], Y[c] - Y[d]
            det = ((adx * adx + ady * ady) * (bdx * cdy - cdx * bdy)
                   + (bdx * bdx + bdy * bdy) * (cdx * ady - adx * cdy)
                   + (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady))
            test.assertLessEqual(det, 0, (u, w, c, d))


def triangle_set(triangles):
    return {tuple(sorted(t)) for t in triangles}


class TriangulationTest(unittest.TestCase):
    def point_sets(self, np):
        """name: (x, y, reference) with the reference "scipy" (SciPy's
        Delaunay of the same points), ("shift", dx, dy) (SciPy's of the
        points moved by an exact shift, which SciPy needs at that offset) or
        None (not unique: cocircular points)."""
        rng = np.random.default_rng(21)
        sets = {}
        for n in (1000, 10000, 100000):
            sets["uniform %d" % n] = tuple(rng.random((2, n))) + ("scipy",)
        u = rng.random((2, 10000))
        sets["scaled 1e-6"] = (u[0] * 1e-6, u[1] * 1e-6, "scipy")
        sets["scaled 1e6"] = (u[0] * 1e6, u[1] * 1e6, "scipy")
        # x - 1e6 and x - 100 are exact here, so the shifted points are the
        # same configuration.
        sets["offset 1e6"] = (u[0] + 1e6, u[1] + 1e6, ("shift", 1e6, 1e6))
        sets["lon/lat, 1e-4 degrees"] = (100.0 + 1e-4 * u[0], 45.0 + 1e-4 * u[1], ("shift", 100.0, 45.0))
        gx, gy = np.meshgrid(np.arange(60.0), np.arange(50.0))
        sets["integer grid"] = (gx.ravel(), gy.ravel(), None)
        gx, gy = np.meshgrid(np.linspace(-1.0, 1.0, 41), np.linspace(0.3, 2.9, 37))
        sets["linspace grid"] = (gx.ravel(), gy.ravel(), None)
        a = np.arange(400) * 2 * np.pi / 400
        sets["circle and centre"] = (np.r_[np.cos(a), 0.0], np.r_[np.sin(a), 0.0], None)
        d = rng.random((2, 3000))
        k = rng.integers(0, 3000, 800)
        sets["copies"] = (np.r_[d[0][k[:300]], d[0], d[0][k]], np.r_[d[1][k[:300]], d[1], d[1][k]], "scipy")
        gx, gy = np.meshgrid(np.arange(20.0), np.arange(20.0))
        sets["grid with copies"] = (np.r_[gx.ravel(), gx.ravel()[::3]], np.r_[gy.ravel(), gy.ravel()[::3]], None)
        t = rng.random(400)
        side = np.r_[t[:100], np.ones(100), t[200:300], np.zeros(100)]
        other = np.r_[np.zeros(100), t[100:200], np.ones(100), t[300:]]
        s = rng.random(300)
        sets["collinear subsets"] = (np.r_[d[0], side, 0.1 + 0.8 * s, [0, 1, 1, 0]],
                                     np.r_[d[1], other, 0.2 + 0.5 * s, [0, 0, 1, 1]], "scipy")
        return sets

    def test_point_sets(self):
        """Every set: the triangles cover the hull exactly and are Delaunay
        (exact integer checks, up to 10^4 points), and where the
        triangulation is unique they are SciPy's."""
        np = need_module(self, "numpy")
        spatial = need_module(self, "scipy.spatial")
        for name, (x, y, ref) in self.point_sets(np).items():
            with self.subTest(name):
                tri = [tuple(c - 1 for c in t) for t in zip(*triangulate(x, y))]
                self.assertTrue(tri)
                if len(x) <= 10000:
                    check_delaunay(self, x, y, tri)
                else:
                    T = np.array(tri)
                    det = (x[T[:, 1]] - x[T[:, 0]]) * (y[T[:, 2]] - y[T[:, 0]]) \
                        - (y[T[:, 1]] - y[T[:, 0]]) * (x[T[:, 2]] - x[T[:, 0]])
                    self.assertTrue((det > 0).all())
                if ref is None:
                    continue
                # SciPy on the distinct points, numbered by their first copy.
                pts = np.c_[x, y]
                _, first = np.unique(pts, axis=0, return_index=True)
                first = np.sort(first)
                if ref != "scipy":
                    self.assertTrue(((x - ref[1]) + ref[1] == x).all() and ((y - ref[2]) + ref[2] == y).all())
                    pts = np.c_[x - ref[1], y - ref[2]]
                simplices = first[spatial.Delaunay(pts[first]).simplices]
                self.assertEqual(triangle_set(tri), triangle_set(simplices.tolist()))

    def test_same_triangles_as_scipy(self):
        np = need_module(self, "numpy")
        spatial = need_module(self, "scipy.spatial")
        rng = np.random.default_rng(11)
        # A ring of 24 points around 300 random points inside: every
        # triangle at the hull is well shaped, and the sets agree exactly.
        t = np.arange(24) * 2 * np.pi / 24
        r = 0.8 * np.sqrt(rng.random(300))
        a = rng.random(300) * 2 * np.pi
        x = np.concatenate([np.cos(t), r * np.cos(a)])
        y = np.concatenate([np.sin(t), r * np.sin(a)])
        ours = {tuple(sorted(c - 1 for c in tr)) for tr in zip(*triangulate(x, y))}
        ref = {tuple(sorted(tr)) for tr in spatial.Delaunay(np.c_[x, y]).simplices}
        self.assertEqual(ours, ref)

    def test_numpy_arrays_and_lists_give_the_same_triangles(self):
        np = need_module(self, "numpy")
        rng = np.random.default_rng(13)
        x, y = rng.random(200), rng.random(200)
        n = 200
        a = [np.zeros(2 * n + 1, dtype=np.int32) for _ in range(3)]
        nt = talvek.triang(x, y, n, a[0], a[1], a[2], 2 * n + 1)
        self.assertEqual(triangulate(list(x), list(y)), tuple(list(v[:nt]) for v in a))


class TriangleCoverTest(unittest.TestCase):
    def test_coloured_triangles_leave_no_hole_inside_the_hull(self):
        """crvtri of the triangles of 2000 random points on a PNG page in
        grey: every pixel of the convex hull (SciPy's, 2 pixels in from its
        border) is painted, also along the border where the triangles are
        thin (read back with Pillow)."""
        np = need_module(self, "numpy")
        spatial = need_module(self, "scipy.spatial")
        image = need_module(self, "PIL.Image")
        rng = np.random.default_rng(31)
        x, y = rng.random(2000) * 10.0, rng.random(2000) * 10.0
        tri = triangulate(x, y)
        body = """
            talvek.metafl("PNG")
            talvek.setfil("cover.png")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.setvlt("GREY")
            talvek.axspos(400, 1800)
            talvek.axslen(1500, 1500)
            talvek.nograf()
            talvek.graf3(0.0, 10.0, 0.0, 1.0, 0.0, 10.0, 0.0, 1.0, 0.0, 254.0, 0.0, 50.0)
            talvek.crvtri(X, Y, Z, len(X), I1, I2, I3, len(I1))
            talvek.tlvfin()
            """
        head = "import json\nX, Y, Z, I1, I2, I3 = json.load(open('data.json'))\n"
        with tempfile.TemporaryDirectory() as tmp:
            with open(os.path.join(tmp, "data.json"), "w") as f:
                json.dump([list(x), list(y), [100.0] * len(x), tri[0], tri[1], tri[2]], f)
            r = run_python(script(body, head), cwd=tmp)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertNotIn("Warning", r.stdout)
            with image.open(os.path.join(tmp, "cover.png")) as im:
                grey = np.asarray(im.convert("L")).astype(int)
        k = grey.shape[1] / 2969.0  # pixels per plot unit
        # The pixel centres in user coordinates (the axis square is 1500
        # plot units for 10 user units, from (400, 1800) upwards).
        rows, cols = np.mgrid[0:grey.shape[0], 0:grey.shape[1]]
        ux = ((cols + 0.5) / k - 400) / 1499 * 10.0
        uy = (1800 - (rows + 0.5) / k) / 1499 * 10.0
        margin = 2.0 / k / 1499 * 10.0
        inside = np.ones(grey.shape, dtype=bool)
        for a, b, c in spatial.ConvexHull(np.c_[x, y]).equations:
            inside &= a * ux + b * uy + c < -margin
        self.assertGreater(inside.sum(), 0.9 * (1500 * k) ** 2)
        background = np.bincount(grey.ravel()).argmax()
        holes = inside & (grey == background)
        self.assertEqual(int(holes.sum()), 0, np.argwhere(holes)[:10])


class TriangleContourTest(unittest.TestCase):
    def field(self, np, n=500, seed=3):
        rng = np.random.default_rng(seed)
        x, y = rng.random(n) * 4, rng.random(n) * 3
        return x, y, np.sin(1.3 * x) * np.cos(1.1 * y) + 0.2 * x

    def test_lines_match_matplotlib_tricontour(self):
        np = need_module(self, "numpy")
        mpl = need_module(self, "matplotlib")
        mpl.use("Agg")
        tri_module = need_module(self, "matplotlib.tri")
        plt = need_module(self, "matplotlib.pyplot")
        x, y, z = self.field(np)
        tri = triangulate(x, y)
        T = tri_module.Triangulation(x, y, np.array(tri).T - 1)
        for level in (-0.3, 0.25, 0.7, 1.0):
            ours = canonical(tripts(x, y, z, tri, level))
            cs = plt.tricontour(T, z, levels=[level])
            ref = canonical(cs.allsegs[0])
            plt.close("all")
            self.assertTrue(ours)
            self.assertEqual(len(ours), len(ref), level)
            for a, b in zip(ours, ref):
                self.assertEqual(len(a), len(b), level)
                for p, q in zip(a, b):
                    self.assertAlmostEqual(p[0], q[0], delta=1e-8)
                    self.assertAlmostEqual(p[1], q[1], delta=1e-8)

    def test_lent_arrays_and_another_triangle_order(self):
        # float64 coordinates and int32 corner lists reach tripts without a
        # copy: the lines equal those of lists, and the arrays are left as
        # they were. SciPy's triangles of the same points, in SciPy's order,
        # give matplotlib's lines on those triangles.
        np = need_module(self, "numpy")
        spatial = need_module(self, "scipy.spatial")
        mpl = need_module(self, "matplotlib")
        mpl.use("Agg")
        tri_module = need_module(self, "matplotlib.tri")
        plt = need_module(self, "matplotlib.pyplot")
        x, y, z = self.field(np, n=400, seed=7)
        simplices = spatial.Delaunay(np.c_[x, y]).simplices
        tri = tuple((simplices[:, k] + 1).astype(np.int32) for k in range(3))
        arrays = (x, y, z) + tri
        before = [a.copy() for a in arrays]
        T = tri_module.Triangulation(x, y, simplices)
        for level in (-0.3, 0.25, 0.7):
            want = tripts(x, y, z, tuple(v.tolist() for v in tri), level)
            xp, yp, npts = np.zeros(20000), np.zeros(20000), np.zeros(500, dtype=np.int32)
            nl = talvek.tripts(x, y, z, len(x), tri[0], tri[1], tri[2], len(tri[0]), level, xp, yp, 20000,
                               npts, 500)
            lines, at = [], 0
            for k in range(nl):
                lines.append(list(zip(xp[at:at + npts[k]].tolist(), yp[at:at + npts[k]].tolist())))
                at += npts[k]
            self.assertTrue(want)
            self.assertEqual(lines, want, level)
            ref = canonical(plt.tricontour(T, z, levels=[level]).allsegs[0])
            plt.close("all")
            ours = canonical(lines)
            self.assertEqual([len(l) for l in ours], [len(l) for l in ref], level)
            for a, b in zip(ours, ref):
                for p, q in zip(a, b):
                    self.assertAlmostEqual(p[0], q[0], delta=1e-8)
                    self.assertAlmostEqual(p[1], q[1], delta=1e-8)
        for a, b in zip(arrays, before):
            self.assertTrue(np.array_equal(a, b))

    def test_conpts_matches_contourpy(self):
        np = need_module(self, "numpy")
        contourpy = need_module(self, "contourpy")
        xg = np.linspace(0, 4, 17)
        yg = np.linspace(0, 3, 11) ** 1.2
        z = np.sin(1.3 * xg)[:, None] * np.cos(1.1 * yg)[None, :] + 0.2 * xg[:, None]
        gen = contourpy.contour_generator(xg, yg, z.T, name="serial", line_type="Separate", quad_as_tri=True)
        for level in (-0.3, 0.25, 0.7):
            xp, yp, npts = [0.0] * 3000, [0.0] * 3000, [0] * 100
            nl = talvek.conpts(list(xg), 17, list(yg), 11, z.tolist(), level, xp, yp, 3000, npts, 100)
            lines, at = [], 0
            for k in range(nl):
                lines.append(list(zip(xp[at:at + npts[k]], yp[at:at + npts[k]])))
                at += npts[k]
            ours, ref = canonical(lines), canonical(gen.lines(level))
            self.assertEqual([len(l) for l in ours], [len(l) for l in ref], level)
            for a, b in zip(ours, ref):
                for p, q in zip(a, b):
                    self.assertAlmostEqual(p[0], q[0], delta=1e-8)
                    self.assertAlmostEqual(p[1], q[1], delta=1e-8)

    def test_overflow_warnings_of_the_point_stores(self):
        r = run_python(script("""
            import random
            random.seed(4)
            x = [random.random() * 4 for _ in range(300)]
            y = [random.random() * 3 for _ in range(300)]
            z = [math.sin(1.3 * a) * math.cos(1.1 * b) + 0.2 * a for a, b in zip(x, y)]
            i1, i2, i3 = [0] * 601, [0] * 601, [0] * 601
            nt = talvek.triang(x, y, 300, i1, i2, i3, 601)
            xp, yp, np_ = [0.0] * 5000, [0.0] * 5000, [0] * 50
            nl = talvek.tripts(x, y, z, 300, i1, i2, i3, nt, 0.25, xp, yp, 5000, np_, 50)
            total = sum(np_[:nl])
            print("full", nl, total)
            print("short", talvek.tripts(x, y, z, 300, i1, i2, i3, nt, 0.25, xp, yp, total - 7, np_, 1),
                  np_[0])
            print("end")
            xg = [0.25 * i for i in range(17)]
            yg = [0.3 * j for j in range(11)]
            zg = [[math.sin(1.3 * a) * math.cos(1.1 * b) + 0.2 * a for b in yg] for a in xg]
            print("grid", talvek.conpts(xg, 17, yg, 11, zg, 0.25, xp, yp, 3, np_, 50), sum(np_[:2]))
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        out = r.stdout
        full = out.split("full")[1].split()
        nl, total = int(full[0]), int(full[1])
        self.assertGreaterEqual(nl, 2)
        tripts_part = out.split("full")[1].split("end")[0]
        self.assertEqual(tripts_part.count("Warning 116: Overflow - Too many contour points in tripts!"), 7)
        self.assertEqual(tripts_part.count("Warning 117: Overflow - Too many contour lines in tripts!"), nl - 1)
        self.assertIn("short 1 ", tripts_part)
        grid_part = out.split("end")[1]
        self.assertEqual(grid_part.count("Warning 116: Overflow - Too many contour points in conpts!"), 1)
        self.assertIn("grid ", grid_part)

    def test_bad_triangle_numbers_are_skipped(self):
        np = need_module(self, "numpy")
        x, y, z = self.field(np, n=120, seed=5)
        tri = triangulate(x, y)
        want = canonical(tripts(x, y, z, tri, 0.4))
        bad = tuple(list(v) for v in tri)
        # Triangles with a corner 0, n + 1 or negative, in every position.
        for at, corners in ((2, (0, 1, 2)), (5, (3, 121, 4)), (7, (5, 6, -5))):
            for v, c in zip(bad, corners):
                v.insert(at, c)
        r = run_python(script("""
            i1, i2, i3 = %r, %r, %r
            x, y, z = %r, %r, %r
            xp, yp, np_ = [0.0] * 5000, [0.0] * 5000, [0] * 100
            nl = talvek.tripts(x, y, z, 120, i1, i2, i3, len(i1), 0.4, xp, yp, 5000, np_, 100)
            print("lines", nl)
            talvek.metafl("SVG")
            talvek.setfil("bad.svg")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.graf(0, 4, 0, 1, 0, 3, 0, 1)
            talvek.contri(x, y, z, 120, i1, i2, i3, len(i1), 0.4)
            talvek.endgrf()
            talvek.tlvfin()
            """ % (bad[0], bad[1], bad[2], list(x), list(y), list(z))))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.count("Warning 2: Incorrect parameter in tripts!"), 1, r.stdout)
        self.assertEqual(r.stdout.count("Warning 2: Incorrect parameter in contri!"), 1, r.stdout)
        self.assertIn("lines %d" % len(want), r.stdout)


class UserCoordinateRoutinesTest(unittest.TestCase):
    # Each call on its own page: it must add output to the page of the
    # axis system alone.
    CALLS = [
        "talvek.rlarc(2, 2, 1, 0.5, 0, 270, 30)",
        "talvek.rlarea([1, 3, 2], [1, 1, 3], 3)",
        "talvek.rlcirc(2, 2, 1)",
        "talvek.rlstrt(1, 1); talvek.rlconn(3, 2)",
        "talvek.rlell(2, 2, 1, 0.5)",
        "talvek.rline(1, 1, 3, 2)",
        "talvek.rlmess('Text', 1, 1)",
        "talvek.rlnumb(3.25, 2, 1, 1)",
        "talvek.rlpie(2, 2, 1, 30, 120)",
        "talvek.rlpoin(2, 2, 20, 20, 3)",
        "talvek.rlrec(1, 3, 2, 1)",
        "talvek.rlrnd(1, 3, 2, 1, 6)",
        "talvek.rlsec(2, 2, 0.5, 1, 30, 120, 4)",
        "talvek.rlsymb(5, 2, 2)",
        "talvek.rlvec(1, 1, 3, 2, 1421)",
        "talvek.rlwind(65, 2, 2, 100, 30)",
        "talvek.windbr(12.5, 500, 500, 200, 45)",
        "talvek.rndrec(500, 500, 300, 200, 7)",
        "talvek.ellips(500, 500, 300, 200)",
        "talvek.strtpt(100.5, 100.5); talvek.connpt(900.25, 700.75)",
        "talvek.shdcrv([1, 2, 3], [1, 2, 1], 3, [1, 3], [0.5, 0.5], 2)",
        "talvek.oskupl(3)",
        "talvek.zukclr(3, 4); talvek.zukpos(100, 100); talvek.zuksiz(200); talvek.zukang(45); talvek.nofill(); "
        "talvek.oskupl(1)",
        "talvek.shdcha(); talvek.messag('Filled', 100, 100)",
    ]

    def test_every_routine_draws_through_the_module(self):
        body = """
            def page(name, call):
                talvek.metafl("VAZA")
                talvek.setfil(name)
                talvek.filmod("DELE")
                talvek.tlvini()
                talvek.errmod("PROT", "OFF")
                talvek.graf(0, 4, 0, 1, 0, 4, 0, 1)
                exec(call)
                talvek.endgrf()
                talvek.tlvfin()
                return open(name).read()
            base = page("base.met", "pass")
            for k, call in enumerate(CALLS):
                print(k, page("p%d.met" % k, call) != base)
            v = [3.0, 1.0, 2.0, 5.5, -1.0]
            talvek.sortr1(v, 5, "D")
            print("sorted", v)
            """
        r = run_python(script(body, "CALLS = %r\n" % self.CALLS))
        self.assertEqual(r.returncode, 0, r.stderr)
        for k, call in enumerate(self.CALLS):
            self.assertIn("%d True" % k, r.stdout, call)
        self.assertIn("sorted [5.5, 3.0, 2.0, 1.0, -1.0]", r.stdout)
        self.assertNotIn("Warning", r.stdout)

    def test_logo_corners_in_the_bounding_box(self):
        need_programs(self, "gs")
        # The EPS page is the landscape page turned: the lower left corner
        # of the plot page is the lower right of the EPS box, and so on.
        sides = {1: ("right", "bottom"), 2: ("right", "top"), 3: ("left", "top"), 4: ("left", "bottom")}
        with tempfile.TemporaryDirectory() as tmp:
            for nc, (h, v) in sides.items():
                r = run_python(script("""
                    talvek.metafl("EPS")
                    talvek.setfil("logo.eps")
                    talvek.setpag("DA4L")
                    talvek.tlvini()
                    talvek.errmod("PROT", "OFF")
                    talvek.oskupl(%d)
                    talvek.tlvfin()
                    """ % nc), cwd=tmp)
                self.assertEqual(r.returncode, 0, r.stderr)
                path = os.path.join(tmp, "logo.eps")
                head = open(path, encoding="latin-1").read()
                page = [int(v) for v in re.search(r"%%BoundingBox:\s*(-?\d+) (-?\d+) (-?\d+) (-?\d+)", head).groups()]
                g = subprocess.run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=bbox", path],
                                   capture_output=True, text=True)
                box = [int(v) for v in re.search(r"%%BoundingBox: (-?\d+) (-?\d+) (-?\d+) (-?\d+)",
                                                 g.stderr).groups()]
                os.remove(path)
                # 300 of the page's 2970 units along its long side.
                size = 300 / 2970 * (page[3] - page[1])
                self.assertAlmostEqual(box[2] - box[0], size, delta=3, msg=box)
                self.assertAlmostEqual(box[3] - box[1], size, delta=3, msg=box)
                if h == "left":
                    self.assertLessEqual(abs(box[0] - page[0]), 2, (nc, box, page))
                else:
                    self.assertLessEqual(abs(box[2] - page[2]), 2, (nc, box, page))
                if v == "bottom":
                    self.assertLessEqual(abs(box[1] - page[1]), 2, (nc, box, page))
                else:
                    self.assertLessEqual(abs(box[3] - page[3]), 2, (nc, box, page))


class PictureLogoTest(unittest.TestCase):
    def test_picture_logo_lands_in_its_box(self):
        # On a raster picture the logo's pixels fill the box at the given
        # corner; the rest of the picture stays as it was.
        pil = need_module(self, "PIL.Image")
        with tempfile.TemporaryDirectory() as tmp:
            r = run_python(script("""
                talvek.metafl("PNG")
                talvek.setfil("logo.png")
                talvek.page(1000, 600)
                talvek.winsiz(1000, 600)
                talvek.sclmod("FULL")
                talvek.scrmod("REVERS")
                talvek.tlvini()
                talvek.errmod("PROT", "OFF")
                talvek.orvlogo(200, 100, 300, "TEXT")
                talvek.orvlogo(10, 10, 120, "NOTE")
                talvek.orvlogo(10, 10, 100, "SIDE")
                talvek.tlvfin()
                """), cwd=tmp)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertIn("Warning 152: Bad size for ORV logo in orvlogo", r.stdout)
            self.assertIn("Warning 2:", r.stdout)
            with pil.open(os.path.join(tmp, "logo.png")) as im:
                im = im.convert("RGB")
                w, h = im.size
                coloured = [(x, y) for y in range(h) for x in range(w) if im.getpixel((x, y)) != (255, 255, 255)]
            self.assertTrue(coloured)
            xs = [p[0] for p in coloured]
            ys = [p[1] for p in coloured]
            # The 300 x 170 box at (200, 100), within a pixel of rounding.
            self.assertGreaterEqual(min(xs), 199)
            self.assertGreaterEqual(min(ys), 99)
            self.assertLessEqual(max(xs), 501)
            self.assertLessEqual(max(ys), 271)
            self.assertGreater(max(xs) - min(xs), 250)

    def test_picture_logo_on_pdf_and_refused_on_svg(self):
        need_programs(self, "pdfimages")
        with tempfile.TemporaryDirectory() as tmp:
            r = run_python(script("""
                for fmt, name in (("PDF", "logo.pdf"), ("SVG", "logo.svg")):
                    talvek.metafl(fmt)
                    talvek.setfil(name)
                    talvek.tlvini()
                    talvek.errmod("PROT", "OFF")
                    talvek.orvlogo(100, 100, 150, "NOTE")
                    talvek.tlvfin()
                """), cwd=tmp)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertEqual(r.stdout.count("Warning 40:"), 1, r.stdout)
            out = subprocess.run(["pdfimages", "-list", os.path.join(tmp, "logo.pdf")],
                                 capture_output=True, text=True, check=True).stdout
            self.assertEqual(len(out.strip().splitlines()), 3, out)


if __name__ == "__main__":
    unittest.main()
