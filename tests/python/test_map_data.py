"""Map data through the module: the readers of shoreline polygon files of
every header version, of text map files and of the value stream of the
built-in files, on fixtures written here with struct (whole, truncated and
corrupt); curves on maps with great circles checked against SciPy's
spherical interpolation and their continuity across the date line; land and
sea shaded from a fixture shoreline; the region routines; and a world map
with coastlines and borders from the shipped data in three projections,
rendered by Ghostscript."""

import os
import struct
import subprocess
import tempfile
import textwrap
import unittest

import support
from support import run_python, script, svg_points

END = -9000
SKIP = -1000


def stream(values, end=True):
    values = list(values) + ([END] if end else [])
    values += [SKIP] * (-len(values) % 20)
    return struct.pack("<%di" % len(values), *values)


def gshhs(ident, level, version, pts):
    """One polygon record of a shoreline file, big-endian, with the extra
    header words of its version."""
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    head = struct.pack(">8i", ident, len(pts), level | (version << 8), round(min(xs) * 1e6),
                       round(max(xs) * 1e6), round(min(ys) * 1e6), round(max(ys) * 1e6), 100)
    if version == 0:
        head += struct.pack(">2h", 1, 2)
    elif version >= 7:
        head += struct.pack(">3i", 100, -1, -1)
    return head + b"".join(struct.pack(">2i", round(x * 1e6), round(y * 1e6)) for x, y in pts)


# A linear map (no projection) of the whole globe; its plot points are an
# affine image of longitude and latitude.
MAP_HEAD = """
    talvek.metafl("SVG")
    talvek.setfil("map.svg")
    talvek.tlvini()
    talvek.errmod("PROT", "OFF")
    talvek.axspos(300, 1700)
    talvek.axslen(1600, 1200)
    talvek.projct("CYLI")
    talvek.nograf()
    talvek.grafmp(-180, 180, -180, 90, -90, 90, -90, 30)
    talvek.noclip()
"""


def affine_residual(lines, expected):
    """Largest distance between the drawn points and the best affine image
    of the expected longitudes and latitudes (both lists of lists)."""
    np = __import__("numpy")
    drawn = [p for line in lines for p in line]
    want = [p for line in expected for p in line]
    assert len(drawn) == len(want), (len(drawn), len(want))
    a = np.array([[x, y, 1.0] for x, y in want])
    b = np.array(drawn)
    coef, *_ = np.linalg.lstsq(a, b, rcond=None)
    return float(np.max(np.abs(a @ coef - b))), coef


