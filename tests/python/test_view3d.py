"""The 3-D axis system from Python: the projection of box and user points
(abs3pt, rel3pt) against an independent look-at computation with numpy for
a table of views (perspective and parallel, up angle, view angle, focus
point, user transformation); the view setters, the planes of the box and
the 3-D pen with their warnings."""

import math
import textwrap
import unittest

import talvek

import support
from support import run_python

NP = None  # numpy, imported by the tests through the reader rule
CENTRE = (1100.0, 1200.0)  # axspos (300, 1800), axslen (1600, 1200)
SCALE = 600.0
VIEWS = [
    # viewpoint, focus, up angle, full view angle, projection
    ((4.0, -5.0, 4.0), None, 0.0, None, "PERS"),
    ((-6.0, 3.0, 2.5), None, 0.0, 40.0, "PERS"),
    ((3.0, 4.0, -5.0), (0.2, -0.3, 0.1), 25.0, None, "PERS"),
    ((0.0, 0.0, 7.0), None, 30.0, None, "PERS"),
    ((5.0, -2.0, 3.0), None, 0.0, None, "ORTH"),
    ((-3.0, -4.0, 6.0), (0.5, 0.0, -0.5), -15.0, None, "ORTH"),
]
POINTS = [(0.0, 0.0, 0.0), (1.0, 1.0, 1.0), (-1.0, 0.5, -1.0), (0.3, -0.7, 0.9), (1.0, -1.0, -1.0)]


def look_at(eye, focus, up_deg, vang_deg, ortho):
    """Projection of box points by vectors: the view direction, its right
    and up vectors from cross products, the up angle turning them."""
    np = NP
    e = np.array(eye)
    f = np.array(focus)
    fwd = f - e
    fwd /= np.linalg.norm(fwd)
    if np.hypot(fwd[0], fwd[1]) < 1e-6:
        right, up = np.array([1.0, 0.0, 0.0]), np.array([0.0, 1.0, 0.0])
    else:
        right = np.cross(fwd, [0.0, 0.0, 1.0])
        right /= np.linalg.norm(right)
        up = np.cross(right, fwd)
    g = up_deg * 3.1415927 / 180.0
    rx = math.cos(g) * right - math.sin(g) * up
    ry = math.sin(g) * right + math.cos(g) * up
    half = np.float32(0.2449787) if vang_deg is None else vang_deg * 3.1415927 / 360.0
    t = math.tan(half)

    def project(p):
        d = np.array(p) - e
        w = 2.0 if ortho else t * float(d @ fwd)
        return (SCALE * float(d @ rx) / w + CENTRE[0], CENTRE[1] - SCALE * float(d @ ry) / w)
    return project


def rotation(axis, deg):
    np = NP
    a = deg * 3.1415927 / 180.0
    c, s = math.cos(a), math.sin(a)
    if axis == 0:
        return np.array([[1, 0, 0], [0, c, -s], [0, s, c]])
    if axis == 1:
        return np.array([[c, 0, s], [0, 1, 0], [-s, 0, c]])
    return np.array([[c, -s, 0], [s, c, 0], [0, 0, 1]])


