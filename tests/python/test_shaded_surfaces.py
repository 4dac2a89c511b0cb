"""Shaded surfaces, shaded triangles and vertex arrays through the module:
lit cell colours of surshd read back from SVG files with ElementTree and
compared with the lighting model computed here with numpy; vertex-array
kinds against the same triangles given one by one (PNG pictures read with
Pillow, pixel for pixel); triangles out of range, steps of the wrong sign
and calls outside a plot; the quick plots qplsur, surface and surshade."""

import os
import tempfile
import textwrap
import unittest
from xml.etree import ElementTree

import talvek

import support
from support import run_python, script

# A 3-D axis system from 0 to 10 on every axis, seen from the front left
# and above, without axes.
AXES = """
talvek.tlvini()
talvek.errmod("PROT", "OFF")
talvek.view3d(-4.0, -7.0, 6.0, "ABS")
talvek.nograf()
talvek.graf3d(0.0, 10.0, 0.0, 2.0, 0.0, 10.0, 0.0, 2.0, 0.0, 10.0, 0.0, 2.0)
"""


def head(device, path):
    return textwrap.dedent("""\
        talvek.metafl(%r)
        talvek.setfil(%r)
        talvek.filmod("DELETE")
        talvek.scrmod("REVERS")
        talvek.imgfmt("RGB")
        """) % (device, path)


def svg_fills(text):
    """Fill colours (r, g, b) of the <polygon> elements of an SVG file."""
    fills = []
    for el in ElementTree.fromstring(text.encode("iso-8859-1")).iter():
        if el.tag.rsplit("}", 1)[-1] == "polygon":
            h = el.get("fill").lstrip("#")
            fills.append(tuple(int(h[k:k + 2], 16) for k in (0, 2, 4)))
    return fills