class Readers(unittest.TestCase):
    def run_world(self, files, body, head=MAP_HEAD):
        with tempfile.TemporaryDirectory() as tmp:
            os.makedirs(os.path.join(tmp, "data", "map"))
            for name, data in files.items():
                with open(os.path.join(tmp, name), "wb") as f:
                    f.write(data)
            env = "os.environ['TALVEK'] = %r\n" % os.path.join(tmp, "data")
            r = run_python(script(body, env + textwrap.dedent(head)), cwd=tmp)
            svg = ""
            if os.path.exists(os.path.join(tmp, "map.svg")):
                with open(os.path.join(tmp, "map.svg"), encoding="utf-8") as f:
                    svg = f.read()
            return r, svg

    def test_shoreline_file_of_every_version(self):
        # Steps of less than 15 degrees of longitude are drawn.
        polys = [(0, 1, 0, [(10, 10), (20, 10), (30, 10), (30, 30), (20, 20), (10, 10)]),
                 (1, 2, 3, [(-100, -40), (-90, -40), (-80, -40), (-90, -10)]),
                 (2, 1, 12, [(155, 50), (165, 55), (190, 60), (200, 65)])]
        data = b"".join(gshhs(*p) for p in polys)
        r, svg = self.run_world({"shore.b": data}, """
            talvek.mapbas("MAPF")
            talvek.mapfil("shore.b", "GSHH")
            talvek.world()
            talvek.tlvfin()
            """)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertNotIn("Warning", r.stdout)
        lines = svg_points(svg)
        # The third polygon's longitudes 190 and 200 become -170 and -160:
        # the pen lifts at the jump of more than 15 degrees.
        expected = [polys[0][3], polys[1][3], [(155, 50), (165, 55)], [(-170, 60), (-160, 65)]]
        self.assertEqual([len(l) for l in lines], [len(e) for e in expected])
        residual, _ = affine_residual(lines, expected)
        self.assertLess(residual, 0.6)

    def test_levels_of_the_shoreline_file(self):
        data = gshhs(0, 1, 12, [(0, 0), (5, 5), (10, 0)]) + gshhs(1, 2, 12, [(20, 0), (25, 5)])
        counts = {}
        for level in ("ALL", "LAND", "LAKE", "BOTH"):
            r, svg = self.run_world({"shore.b": data}, """
                talvek.mapbas("MAPF")
                talvek.mapfil("shore.b", "GSHH")
                talvek.maplev(%r)
                talvek.world()
                talvek.tlvfin()
                """ % level)
            counts[level] = [len(l) for l in svg_points(svg)]
        self.assertEqual(counts, {"ALL": [3, 2], "LAND": [3], "LAKE": [2], "BOTH": [3, 2]})

    def test_truncated_and_corrupt_shoreline_files(self):
        # Every cut of a two-record file, then a record whose point count
        # exceeds the file: world goes on and warns, never reading beyond
        # the end (the asan build runs this with AddressSanitizer).
        whole = gshhs(0, 1, 12, [(0, 0), (5, 5), (10, 0)]) + gshhs(1, 1, 0, [(20, 0), (25, 5)])
        corrupt = bytearray(whole)
        corrupt[4:8] = struct.pack(">i", 1 << 29)
        files = {"cut%d.b" % n: whole[:n] for n in range(1, len(whole))}
        files["corrupt.b"] = bytes(corrupt)
        names = sorted(files)
        r, _ = self.run_world(files, """
            for name in %r:
                talvek.mapfil(name, "GSHH")
                talvek.mapbas("MAPF")
                talvek.world()
                print("done", name)
            talvek.tlvfin()
            """ % names)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.count("done"), len(names))
        # Cuts at the end of the first record are whole files.
        clean = len(gshhs(0, 1, 12, [(0, 0), (5, 5), (10, 0)]))
        self.assertEqual(r.stdout.count("Warning 119: Read error in world!"), len(names) - 1, r.stdout[-2000:])
        self.assertNotIn("cut%d.b" % clean, [l.split()[-1] for l in r.stdout.splitlines()
                                             if "Read error" in l])

    def test_text_map_file(self):
        # The long line holds "30 40" and blanks up to column 131; what
        # follows would be a further point if the rest were read as a line.
        longline = " " * 120 + "30 40" + " " * 20 + "99 99\n"
        text = "# one\n10 20\n  15\t25\n# two\n\n" + longline + "-5 -5"
        r, svg = self.run_world({"coast.txt": text.encode()}, """
            talvek.mapbas("MAPF")
            talvek.mapfil("coast.txt", "MAPG")
            talvek.world()
            talvek.tlvfin()
            """)
        self.assertEqual(r.returncode, 0, r.stderr)
        lines = svg_points(svg)
        # The empty line is the point (0, 0); the long line gives (30, 40).
        residual, _ = affine_residual(lines, [[(10, 20), (15, 25)], [(0, 0), (30, 40), (-5, -5)]])
        self.assertLess(residual, 0.6)

    def test_borders_from_the_value_stream(self):
        data = stream([1000, -1, 190000, 100000, 200000, 110000, 2000, -5,
                       150000, 80000, SKIP, 160000, 85000, 170000])
        r, svg = self.run_world({"data/map/map0.dat": data}, """
            talvek.mapopt("BORD", "WORL")
            talvek.world()
            talvek.tlvfin()
            """)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertNotIn("Warning", r.stdout)
        lines = svg_points(svg)
        residual, _ = affine_residual(lines, [[(10, 10), (20, 20)], [(-30, -10), (-20, -5)]])
        self.assertLess(residual, 0.6)
        # Without its end mark the stream ends with a read error.
        r, svg = self.run_world({"data/map/map0.dat": stream([1000, -1, 190000, 100000], end=False)}, """
            talvek.mapopt("BORD", "WORL")
            talvek.world()
            talvek.tlvfin()
            """)
        self.assertIn("Warning 119: Read error in world!", r.stdout)
        self.assertEqual(len(svg_points(svg)), 0)