class View3dTest(unittest.TestCase):
    def setUp(self):
        global NP
        NP = support.need_module(self, "numpy")

    def open_view(self, view, focus, up, vang, proj):
        talvek.metafl("VIRT")
        talvek.tlvini()
        talvek.errmod("PROT", "OFF")
        talvek.axspos(300, 1800)
        talvek.axslen(1600, 1200)
        talvek.proj3d(proj)
        talvek.view3d(*view, "ABS")
        if focus:
            talvek.vfoc3d(*focus, "ABS")
        talvek.vup3d(up)
        if vang:
            talvek.vang3d(vang)
        talvek.nograf()
        talvek.graf3d(0.0, 10.0, 0.0, 2.0, -5.0, 5.0, -5.0, 1.0, 0.0, 4.0, 0.0, 1.0)

    def test_chain_against_numpy_for_a_table_of_views(self):
        np = NP
        for view, focus, up, vang, proj in VIEWS:
            with self.subTest(view=view, proj=proj):
                self.open_view(view, focus, up, vang, proj)
                project = look_at(view, focus or (0.0, 0.0, 0.0), up, vang, proj == "ORTH")
                for p in POINTS:
                    got = talvek.abs3pt(*p)
                    want = project(p)
                    self.assertAlmostEqual(got[0], want[0], delta=1e-6)
                    self.assertAlmostEqual(got[1], want[1], delta=1e-6)
                # The user transformation: turns and a shift of user points,
                # applied in box coordinates before the view.
                talvek.tr3rot(20.0, -35.0, 50.0)
                talvek.tr3shf(1.0, 0.0, 0.5)
                m = rotation(2, 50.0) @ rotation(1, -35.0) @ rotation(0, 20.0)
                for u in [(5.0, 0.0, 2.0), (10.0, 5.0, 4.0), (2.5, -4.0, 1.0)]:
                    b = np.array([u[0] / 5 - 1, u[1] / 5, u[2] / 2 - 1])
                    b = m @ b + np.array([0.2, 0.0, 0.25])
                    self.assertTrue(np.allclose(talvek.pos3pt(*u), b, atol=1e-12))
                    got = talvek.rel3pt(*u)
                    want = project(b)
                    self.assertAlmostEqual(got[0], want[0], delta=1e-6)
                    self.assertAlmostEqual(got[1], want[1], delta=1e-6)
                talvek.endgrf()
                talvek.tlvfin()

    def test_point_conversions_against_numpy(self):
        # x3dpos/y3dpos/z3dpos give box coordinates, x3dabs/y3dabs project
        # box points, x3drel/y3drel user points; y follows the page origin
        # (with the origin at the bottom, y + the top-down y of the
        # reference is the same for every point).
        np = NP
        for view, focus, up, vang, proj in (VIEWS[0], VIEWS[2], VIEWS[4]):
            for origin in ("TOP", "BOTTOM"):
                with self.subTest(view=view, proj=proj, origin=origin):
                    talvek.metafl("VIRT")
                    talvek.tlvini()
                    try:
                        talvek.errmod("PROT", "OFF")
                        talvek.pagorg(origin)
                        talvek.axspos(300, 1800)
                        talvek.axslen(1600, 1200)
                        talvek.proj3d(proj)
                        talvek.view3d(*view, "ABS")
                        if focus:
                            talvek.vfoc3d(*focus, "ABS")
                        talvek.vup3d(up)
                        talvek.nograf()
                        talvek.graf3d(0.0, 10.0, 0.0, 2.0, -5.0, 5.0, -5.0, 1.0, 0.0, 4.0, 0.0, 1.0)
                        project = look_at(view, focus or (0.0, 0.0, 0.0), up, vang, proj == "ORTH")
                        sums = set()
                        for u in [(5.0, 0.0, 2.0), (10.0, 5.0, 4.0), (2.5, -4.0, 1.0)]:
                            b = np.array([u[0] / 5 - 1, u[1] / 5, u[2] / 2 - 1])
                            got = (talvek.x3dpos(*u), talvek.y3dpos(*u), talvek.z3dpos(*u))
                            self.assertTrue(np.allclose(got, b, atol=1e-12), got)
                            self.assertIsInstance(got[2], float)
                            want = project(b)
                            self.assertAlmostEqual(talvek.x3dabs(*b), want[0], delta=1e-6)
                            self.assertAlmostEqual(talvek.x3drel(*u), want[0], delta=1e-6)
                            y_abs, y_rel = talvek.y3dabs(*b), talvek.y3drel(*u)
                            self.assertAlmostEqual(y_abs, y_rel, delta=1e-9)
                            self.assertAlmostEqual(y_abs, talvek.abs3pt(*b)[1], delta=1e-9)
                            if origin == "TOP":
                                self.assertAlmostEqual(y_abs, want[1], delta=1e-6)
                            else:
                                sums.add(round(y_abs + want[1], 6))
                        if origin == "BOTTOM":
                            # Mirrored: distances between points keep their
                            # size and change their sign.
                            self.assertEqual(len(sums), 1, sums)
                        talvek.endgrf()
                    finally:
                        talvek.tlvfin()

    def test_point_conversions_outside_a_3d_axis_system_warn_and_give_zero(self):
        r = run_python(textwrap.dedent("""\
            import talvek
            talvek.metafl("VIRT")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            names = ("x3dpos", "y3dpos", "z3dpos", "x3dabs", "y3dabs", "x3drel", "y3drel")
            print([getattr(talvek, n)(1.0, 2.0, 3.0) for n in names])
            talvek.tlvfin()
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("[0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0]", r.stdout)
        for name in ("x3dpos", "y3dpos", "z3dpos", "x3dabs", "y3dabs", "x3drel", "y3drel"):
            self.assertIn(name, r.stdout)

    def test_setters_planes_and_pen_give_their_warnings(self):
        r = run_python(textwrap.dedent("""\
            import talvek
            print("ABS", talvek.abs3pt(1.0, 2.0, 3.0))
            talvek.metafl("VIRT")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.vclp3d(2.0, 2.0)
            talvek.vang3d(180.0)
            talvek.view3d(1.0, 2.0, 3.0, "NEAR")
            talvek.strt3d(0.0, 0.0, 0.0)
            talvek.grffin()
            talvek.view3d(0.5, 0.5, 0.5, "ABS")
            talvek.graf3d(0.0, 1.0, 0.0, 0.5, 0.0, 1.0, 0.0, 0.5, 0.0, 1.0, 0.0, 0.5)
            talvek.strt3d(-1.0, -1.0, -1.0)
            talvek.conn3d(1.0, 1.0, 1.0)
            print("EYE", talvek.abs3pt(4.0, -5.0, 4.0))
            talvek.grfini(-1.0, -1.0, -1.0, 1.0, -1.0, -1.0, 1.0, 1.0, -1.0)
            talvek.graf(0.0, 1.0, 0.0, 0.5, 0.0, 1.0, 0.0, 0.5)
            talvek.endgrf()
            talvek.grffin()
            talvek.grffin()
            talvek.tr3axs(0.0, 0.0, 0.0, 10.0)
            talvek.endgrf()
            talvek.tlvfin()
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        out = r.stdout
        self.assertIn("ABS (0.0, 0.0)", out)
        self.assertIn("Warning 2: Incorrect parameter in vclp3d!", out)
        self.assertIn("Warning 2: Incorrect parameter in vang3d!", out)
        self.assertIn("Warning 2: Incorrect parameter in view3d!", out)
        self.assertIn("Warning 3: Incorrect level in strt3d!", out)
        self.assertIn("Warning 34: No call to grfini before in grffin!", out)
        self.assertEqual(out.count("Warning 34"), 2, out)
        self.assertIn("Warning 33: Incorrect viewpoint in graf3d!", out)
        self.assertIn("EYE (0.0, 0.0)", out)
        self.assertIn("Warning 2: Incorrect parameter in tr3axs!", out)
        self.assertNotIn("in conn3d", out)


if __name__ == "__main__":
    unittest.main()