class ShadedSurfaceTest(unittest.TestCase):
    def setUp(self):
        self.np = support.need_module(self, "numpy")
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)

    def run_ok(self, code):
        r = run_python(code, cwd=self.tmp.name)
        self.assertEqual(r.returncode, 0, r.stderr)
        return r.stdout

    def render(self, body, device="PNG", name="s", pre="", view=None):
        """Runs body in the axis system (seen from view, box coordinates)
        and returns the picture (PNG, as an array) or the file's text (SVG),
        and the printed output."""
        path = os.path.join(self.tmp.name, name + "." + device.lower())
        axes = textwrap.dedent(AXES)
        if view:
            axes = axes.replace("talvek.view3d(-4.0, -7.0, 6.0", "talvek.view3d(%r, %r, %r" % view)
        out = self.run_ok(script(textwrap.dedent(body) + "\ntalvek.endgrf()\ntalvek.tlvfin()\n",
                                 head(device, path) + textwrap.dedent(pre) + axes))
        if device == "PNG":
            Image = support.need_module(self, "PIL.Image")
            with Image.open(path) as im:
                return self.np.asarray(im.convert("RGB")).copy(), out
        with open(path, encoding="iso-8859-1") as f:
            return f.read(), out

    def coloured(self, img):
        """Count of pixels that are not white (the background)."""
        return int((img != 255).any(axis=2).sum())

    # ---- surshd ----------------------------------------------------------------

    def test_lit_flat_cells_match_the_lighting_model(self):
        np = self.np
        xs = np.linspace(0.5, 9.5, 7)
        ys = np.linspace(1.0, 9.0, 6)
        z = 5.0 + 2.0 * np.sin(xs[:, None] / 3.0) * np.cos(ys[None, :] / 4.0)
        diffuse = np.array([0.6, 0.3, 0.9])
        light = np.array([4.0, -5.0, 4.0])
        body = """
            talvek.shdmod("OFF", "CULL")
            talvek.survis("TOP")
            talvek.shdmod("OFF", "ZSCA")
            talvek.matop3(%r, %r, %r, "DIFF")
            talvek.litpos(1, 4.0, -5.0, 4.0, "ABS")
            talvek.light("ON")
            talvek.surshd(%r, %d, %r, %d, %r)
            """ % (*diffuse, list(xs), len(xs), list(ys), len(ys), z.tolist())
        text, out = self.render(body, "SVG")
        self.assertNotIn("Warning", out)
        got = svg_fills(text)
        # The model: box coordinates from 0..10 to -1..1, the normal of the
        # first three corners, per corner 0.2 * 0.2 global ambient plus the
        # diffuse part, the cell the mean of its four corners.
        def box(v):
            return v / 10.0 * 2.0 - 1.0
        want = []
        for i in range(len(xs) - 1):
            for j in range(len(ys) - 1):
                ci, cj = [i, i + 1, i + 1, i], [j, j, j + 1, j + 1]
                p = np.array([[box(xs[a]), box(ys[b]), box(z[a, b])] for a, b in zip(ci, cj)])
                n = np.cross(p[1] - p[0], p[2] - p[1])
                n /= np.linalg.norm(n)
                rgb = np.zeros(3)
                for corner in p:
                    l = light - corner
                    l /= np.linalg.norm(l)
                    rgb += np.minimum(0.04 + diffuse * max(0.0, float(n @ l)), 1.0)
                rgb /= 4
                want += [tuple(np.rint(rgb * 255).astype(int))] * 2  # each cell is two triangles
        self.assertEqual(len(got), len(want), "two triangles per cell, nothing else filled")
        got_a = np.array(sorted(got))
        want_a = np.array(sorted(want))
        self.assertLessEqual(int(np.abs(got_a - want_a).max()), 1)
        # The cells differ: the test would not see a wrong normal otherwise.
        self.assertGreater(len(set(want)), 10)

    def test_unlit_cells_take_the_colour_of_their_mean_value(self):
        # With one colour bar per value band and a surface whose cells each
        # lie in one band, every cell's fill is a colour of the scale; the
        # cells of equal mean value share one colour.
        text, _ = self.render("""
            talvek.shdmod("OFF", "CULL")
            talvek.survis("TOP")
            talvek.zscale(0.0, 10.0)
            talvek.surshd([1.0, 5.0, 9.0], 3, [1.0, 5.0, 9.0], 3, [[2.0, 2.0, 2.0], [2.0, 2.0, 2.0], [8.0, 8.0, 8.0]])
            """, "SVG")
        fills = svg_fills(text)
        self.assertEqual(len(fills), 8)
        # Cells (0, 0), (0, 1) have the mean 2, cells (1, 0), (1, 1) the mean 5.
        self.assertEqual(len(set(fills)), 2, fills)
        self.assertEqual(sorted(fills.count(c) for c in set(fills)), [4, 4])

    def test_both_sides_without_culling_draw_every_cell_twice(self):
        cases = [("TOP", 8), ("BOTT", 8), ("BOTH", 16), ("AUTO", 16)]
        for vis, count in cases:
            with self.subTest(vis=vis):
                text, _ = self.render("""
                    talvek.shdmod("OFF", "CULL")
                    talvek.survis(%r)
                    talvek.surshd([1.0, 5.0, 9.0], 3, [1.0, 5.0, 9.0], 3, [[2.0, 3.0, 2.0], [4.0, 5.0, 2.0], [8.0, 8.0, 8.0]])
                    """ % vis, "SVG", name=vis)
                self.assertEqual(len(svg_fills(text)), count)

    def test_surshc_colours_by_the_second_matrix(self):
        # The same geometry with w constant in each half gives two colours,
        # whatever z does.
        text, _ = self.render("""
            talvek.shdmod("OFF", "CULL")
            talvek.survis("TOP")
            talvek.surshc([1.0, 5.0, 9.0], 3, [1.0, 5.0, 9.0], 3,
                          [[2.0, 3.0, 7.0], [4.0, 5.0, 2.0], [8.0, 1.0, 8.0]],
                          [[0.0, 0.0, 0.0], [0.0, 0.0, 0.0], [1.0, 1.0, 1.0]])
            """, "SVG")
        fills = svg_fills(text)
        self.assertEqual(len(fills), 8)
        self.assertEqual(sorted(fills.count(c) for c in set(fills)), [4, 4])

    def test_smooth_shading_on_png_and_its_refusal_on_vector_outputs(self):
        img, out = self.render("""
            talvek.shdmod("SMOO", "SURF")
            talvek.light("ON")
            xs = [0.5 + i for i in range(10)]
            talvek.surshd(xs, 10, xs, 10, [[5 + 3 * math.sin(x / 2) * math.cos(y / 3) for y in xs] for x in xs])
            """)
        self.assertNotIn("Warning", out)
        self.assertGreater(self.coloured(img), 5000)
        # Smooth shading interpolates: many distinct colours.
        self.assertGreater(len(self.np.unique(img.reshape(-1, 3), axis=0)), 500)
        _, out = self.render("""
            talvek.shdmod("SMOO", "SURF")
            talvek.surshd([1.0, 2.0], 2, [1.0, 2.0], 2, [[1.0, 2.0], [3.0, 4.0]])
            """, "SVG")
        self.assertIn("Warning 40", out)

    def test_views_from_above_and_below_show_the_matching_side(self):
        # The top side red, the bottom side blue (colour scale off): seen
        # from above the red side fills most of the picture, from below the
        # blue one; culling keeps the hidden side out of the depth list.
        np = self.np
        views = [((-4.0, -7.0, 6.0), "top"), ((6.0, -5.0, 6.0), "top"), ((-3.0, 6.0, -4.0), "bottom"),
                 ((5.0, 5.0, -6.0), "bottom")]
        for (vx, vy, vz), side in views:
            with self.subTest(view=(vx, vy, vz)):
                img, out = self.render("""
                    talvek.shdmod("OFF", "ZSCA")
                    talvek.surclr(talvek.intrgb(1, 0, 0), talvek.intrgb(0, 0, 1))
                    xs = [0.5 + i for i in range(10)]
                    talvek.surshd(xs, 10, xs, 10, [[5 + 2 * math.sin(x / 2) * math.cos(y / 3) for y in xs] for x in xs])
                    """, name="v", view=(vx, vy, vz))
                self.assertNotIn("Warning", out)
                red = int((np.abs(img.astype(int) - (255, 0, 0)).max(axis=2) < 30).sum())
                blue = int((np.abs(img.astype(int) - (0, 0, 255)).max(axis=2) < 30).sum())
                seen, hidden = (red, blue) if side == "top" else (blue, red)
                self.assertGreater(seen, 3000)
                self.assertLess(hidden, seen / 5)

    def test_small_grids_and_missing_axis_system_give_warnings(self):
        r = run_python(script("""
            talvek.metafl("VIRT")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.surshd([1.0, 2.0], 2, [1.0, 2.0], 2, [[1.0, 2.0], [3.0, 4.0]])
            talvek.graf(0.0, 1.0, 0.0, 1.0, 0.0, 1.0, 0.0, 1.0)
            print("A")
            talvek.surshd([1.0, 2.0], 2, [1.0, 2.0], 2, [[1.0, 2.0], [3.0, 4.0]])
            talvek.endgrf()
            talvek.graf3d(0.0, 10.0, 0.0, 2.0, 0.0, 10.0, 0.0, 2.0, 0.0, 10.0, 0.0, 2.0)
            print("B")
            talvek.surshd([1.0], 1, [1.0, 2.0], 2, [[1.0, 2.0]])
            print("C")
            talvek.surshc([1.0, 2.0], 2, [1.0], 1, [[1.0], [2.0]], [[1.0], [2.0]])
            print("D")
            talvek.tlvfin()
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        out = r.stdout
        a, b, c, d = (out.index(k) for k in "ABCD")
        self.assertIn("Warning 3", out[:a])
        self.assertIn("Warning", out[a:b])
        self.assertIn("Warning 2", out[b:c])
        self.assertIn("Warning 2", out[c:d])

    # ---- surtri ---------------------------------------------------------------

    def test_surtri_skips_triangles_with_points_out_of_range(self):
        pts = "x = [1.0, 9.0, 5.0, 5.0]; y = [1.0, 1.0, 9.0, 4.0]; z = [2.0, 4.0, 6.0, 8.0]\n"
        good, out = self.render(pts + "talvek.surtri(x, y, z, 4, [1, 1], [2, 2], [3, 4], 2)\n", name="g")
        self.assertNotIn("Warning", out)
        for bad in ("[1, 1, 0], [2, 2, 2], [3, 4, 3]", "[1, 1, 5], [2, 2, 2], [3, 4, 3]",
                    "[1, 1, -2147483648], [2, 2, 2147483647], [3, 4, 3]"):
            with self.subTest(bad=bad):
                img, _ = self.render(pts + "talvek.surtri(x, y, z, 4, %s, 3)\n" % bad, name="b")
                self.assertTrue((img == good).all(), "the bad triangle draws nothing")
        self.assertGreater(self.coloured(good), 5000)

    # ---- surfcp ---------------------------------------------------------------

    def test_surfcp_draws_a_sphere_and_refuses_endless_steps(self):
        sphere = textwrap.dedent("""
            def f(u, v, k):
                if k == 1:
                    return 5 + 3 * math.cos(u) * math.cos(v)
                if k == 2:
                    return 5 + 3 * math.sin(u) * math.cos(v)
                return 5 + 3 * math.sin(v)
            """)
        img, out = self.render(sphere + "talvek.light('ON')\n"
                               "talvek.surfcp(f, 0.0, 2 * math.pi, math.pi / 12, -math.pi / 2, math.pi / 2, math.pi / 12)\n",
                               name="a")
        self.assertNotIn("Warning", out)
        self.assertGreater(self.coloured(img), 3000)
        # Limits exchanged with a negative step: the same cells.
        rev, _ = self.render(sphere + "talvek.light('ON')\n"
                             "talvek.surfcp(f, 2 * math.pi, 0.0, -math.pi / 12, math.pi / 2, -math.pi / 2, -math.pi / 12)\n",
                             name="b")
        self.assertLess(int((img != rev).any(axis=2).sum()), 50)
        for steps in ("0.0, 1.0, 0.0, 0.0, 1.0, 0.5", "0.0, 1.0, -0.5, 0.0, 1.0, 0.5",
                      "1.0, 0.0, 0.5, 0.0, 1.0, 0.5", "0.0, 1.0, 0.5, 0.0, 1.0, float('nan')",
                      "0.0, 1.0, 1e-300, 0.0, 1.0, 1e-300", "1.0, 1.0, 0.5, 0.0, 1.0, 0.5"):
            with self.subTest(steps=steps):
                _, out = self.render("talvek.surfcp(lambda u, v, k: u, %s)\nprint('done')\n" % steps, name="w")
                self.assertIn("Warning 2", out)
                self.assertIn("done", out)

    def test_surfcp_function_errors_reach_the_script(self):
        r = run_python(script("""
            def f(u, v, k):
                raise KeyError("inside")
            try:
                talvek.surfcp(f, 0.0, 1.0, 0.5, 0.0, 1.0, 0.5)
            except KeyError as e:
                print("raised", e)
            talvek.surfcp(lambda u, v, k: "no number", 0.0, 1.0, 0.5, 0.0, 1.0, 0.5)
            print("done")
            """, head("SVG", os.path.join(self.tmp.name, "e.svg")) + textwrap.dedent(AXES)))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("raised 'inside'", r.stdout)
        self.assertIn("done", r.stdout)

    # ---- tria3d, triflc, trifll -------------------------------------------------

    def test_tria3d_culls_by_orientation(self):
        ccw = "talvek.tria3d([1.0, 9.0, 5.0], [1.0, 1.0, 9.0], [5.0, 5.0, 5.0])\n"
        cw = "talvek.tria3d([1.0, 5.0, 9.0], [1.0, 9.0, 1.0], [5.0, 5.0, 5.0])\n"
        cases = [("ON", ccw, True), ("ON", cw, False), ("FRON", ccw, False), ("FRON", cw, True),
                 ("OFF", ccw, True), ("OFF", cw, True)]
        for cull, call, drawn in cases:
            with self.subTest(cull=cull, call=call):
                text, _ = self.render('talvek.shdmod(%r, "CULL")\n' % cull + call, "SVG")
                self.assertEqual(len(svg_fills(text)), 1 if drawn else 0)

    def test_triflc_whole_triples_and_its_refusals(self):
        tri = "x = [300.0, 900.0, 600.0, 1200.0, 1800.0, 1500.0, 100.0]\n" \
              "y = [300.0, 300.0, 900.0, 300.0, 300.0, 900.0, 100.0]\n" \
              "c = [talvek.intrgb(1, 0, 0), talvek.intrgb(0, 1, 0), talvek.intrgb(0, 0, 1)] * 2 + [255]\n"
        six, out = self.render(tri + "talvek.triflc(x, y, c, 6)\n", name="six")
        self.assertNotIn("Warning", out)
        seven, _ = self.render(tri + "talvek.triflc(x, y, c, 7)\n", name="seven")
        self.assertTrue((six == seven).all(), "the incomplete triple draws nothing")
        # Interpolated colours: pure red near the first corner, mixtures inside.
        self.assertGreater(len(self.np.unique(six.reshape(-1, 3), axis=0)), 200)
        # Outside a plot: warning 3, nothing else.
        r = run_python(script("talvek.triflc([1.0, 2.0, 3.0], [1.0, 2.0, 1.0], [1, 2, 3], 3)\nprint('done')\n"))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("Warning 3", r.stdout)
        self.assertIn("done", r.stdout)
        _, out = self.render(tri + "talvek.triflc(x, y, c, 6)\n", "SVG")
        self.assertIn("Warning 40", out)

    def test_trifll_and_the_bottom_page_origin(self):
        text, _ = self.render('talvek.trifll([100.0, 500.0, 300.0], [0.0, 0.0, 400.0])\n', "SVG")
        top = [p for p in ElementTree.fromstring(text.encode("iso-8859-1")).iter() if p.tag.endswith("polygon")]
        self.assertEqual(len(top), 1)
        text2, _ = self.render('talvek.pagorg("BOTT")\ntalvek.trifll([100.0, 500.0, 300.0], [0.0, 0.0, 400.0])\n',
                               "SVG", name="b")
        bottom = [p for p in ElementTree.fromstring(text2.encode("iso-8859-1")).iter() if p.tag.endswith("polygon")]
        self.assertEqual(len(bottom), 1)
        ys_top = [float(v) for v in top[0].get("points").replace(",", " ").split()[1::2]]
        ys_bot = [float(v) for v in bottom[0].get("points").replace(",", " ").split()[1::2]]
        self.assertEqual(min(ys_top), 0.0)
        self.assertGreater(max(ys_bot), 500.0, "y = 0 at the bottom edge")
        self.assertAlmostEqual(min(ys_top) + max(ys_bot), min(ys_bot) + max(ys_top), delta=2)

    # ---- vertex arrays ----------------------------------------------------------

    def vertex_picture(self, calls, name):
        img, out = self.render("talvek.shdmod('OFF', 'CULL')\n" + calls, name=name)
        self.assertNotIn("Warning", out)
        return img

    def test_vertex_array_kinds_match_their_triangles_given_one_by_one(self):
        x = [1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0]
        y = [1.0, 4.0, 1.5, 5.0, 2.0, 6.0, 1.0]
        z = [3.0, 5.0, 4.0, 6.0, 3.0, 7.0, 5.0]

        def tri(idx):
            return "talvek.tria3d(%r, %r, %r)\n" % ([x[i] for i in idx], [y[i] for i in idx], [z[i] for i in idx])

        def arrays(idx):
            return [x[i] for i in idx], [y[i] for i in idx], [z[i] for i in idx]

        one = lambda idx, mode: "talvek.vtx3d(%r, %r, %r, %d, %r)\n" % (*arrays(idx), len(idx), mode)
        strip = [(0, 1, 2), (2, 1, 3), (2, 3, 4), (4, 3, 5), (4, 5, 6)]
        fan = [(0, 1, 2), (0, 2, 3), (0, 3, 4), (0, 4, 5), (0, 5, 6)]
        cases = [
            ("TSTR", "".join(tri(t) for t in strip)),
            ("POLY", "".join(tri(t) for t in fan)),
            ("TRIA", tri((0, 1, 2)) + tri((3, 4, 5))),
            ("QUAD", one((0, 1, 2, 3), "QUAD")),
            ("QSTR", one((0, 1, 3, 2), "QUAD") + one((2, 3, 5, 4), "QUAD")),
        ]
        for mode, reference in cases:
            with self.subTest(mode=mode):
                a = self.vertex_picture("talvek.vtx3d(%r, %r, %r, 7, %r)\n" % (x, y, z, mode), mode)
                b = self.vertex_picture(reference, mode + "ref")
                self.assertGreater(self.coloured(a), 1000)
                self.assertTrue((a == b).all(), "%s differs from its triangles" % mode)

    def test_vtxc3d_and_vtxn3d(self):
        x, y, z = [1.0, 9.0, 5.0], [1.0, 1.0, 9.0], [5.0, 5.0, 5.0]
        # vtxn3d without lighting looks like vtx3d.
        a = self.vertex_picture("talvek.vtx3d(%r, %r, %r, 3, 'TRIA')\n" % (x, y, z), "p")
        b = self.vertex_picture("talvek.vtxn3d(%r, %r, %r, [0.0] * 3, [0.0] * 3, [1.0] * 3, 3, 'TRIA')\n"
                                % (x, y, z), "n")
        self.assertTrue((a == b).all())
        # vtxc3d on a vector output: the mean of the corner colours.
        text, _ = self.render("talvek.vtxc3d(%r, %r, %r, [talvek.intrgb(1, 0, 0), talvek.intrgb(0, 1, 0), "
                              "talvek.intrgb(0, 0, 1)], 3, 'TRIA')\n" % (x, y, z), "SVG")
        self.assertEqual(svg_fills(text), [(85, 85, 85)])
        # With smooth shading in a z-buffer the colours are interpolated.
        img, _ = self.render("talvek.shdmod('SMOO', 'SURF')\ntalvek.zbfini()\n"
                             "talvek.vtxc3d(%r, %r, %r, [talvek.intrgb(1, 0, 0), talvek.intrgb(0, 1, 0), "
                             "talvek.intrgb(0, 0, 1)], 3, 'TRIA')\ntalvek.zbffin()\n" % (x, y, z))
        self.assertGreater(len(self.np.unique(img.reshape(-1, 3), axis=0)), 200)

    def test_points_and_lines_and_bad_modes(self):
        x = [1.0 + 8.0 * i / 250 for i in range(251)]
        y = [5.0 + 3.0 * math_sin(i / 20.0) for i in range(251)]
        z = [5.0] * 251
        text, out = self.render("talvek.vtx3d(%r, %r, %r, 251, 'CURV')\n" % (x, y, z), "SVG")
        self.assertNotIn("Warning", out)
        lines = support.svg_points(text)
        self.assertEqual(sum(len(p) for p in lines), 251, "one unbroken polyline")
        text, _ = self.render("talvek.vtx3d(%r, %r, %r, 5, 'LINE')\n" % (x[:5], y[:5], z[:5]), "SVG", name="l")
        self.assertEqual(len(support.svg_points(text)), 2)
        _, out = self.render("talvek.vtx3d([1.0], [1.0], [1.0], 1, 'HEXA')\nprint('done')\n", "SVG", name="h")
        self.assertIn("Warning 2", out)
        self.assertIn("done", out)

    # ---- quick plots ------------------------------------------------------------

    def test_qplsur_and_the_module_surfaces(self):
        support.need_programs(self, "pdftoppm")
        Image = support.need_module(self, "PIL.Image")
        import subprocess
        for call in ("talvek.qplsur(z, 12, 10)",
                     "talvek.surface(z, [float(i) for i in range(12)], [float(j) for j in range(10)])\ntalvek.tlvfin()",
                     "talvek.surshade(z, [float(i) for i in range(12)], [float(j) for j in range(10)])\ntalvek.tlvfin()"):
            with self.subTest(call=call):
                path = os.path.join(self.tmp.name, "q.pdf")
                r = run_python(script("""
                    talvek.metafl("PDF")
                    talvek.setfil(%r)
                    talvek.filmod("DELETE")
                    z = [[math.sin(i / 3.0) * math.cos(j / 4.0) for j in range(10)] for i in range(12)]
                    %s
                    print("level", talvek.getlev())
                    """ % (path, call.replace("\n", "\n                    "))))
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertIn("level 0", r.stdout)
                subprocess.run(["pdftoppm", "-r", "30", "-png", "-singlefile", path,
                                os.path.join(self.tmp.name, "q")], check=True)
                with Image.open(os.path.join(self.tmp.name, "q.png")) as im:
                    img = self.np.asarray(im.convert("RGB"))
                self.assertGreater(int((img < 200).any(axis=2).sum()), 2000, "a surface on the page")

    def test_module_surface_quick_plots_check_their_arguments(self):
        for call, error in (("talvek.surshade([[1.0]], [1.0], [])", ValueError),
                            ("talvek.surface([[1.0, 2.0]], [1.0, 2.0], [1.0])", Exception),
                            ("talvek.surshade(5, [1.0], [1.0])", Exception)):
            with self.subTest(call=call):
                with self.assertRaises(error):
                    eval(call)


def math_sin(v):
    import math
    return math.sin(v)


if __name__ == "__main__":
    unittest.main()