class Curves(unittest.TestCase):
    def curve_points(self, body, head=MAP_HEAD):
        with tempfile.TemporaryDirectory() as tmp:
            r = run_python(script(body, head), cwd=tmp)
            self.assertEqual(r.returncode, 0, r.stderr)
            with open(os.path.join(tmp, "map.svg"), encoding="utf-8") as f:
                return r, svg_points(f.read())

    def test_great_circle_against_spherical_interpolation(self):
        np = support.need_module(self, "numpy")
        spatial = support.need_module(self, "scipy.spatial")
        cases = [((-70, 40), (10, 50)), ((0, -60), (120, 30)), ((20, 0), (21, 0.5))]
        for (lon1, lat1), (lon2, lat2) in cases:
            _, lines = self.curve_points("""
                talvek.mapmod("GREA")
                talvek.curvmp([%r, %r], [%r, %r], 2)
                talvek.tlvfin()
                """ % (lon1, lon2, lat1, lat2))
            self.assertEqual(len(lines), 1)
            drawn = lines[0]

            def unit(lon, lat):
                lon, lat = np.radians(lon), np.radians(lat)
                return np.array([np.cos(lat) * np.cos(lon), np.cos(lat) * np.sin(lon), np.sin(lat)])

            a, b = unit(lon1, lat1), unit(lon2, lat2)
            d = np.arccos(np.clip(a @ b, -1, 1))
            k = int(d / 0.01)
            if k <= 2:
                # Short segments are one straight line.
                self.assertEqual(len(drawn), 2)
                continue
            t = np.arange(0, k - 1) / np.float32(k - 1)
            t = np.append(t[:k - 1], 1.0)
            ref = spatial.geometric_slerp(a, b, t)
            lon = np.degrees(np.arctan2(ref[:, 1], ref[:, 0]))
            lat = np.degrees(np.arctan2(ref[:, 2], np.hypot(ref[:, 0], ref[:, 1])))
            self.assertEqual(len(drawn), k)
            residual, _ = affine_residual([drawn], [list(zip(lon, lat))])
            self.assertLess(residual, 0.6, (lon1, lat1, lon2, lat2))

    def test_great_circle_across_the_date_line_runs_on(self):
        head = MAP_HEAD.replace("grafmp(-180, 180, -180, 90", "grafmp(0, 360, 0, 90")
        _, lines = self.curve_points("""
            talvek.mapmod("GREA")
            talvek.curvmp([170, 190], [50, 50], 2)
            talvek.tlvfin()
            """, head)
        self.assertEqual(len(lines), 1)
        xs = [p[0] for p in lines[0]]
        # The points between are found at longitudes -179 .. -171 and drawn
        # at 181 .. 189: one line running east without a jump back.
        self.assertGreater(len(xs), 10)
        self.assertTrue(all(b > a for a, b in zip(xs, xs[1:])), xs)
        self.assertLess(max(b - a for a, b in zip(xs, xs[1:])), 20)

    def test_interpolated_and_straight_modes(self):
        head = MAP_HEAD.replace('projct("CYLI")', 'projct("MERC")').replace("-90, 90, -90, 30", "-80, 80, -80, 20")
        r, lines = self.curve_points("""
            talvek.curvmp([0, 10.5], [0, 30], 2)
            talvek.mapmod("STRA")
            talvek.curvmp([0, 10.5], [20, 50], 2)
            talvek.tlvfin()
            """, head)
        # INTE adds about a point per degree: 31 steps along the segment of
        # 31.8 degrees (not a straight line on the Mercator map), then the
        # end point again.
        self.assertEqual([len(l) for l in lines][1:], [2])
        self.assertIn(len(lines[0]), (32, 33))


