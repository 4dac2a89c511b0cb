"""Polar systems, Smith charts, grids, single axes, additional labels and
the sector primitive through the module: the page of the C++ polar tests
drawn from Python (with `polar`, the second name of grafp) with the same
bytes; angle labels and the other drawings read back from SVG files with an
XML parser; and the warnings of every new routine and setter."""

import os
import textwrap
import unittest
import xml.etree.ElementTree as ET

from support import run_python, script

GOLDEN_PAGE = os.path.join(os.environ.get("TALVEK_SOURCE_DIR", ""), "tests", "data", "polar_page.met")
SVG = "{http://www.w3.org/2000/svg}"
PAGE = (2969, 2099)  # plot units of the default landscape page


def svg_drawing(text):
    """The lines (pairs of points), polylines and characters (x, y, text) of
    an SVG file, in plot units."""
    root = ET.fromstring(text.encode("latin-1"))
    # The page fills the picture (one pixel less in each direction).
    scale = min((float(root.get("width")) - 1) / PAGE[0], (float(root.get("height")) - 1) / PAGE[1])
    lines, polylines, chars = [], [], []
    for e in root.iter():
        if e.tag == SVG + "line":
            lines.append(tuple(float(e.get(k)) / scale for k in ("x1", "y1", "x2", "y2")))
        elif e.tag == SVG + "polyline":
            values = [float(v) for v in e.get("points").replace(",", " ").split()]
            polylines.append([(values[i] / scale, values[i + 1] / scale) for i in range(0, len(values), 2)])
        elif e.tag == SVG + "text":
            chars.append((float(e.get("x")) / scale, float(e.get("y")) / scale, e.text))
    return lines, polylines, chars


SVG_HEAD = """\
talvek.metafl("SVG")
talvek.tlvini()
talvek.errmod("PROT", "OFF")
talvek.psfont("Helvetica")
talvek.labdig(-1, "XY")
"""
SVG_TAIL = """\
talvek.tlvfin()
print(repr(open("talvek.svg", encoding="latin-1").read()))
"""


def svg_script(body):
    """A child script that draws body into an SVG file with device fonts
    (one text element per character) and prints the file."""
    return script(SVG_HEAD + textwrap.dedent(body) + SVG_TAIL)


def run_svg(test, body):
    r = run_python(svg_script(body))
    test.assertEqual(r.returncode, 0, r.stderr)
    return svg_drawing(eval(r.stdout.splitlines()[-1]))  # the repr printed last