class Shading(unittest.TestCase):
    def render(self, files, body, head):
        """Runs the script into a PDF page (checked by qpdf) and returns the
        console output and the page rendered by pdftoppm, in which one
        pixel is a fixed number of plot units."""
        support.need_programs(self, "pdftoppm", "qpdf")
        pil = support.need_module(self, "PIL.Image")
        with tempfile.TemporaryDirectory() as tmp:
            os.makedirs(os.path.join(tmp, "data", "map"))
            for name, data in files.items():
                with open(os.path.join(tmp, "data", "map", name), "wb") as f:
                    f.write(data)
            env = "" if not files else "os.environ['TALVEK'] = %r\n" % os.path.join(tmp, "data")
            r = run_python(script(body, env + textwrap.dedent(head)), cwd=tmp, timeout=120)
            self.assertEqual(r.returncode, 0, r.stderr)
            q = subprocess.run(["qpdf", "--check", "map.pdf"], capture_output=True, text=True, cwd=tmp)
            self.assertEqual(q.returncode, 0, q.stdout + q.stderr)
            subprocess.run(["pdftoppm", "-r", "36", "-png", "map.pdf", "map"], check=True, capture_output=True,
                           cwd=tmp, timeout=120)
            with pil.open(os.path.join(tmp, "map-1.png")) as im:
                return r, im.convert("RGB")

    PS_HEAD = """
        talvek.metafl("PDF")
        talvek.setfil("map.pdf")
        talvek.setpag("DA4L")
        talvek.tlvini()
        talvek.errmod("PROT", "OFF")
        talvek.axspos(400, 1800)
        talvek.axslen(2000, 1400)
        talvek.projct("CYLI")
    """

    def pixel(self, im, pos):
        """Colour at a page position in plot units (2969 x 2099 units)."""
        w, h = im.size
        return im.getpixel((int(pos[0] * w / 2969.0), int(pos[1] * h / 2099.0)))

    def page_point(self, lon, lat):
        # CYLI over -40..40, -30..30 in the rectangle above.
        return 400 + (lon + 40) / 80 * 2000, 1800 - (lat + 30) / 60 * 1400

    def island(self):
        # A round island of 40 points around (0, 0), radius 15 degrees.
        import math
        pts = [(15 * math.cos(2 * math.pi * i / 40), 15 * math.sin(2 * math.pi * i / 40)) for i in range(40)]
        return gshhs(0, 1, 12, pts + [pts[0]])

    def test_land_and_sea_of_a_fixture(self):
        for key, inside, outside in (("GSHL", (255, 0, 0), (255, 255, 255)),
                                     ("LSEA", (255, 255, 255), (255, 0, 0))):
            r, im = self.render({"gshhs_l.b": self.island()}, """
                talvek.grafmp(-40, 40, -40, 20, -30, 30, -30, 10)
                talvek.color("red")
                talvek.shdpat(16)
                talvek.shdmap(%r)
                talvek.tlvfin()
                """ % key, self.PS_HEAD)
            self.assertNotIn("Warning", r.stdout)
            self.assertEqual(self.pixel(im, self.page_point(0, 0)), inside, key)
            self.assertEqual(self.pixel(im, self.page_point(5, -5)), inside, key)
            self.assertEqual(self.pixel(im, self.page_point(30, 20)), outside, key)
            self.assertEqual(self.pixel(im, self.page_point(-35, -25)), outside, key)
            # Nothing beyond the map rectangle.
            self.assertEqual(self.pixel(im, (300, 1000)), (255, 255, 255), key)

    def test_small_polygons_are_left_out_of_the_sea(self):
        import math
        small = [(3 * math.cos(2 * math.pi * i / 20), 3 * math.sin(2 * math.pi * i / 20)) for i in range(20)]
        r, im = self.render({"gshhs_l.b": gshhs(0, 1, 12, small)}, """
            talvek.grafmp(-40, 40, -40, 20, -30, 30, -30, 10)
            talvek.color("red")
            talvek.shdmap("LSEA")
            talvek.tlvfin()
            """, self.PS_HEAD)
        self.assertEqual(self.pixel(im, self.page_point(0, 0)), (255, 0, 0))

    def test_region_routines_and_their_errors(self):
        square = [1000, -1]
        for x, y in ((180000, 90000), (190000, 90000), (190000, 100000), (180000, 100000)):
            square += [x, y]
        r, im = self.render({"map3.dat": stream(square)}, """
            talvek.grafmp(-40, 40, -40, 20, -30, 30, -30, 10)
            talvek.shdusa([1], [16], [talvek.intrgb(0, 0, 1)], 1)
            talvek.shdusa([52], [16], [-1], 1)
            talvek.shdafr([1], [16], [-1], 1)
            talvek.tlvfin()
            """, self.PS_HEAD)
        self.assertEqual(self.pixel(im, self.page_point(5, 5)), (0, 0, 255))
        self.assertIn("Warning 2: Incorrect parameter in shdusa!   ( 52)", r.stdout)
        self.assertIn("Warning 36: File error in shdafr!", r.stdout)

    def test_every_region_routine_reads_its_file(self):
        files = {"shdafr": 4, "shdasi": 5, "shdaus": 6, "shdeur": 2, "shdnor": 7, "shdsou": 8, "shdusa": 3}
        with tempfile.TemporaryDirectory() as tmp:
            os.makedirs(os.path.join(tmp, "map"))
            body = "".join("talvek.%s([1], [16], [-1], 1)\n" % name for name in files)
            r = run_python(script(body, "os.environ['TALVEK'] = %r\n" % tmp + textwrap.dedent(MAP_HEAD)), cwd=tmp)
        self.assertEqual(r.returncode, 0, r.stderr)
        for name, number in files.items():
            self.assertIn("Warning 36: File error in %s!" % name, r.stdout)
            self.assertIn("map%d.dat)" % number, [l.split("/")[-1] for l in r.stdout.splitlines()
                                                   if "in %s!" % name in l])

    def test_world_map_in_three_projections(self):
        """The shipped coastlines, lakes and borders, with land and sea."""
        r, im = self.render({}, """
            maps = [("CYLI", 150, 1000, 1300, 650, None),
                    ("MOLL", 1550, 1000, 1300, 650, None),
                    ("ORTH", 1000, 2000, 900, 900, (10, 45))]
            for key, x, y, w, h, pole in maps:
                talvek.axspos(x, y)
                talvek.axslen(w, h)
                talvek.projct(key)
                if pole:
                    talvek.mappol(*pole)
                talvek.nograf()
                talvek.grafmp(-180, 180, -180, 90, -90, 90, -90, 30)
                talvek.color("blue")
                talvek.shdmap("SEA")
                talvek.color("green")
                talvek.shdmap("LAND")
                talvek.color("fore")
                talvek.mapopt("BOTH", "WORL")
                talvek.world()
                for lon, lat in ((20, 10), (-150, -20), (100, 60), (-60, -10), (-40, 35), (135, -25)):
                    print("AT", key, lon, lat, *talvek.pos2pt(lon, lat))
                if key == "CYLI":
                    print("BOX", *talvek.pos2pt(0, 56), *talvek.pos2pt(30, 44))
                talvek.endgrf()
            talvek.tlvfin()
            """, textwrap.dedent(self.PS_HEAD).replace('talvek.projct("CYLI")', "") + "talvek.ticks(0, 'XY')\n")
        self.assertNotIn("Warning", r.stdout)
        land = {(20, 10), (100, 60), (-60, -10), (135, -25)}
        checked = 0
        for line in r.stdout.splitlines():
            if not line.startswith("AT"):
                continue
            _, key, lon, lat, x, y = line.split()
            lon, lat = int(lon), int(lat)
            if key == "ORTH" and lon in (-150, 135, -60):
                continue  # behind the horizon
            colour = self.pixel(im, (float(x), float(y)))
            green = colour[1] > 80 and colour[0] < 60 and colour[2] < 60
            blue = colour[2] > 200 and colour[0] < 60 and colour[1] < 60
            self.assertTrue(green if (lon, lat) in land else blue, (key, lon, lat, colour))
            checked += 1
        self.assertGreaterEqual(checked, 15)
        # The borders and coastlines are drawn in black across Europe on the
        # cylindrical map.
        box = [float(v) for v in r.stdout.split("BOX")[1].split()[:4]]
        w, h = im.size
        x1, y1, x2, y2 = (int(box[0] * w / 2969), int(box[1] * h / 2099), int(box[2] * w / 2969),
                          int(box[3] * h / 2099))
        dark = sum(1 for x in range(x1, x2) for y in range(y1, y2) if sum(im.getpixel((x, y))) < 200)
        self.assertGreater(dark, 0.1 * (x2 - x1) * (y2 - y1))


if __name__ == "__main__":
    unittest.main()