class PolarPageFromPython(unittest.TestCase):
    def test_same_page_as_the_library(self):
        r = run_python(script("""
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.axspos(250, 1700)
            talvek.axslen(1300, 1000)
            talvek.polmod("TOP", "CLOC")
            talvek.labdig(-1, "XY")
            talvek.name("Radius", "X")
            talvek.polar(4, 0, 1, 0, 30)
            talvek.grid(1, 1)
            talvek.ypolar(0, 24, 0, 2, "Hours", 150)
            t = [i * math.pi / 180 for i in range(361)]
            r = [1.5 * (1 + math.sin(v)) for v in t]
            talvek.color("RED")
            talvek.curve(r, t, len(r))
            r = [6.0 * i / 360 for i in range(361)]
            talvek.color("GREEN")
            talvek.curve(r, t, len(r))
            talvek.color("FORE")
            talvek.endgrf()
            talvek.reset("NAME")
            talvek.polmod("RIGH", "ANTI")
            talvek.axspos(1700, 1750)
            talvek.axslen(1100, 1100)
            talvek.name("Resistance", "X")
            talvek.name("Reactance", "Y")
            re = [0, 0.2, 0.5, 1, 2, 5]
            im = [-5, -2, -1, -0.5, -0.2, 0.2, 0.5, 1, 2, 5]
            talvek.labdig(1, "Y")
            talvek.grafr(re, 6, im, 10)
            talvek.color("BLUE")
            for v in re[1:]:
                talvek.gridre(v, -10, 10, 401)
            for v in im:
                talvek.gridim(v, 0, 10, 201)
            talvek.color("FORE")
            talvek.endgrf()
            talvek.tlvfin()
            print(repr(open("talvek.met").read()))
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(GOLDEN_PAGE, encoding="ascii") as f:
            golden = f.read()
        self.assertEqual(r.stdout.splitlines()[-1], repr(golden))


class AngleLabels(unittest.TestCase):
    def circle_centre(self, polylines):
        # The circle is the only polyline (in pieces); the rest are lines.
        xs = [p[0] for line in polylines for p in line]
        ys = [p[1] for line in polylines for p in line]
        return (max(xs) + min(xs)) / 2, (max(ys) + min(ys)) / 2, (max(xs) - min(xs)) / 2

    def test_twelve_labels_without_360_and_zero_at_the_top(self):
        lines, polylines, chars = run_svg(self, """
            talvek.labels("NONE", "X")
            talvek.axspos(300, 1500)
            talvek.axslen(1400, 1000)
            talvek.polmod("TOP", "CLOC")
            talvek.grafp(5, 0, 1, 0, 30)
            """)
        text = "".join(c[2] for c in chars)
        self.assertEqual(text, "".join(str(a) for a in range(0, 360, 30)))
        # The circle of the shorter side (1000) centred in the rectangle.
        cx, cy, r = self.circle_centre(polylines)
        self.assertAlmostEqual(cx, 1000, delta=1)
        self.assertAlmostEqual(cy, 1000, delta=1)
        self.assertAlmostEqual(r, 500, delta=1)
        # "0" above the centre, "90" (the characters 3 and 4) right of it,
        # "180" below, "270" left.
        zero, ninety, one_eighty, two_seventy = chars[0], chars[5], chars[13], chars[22]
        self.assertEqual((zero[2], ninety[2], one_eighty[2], two_seventy[2]), ("0", "9", "1", "2"))
        self.assertAlmostEqual(zero[0], cx, delta=40)
        self.assertLess(zero[1], cy - r)
        self.assertGreater(ninety[0], cx + r)
        self.assertAlmostEqual(ninety[1], cy, delta=40)
        self.assertGreater(one_eighty[1], cy + r)
        self.assertLess(two_seventy[0], cx - r)

    def test_ypolar_twelve_hours(self):
        lines, polylines, chars = run_svg(self, """
            talvek.axspos(300, 1500)
            talvek.axslen(1000, 1000)
            talvek.nograf()
            talvek.grafp(5, 0, 1, 0, 30)
            talvek.ticks(1, "Y")
            talvek.ypolar(0, 24, 0, 2, "", 50)
            """)
        self.assertEqual("".join(c[2] for c in chars), "".join(str(h) for h in range(0, 24, 2)))
        # Twelve ticks outwards from the circle of radius 550, 30 degrees apart.
        import math
        angles = set()
        for x1, y1, x2, y2 in lines:
            r1, r2 = math.hypot(x1 - 800, y1 - 1000), math.hypot(x2 - 800, y2 - 1000)
            self.assertAlmostEqual(min(r1, r2), 550, delta=1.5)
            a = math.degrees(math.atan2(1000 - y1, x1 - 800)) % 360
            self.assertAlmostEqual(a / 30, round(a / 30), delta=0.01)
            angles.add(round(a / 30) % 12)
        self.assertEqual(len(lines), 12)
        self.assertEqual(len(angles), 12)


class DrawingRoutines(unittest.TestCase):
    def test_single_axes_and_lines_through_the_origin(self):
        lines, polylines, chars = run_svg(self, """
            talvek.labels("NONE", "XY")
            talvek.ticks(1, "XY")
            talvek.xaxis(0, 10, 0, 5, 501, "", 0, 200, 300)
            talvek.yaxis(0, 4, 0, 2, 401, "", 1, 1000, 900)
            talvek.xaxlg(0, 2, 0, 1, 401, "", 0, 1500, 300)
            talvek.yaxlg(0, 2, 0, 1, 401, "", 0, 2000, 900)
            talvek.axspos(300, 1900)
            talvek.axslen(1001, 801)
            talvek.graf(-5, 5, -5, 5, -4, 4, -4, 4)
            talvek.xaxgit()
            talvek.yaxgit()
            talvek.xcross()
            talvek.ycross()
            talvek.endgrf()
            """)
        def has(x1, y1, x2, y2):
            return any(abs(a - x1) < 0.1 and abs(b - y1) < 0.1 and abs(c - x2) < 0.1 and abs(d - y2) < 0.1
                       for a, b, c, d in lines)
        self.assertTrue(has(200, 300, 700, 300))     # xaxis
        self.assertTrue(has(1000, 900, 1000, 500))   # yaxis, upwards
        self.assertTrue(has(1500, 300, 1900, 300))   # xaxlg
        self.assertTrue(has(2000, 900, 2000, 500))   # yaxlg
        # y = 0 and x = 0 through the origin, once as lines, once with ticks.
        zero_x = [l for l in lines if abs(l[1] - 1500) < 0.1 and abs(l[3] - 1500) < 0.1 and l[2] - l[0] > 900]
        zero_y = [l for l in lines if abs(l[0] - 800) < 0.1 and abs(l[2] - 800) < 0.1 and l[1] - l[3] > 700]
        self.assertEqual(len(zero_x), 2)
        self.assertEqual(len(zero_y), 2)

    def test_additional_label_pie_and_grids(self):
        lines, polylines, chars = run_svg(self, """
            talvek.axspos(300, 1500)
            talvek.axslen(1001, 801)
            talvek.labels("NONE", "XY")
            talvek.graf(0, 10, 0, 2, 0, 100, 0, 20)
            talvek.grid(1, 1)
            talvek.labels("FLOA", "X")
            talvek.addlab("Q", 5, 2, "X")
            talvek.endgrf()
            talvek.pie(2000, 1000, 300, 0, 90)
            talvek.axspos(1700, 1900)
            talvek.axslen(800, 800)
            talvek.ticks(0, "XY")
            talvek.grafp(5, 0, 1, 0, 45)
            talvek.grdpol(0, 4)
            talvek.endgrf()
            """)
        # The extra label centred under x = 5 (plot x 800).
        q = [c for c in chars if c[2] == "Q"]
        self.assertEqual(len(q), 1)
        self.assertAlmostEqual(q[0][0], 800, delta=20)
        self.assertGreater(q[0][1], 1500)
        # Grid lines at the inner labels of both axes, across the area.
        def spans(a, b, low, high):
            return abs(min(a, b) - low) < 0.1 and abs(max(a, b) - high) < 0.1
        vertical = [l for l in lines if abs(l[0] - l[2]) < 0.01 and spans(l[1], l[3], 701, 1499)]
        self.assertEqual(sorted(round(l[0]) for l in vertical), [500, 700, 900, 1100])
        horizontal = [l for l in lines if abs(l[1] - l[3]) < 0.01 and spans(l[0], l[2], 301, 1299)]
        self.assertEqual(len(horizontal), 4)
        # The sector: round from (2300, 1000) to (2000, 700), closed through
        # the centre.
        import math
        sector = [p for p in polylines if p and abs(p[0][0] - 2300) < 0.1 and abs(p[0][1] - 1000) < 0.1]
        self.assertEqual(len(sector), 1)
        points = sector[0]
        self.assertLess(math.hypot(points[-2][0] - 2000, points[-2][1] - 1000), 0.1)
        for x, y in points[:-2]:
            self.assertAlmostEqual(math.hypot(x - 2000, y - 1000), 300, delta=0.1)
        # Four spokes of grdpol from the centre (2100, 1500).
        spokes = [l for l in lines if abs(l[0] - 2100) < 0.1 and abs(l[1] - 1500) < 0.1]
        self.assertEqual(len(spokes), 4)

    def test_smith_chart_from_lists(self):
        lines, polylines, chars = run_svg(self, """
            talvek.axspos(300, 1500)
            talvek.axslen(1000, 800)
            talvek.labdig(1, "Y")
            talvek.grafr([0, 1, 3], 3, [], 0)
            talvek.gridre(1, -20, 20, 41)
            talvek.gridim(1, 0, 20, 41)
            talvek.endgrf()
            """)
        self.assertEqual("".join(c[2] for c in chars), "0.01.03.0")
        import math
        # The circles of re = 1 and im = 1 in the reflection plane.
        def reflection(p):
            return (p[0] - 400) / 399.5 - 1, (1500 - p[1]) / 399.5 - 1
        curves = [p for p in polylines if len(p) == 41]
        self.assertEqual(len(curves), 2)
        for x, y in map(reflection, curves[0]):
            self.assertAlmostEqual(math.hypot(x - 0.5, y), 0.5, delta=0.01)
        for x, y in map(reflection, curves[1]):
            self.assertAlmostEqual(math.hypot(x - 1, y - 1), 1, delta=0.01)


class Warnings(unittest.TestCase):
    def test_ranges_and_warnings(self):
        r = run_python(script("""
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.piebor(-2)
            talvek.piebor(3)
            talvek.marker(24)
            talvek.mdfmat(0, 2, 2.0)
            talvek.mdfmat(2, 2, -1.0)
            talvek.mdfmat(3, 3, 1.5)
            talvek.pie(100, 100, 0, 0, 90)
            talvek.xaxis(0, 1, 0, 1, 1, "", 0, 100, 100)
            talvek.axsscl("LOG", "X")
            talvek.grafp(5, 0, 1, 0, 30)
            talvek.grafr([0, 1], 2, [1], 1)
            talvek.axsscl("LIN", "X")
            talvek.grafr([-1, 1], 2, [1], 1)
            talvek.graf(1, 2, 1, 1, 1, 2, 1, 1)
            talvek.grdpol(1, 4)
            talvek.gridre(1, 0, 1, 10)
            talvek.grid(-3, 1)
            talvek.grid3d(1, 1, "ALL")
            talvek.addlab("a", 1, 0, "W")
            talvek.addlab("a", 1, 0, "Z")
            talvek.ypolar(0, 24, 0, 0, "", 10)
            talvek.endgrf()
            talvek.grafr([0, 1], 2, [1], 1)
            talvek.gridim(1, 0, 1, 1)
            talvek.grid(1, 1)
            talvek.endgrf()
            talvek.tlvfin()
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        expected = [
            " <<<< Warning 2: Incorrect parameter in piebor!   ( -2)",
            " <<<< Warning 2: Incorrect parameter in marker!   ( 24)",
            " <<<< Warning 2: Incorrect parameter in mdfmat!   ( 0)",
            " <<<< Warning 2: Incorrect parameter in mdfmat!",
            " <<<< Warning 2: Incorrect parameter in pie!",
            " <<<< Warning 11: Axis length < 2 in xaxis!",
            " <<<< Warning 132: Polar axis systems must have linear scaling in grafp!",
            " <<<< Warning 132: Axis systems must have linear scaling in grafr!",
            " <<<< Warning 2: Incorrect parameter in grafr!",
            " <<<< Warning 104: No origin found in axis system scaling in grdpol!",
            " <<<< Warning 35: No call to GRAFR before in gridre!",
            " <<<< Warning 2: Incorrect parameter in grid!   ( -3)",
            " <<<< Warning 3: Incorrect level in grid3d!   ( 2)",
            " <<<< Warning 2: Incorrect parameter in addlab!   (W)",
            " <<<< Warning 3: Incorrect level in addlab!   ( 2)",
            " <<<< Warning 9: Step equal zero in ypolar!",
            " <<<< Warning 2: Incorrect parameter in gridim!   ( 1)",
            " <<<< Warning 35: Routine does not work for GRAFR in grid!",
        ]
        self.assertEqual(r.stdout.splitlines(), expected)


if __name__ == "__main__":
    unittest.main()
