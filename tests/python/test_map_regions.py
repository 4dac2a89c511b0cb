"""Map data beyond the low resolution through the module: the region files
of the seven region routines (every region shaded on a world map, read back
from the page rendered by pdftoppm: the fill stays in the continent's box,
covers its land and leaves the sea, with land and sea told by the committed
shorelines read here with numpy and matplotlib), single regions chosen by
the identifiers of docs/map_regions.md, the shorelines of the intermediate
and high resolutions (more detail than the low one when their package is
installed, warning 36 with the path when not), and the sea fill of polygons
that cross the date line."""

import math
import os
import shutil
import struct
import subprocess
import tempfile
import textwrap
import unittest

import support
from support import run_python, script, svg_points

SOURCE = os.environ.get("TALVEK_SOURCE_DIR", "")
# The build tree's data folder: the committed files and those generated from
# the installed GSHHG packages.
DATA = os.path.join(os.environ.get("TALVEK_BUILD_DIR", ""), "data")
GSHHG = "/usr/share/gmt-gshhg"

# The world map of the pages: CYLI over the whole globe.
WORLD_HEAD = """
    talvek.metafl("PDF")
    talvek.setfil("map.pdf")
    talvek.setpag("DA4L")
    talvek.tlvini()
    talvek.errmod("PROT", "OFF")
    talvek.axspos(200, 1850)
    talvek.axslen(2560, 1280)
    talvek.projct("CYLI")
    talvek.nograf()
    talvek.grafmp(-180, 180, -180, 90, -90, 90, -90, 30)
    print("CORNERS", *talvek.pos2pt(-180, -90), *talvek.pos2pt(180, 90))
"""


def render(test, body, data=DATA, head=WORLD_HEAD):
    """Runs the script into a PDF page (checked by qpdf), renders it with
    pdftoppm at 150 dpi and returns the console output, the page as a
    numpy array of RGB pixels and the mapping of longitude and latitude to
    pixels."""
    support.need_programs(test, "pdftoppm", "qpdf")
    np = support.need_module(test, "numpy")
    pil = support.need_module(test, "PIL.Image")
    with tempfile.TemporaryDirectory() as tmp:
        env = "os.environ['TALVEK'] = %r\n" % data
        r = run_python(script(body, env + textwrap.dedent(head)), cwd=tmp, timeout=240)
        test.assertEqual(r.returncode, 0, r.stderr)
        q = subprocess.run(["qpdf", "--check", "map.pdf"], capture_output=True, text=True, cwd=tmp)
        test.assertEqual(q.returncode, 0, q.stdout + q.stderr)
        p = subprocess.run(["pdftoppm", "-r", "150", "-png", "map.pdf", "map"], capture_output=True, text=True,
                           cwd=tmp, timeout=240)
        test.assertEqual(p.stderr, "")
        with pil.open(os.path.join(tmp, "map-1.png")) as im:
            pixels = np.asarray(im.convert("RGB")).astype(int)
    corners = [float(v) for v in r.stdout.split("CORNERS")[1].split()[:4]]
    h, w = pixels.shape[:2]
    sx, sy = w / 2969.0, h / 2099.0
    x0, y0, x1, y1 = corners

    def to_pixel(lon, lat):
        x = x0 + (lon + 180) / 360 * (x1 - x0)
        y = y0 + (lat + 90) / 180 * (y1 - y0)
        return x * sx, y * sy

    def to_lonlat(px, py):
        return (px / sx - x0) / (x1 - x0) * 360 - 180, (py / sy - y0) / (y1 - y0) * 180 - 90

    return r, pixels, to_pixel, to_lonlat


class Shorelines:
    """The land polygons (level 1) of the committed low-resolution
    shorelines, read here: big-endian headers of version 12 and points in
    millionths of a degree, longitudes made continuous along each ring."""

    def __init__(self, np, path_cls):
        with open(os.path.join(SOURCE, "data", "map", "gshhs_l.b"), "rb") as f:
            raw = f.read()
        self.paths = []
        at = 0
        while at < len(raw):
            head = struct.unpack_from(">11i", raw, at)
            n, flag = head[1], head[2]
            assert (flag >> 8) & 255 == 12, flag
            pts = np.frombuffer(raw, ">i4", 2 * n, at + 44).reshape(-1, 2) / 1e6
            at += 44 + 8 * n
            if flag & 255 != 1:
                continue
            lon = np.unwrap(pts[:, 0], period=360)
            ring = np.column_stack([lon, pts[:, 1]])
            self.paths.append((ring[:, 0].min(), ring[:, 0].max(), ring[:, 1].min(), ring[:, 1].max(),
                               path_cls(ring)))
        self.np = np

    def land(self, points):
        """A mask of the points (lon, lat) that lie on land."""
        np = self.np
        pts = np.asarray(points, dtype=float)
        mask = np.zeros(len(pts), dtype=bool)
        lo, hi = pts.min(axis=0), pts.max(axis=0)
        for shift in (-360, 0, 360):
            q = pts + [shift, 0]
            for w, e, s, n, path in self.paths:
                if w > hi[0] + shift or e < lo[0] + shift or s > hi[1] or n < lo[1]:
                    continue
                near = (q[:, 0] >= w) & (q[:, 0] <= e) & (q[:, 1] >= s) & (q[:, 1] <= n) & ~mask
                if near.any():
                    mask[near] |= path.contains_points(q[near])
        return mask


def red(pixel):
    return pixel[0] > 200 and pixel[1] < 100 and pixel[2] < 100


def read_tables():
    """The identifier tables of docs/map_regions.md: {routine: {name: id}}."""
    tables = {}
    routine = None
    with open(os.path.join(SOURCE, "docs", "map_regions.md"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("## "):
                routine = line[3:].split(":")[0]
                tables[routine] = {}
            elif line.startswith("| ") and routine and not line.startswith("| identifier"):
                cells = [c.strip() for c in line.strip().strip("|").split("|")]
                tables[routine][cells[1]] = int(cells[0])
    return tables


# Per routine: the boxes (west, east, south, north) the regions lie in, and
# a box of land that belongs wholly to the set (its coverage is checked).
SETS = {
    "shdafr": ([(-26, 64, -47, 38)], [(-15, 32, -34, 30), (32, 50, -34, 5)]),
    "shdasi": ([(25, 180, -12, 82), (-180, -160, 60, 75)], [(60, 140, 10, 70)]),
    "shdaus": ([(110, 180, -56, 25), (-180, -120, -56, 25)], [(114, 153, -38, -12)]),
    "shdeur": ([(-32, 60.5, 34, 82)], [(-10, 30, 43, 60)]),
    "shdnor": ([(-180, -10, 5, 90), (165, 180, 45, 60)], [(-130, -60, 25, 60)]),
    "shdsou": ([(-92, -30, -60, 14)], [(-80, -35, -50, 7)]),
    "shdusa": ([(-180, -65, 18, 72), (170, 180, 50, 54)], [(-120, -75, 33, 41.5)]),
}


class Regions(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tables = read_tables()

    def test_tables_list_every_identifier_once(self):
        highest = {"shdafr": 52, "shdasi": 51, "shdaus": 14, "shdeur": 52, "shdnor": 32, "shdsou": 13,
                   "shdusa": 51}
        self.assertEqual(set(self.tables), set(highest))
        for routine, top in highest.items():
            self.assertEqual(sorted(self.tables[routine].values()), list(range(1, top + 1)), routine)

    def test_every_region_of_each_routine(self):
        np = support.need_module(self, "numpy")
        path_cls = support.need_module(self, "matplotlib.path").Path
        shores = Shorelines(np, path_cls)
        for routine, (boxes, cores) in SETS.items():
            with self.subTest(routine=routine):
                r, px, to_pixel, to_lonlat = render(self, """
                    talvek.color("red")
                    talvek.%s([0], [16], [-1], 1)
                    talvek.tlvfin()
                    """ % routine)
                self.assertNotIn("Warning", r.stdout)
                filled = (px[:, :, 0] > 200) & (px[:, :, 1] < 100) & (px[:, :, 2] < 100)
                ys, xs = np.nonzero(filled)
                self.assertGreater(len(xs), 500, routine)
                # Every filled pixel lies in the set's boxes (a degree of
                # margin for the pixels on the edges).
                lon, lat = to_lonlat(xs + 0.5, ys + 0.5)
                inside = np.zeros(len(xs), dtype=bool)
                for w, e, s, n in boxes:
                    inside |= (lon >= w - 1) & (lon <= e + 1) & (lat >= s - 1) & (lat <= n + 1)
                self.assertEqual(int((~inside).sum()), 0, (routine, lon[~inside][:5], lat[~inside][:5]))
                # Samples every half degree in the core boxes: the land is
                # covered, the sea is left. Only samples whose neighbours
                # half a degree around are of the same kind count: the
                # coasts of two data sets at two scales differ there.
                land, sea, hit = [], [], []
                for w, e, s, n in cores:
                    # The grid with a row and a column more on each side:
                    # the neighbours of a sample are grid points too.
                    xs = np.arange(w - 0.25, e + 0.5, 0.5)
                    ys = np.arange(s - 0.25, n + 0.5, 0.5)
                    gx, gy = np.meshgrid(xs, ys)
                    grid = shores.land(np.column_stack([gx.ravel(), gy.ravel()])).reshape(gx.shape)
                    inner = [grid[1 + dy:grid.shape[0] - 1 + dy, 1 + dx:grid.shape[1] - 1 + dx]
                             for dx in (-1, 0, 1) for dy in (-1, 0, 1)]
                    land.append(np.logical_and.reduce(inner).ravel())
                    sea.append(~np.logical_or.reduce(inner).ravel())
                    for lat in ys[1:-1]:
                        for lon in xs[1:-1]:
                            x, y = to_pixel(lon, lat)
                            hit.append(filled[int(y), int(x)])
                land, sea = np.concatenate(land), np.concatenate(sea)
                hit = np.array(hit)
                self.assertGreater(land.sum(), 100, routine)
                self.assertGreater(hit[land].mean(), 0.97, routine)
                # (Small islands that the low-resolution shorelines lack,
                # such as the Hebrides or Bornholm, are filled sea there.)
                if sea.any():
                    self.assertLess(hit[sea].mean(), 0.03, routine)

    def test_single_regions_by_name(self):
        # routine, region, a point inside it, its neighbour and a point there
        cases = [
            ("shdeur", "France", (2.5, 47.0), "Germany", (10.0, 51.0)),
            ("shdusa", "Texas", (-99.0, 31.5), "Oklahoma", (-97.5, 35.5)),
            ("shdsou", "Brazil", (-50.0, -10.0), "Bolivia", (-64.0, -17.0)),
            ("shdasi", "Japan", (138.3, 36.4), "South Korea", (127.9, 36.4)),
            ("shdafr", "Kenya", (37.9, 0.5), "Tanzania", (34.9, -6.4)),
            ("shdaus", "New Zealand", (170.5, -44.0), "Australia", (145.0, -30.0)),
            # An enclave stays open when the region around it is filled.
            ("shdafr", "South Africa", (24.0, -30.0), "Lesotho", (28.3, -29.5)),
        ]
        for routine, name, inside, neighbour, near in cases:
            with self.subTest(region=name):
                ident = self.tables[routine][name]
                self.assertIn(neighbour, self.tables[routine])
                r, px, to_pixel, _ = render(self, """
                    talvek.%s([%d], [16], [talvek.intrgb(1, 0, 0)], 1)
                    talvek.tlvfin()
                    """ % (routine, ident))
                self.assertNotIn("Warning", r.stdout)
                x, y = to_pixel(*inside)
                self.assertTrue(red(px[int(y), int(x)]), (name, px[int(y), int(x)]))
                x, y = to_pixel(*near)
                self.assertFalse(red(px[int(y), int(x)]), (neighbour, px[int(y), int(x)]))

    def test_group_identifiers_of_europe(self):
        # 31 (Greece) also selects its islands, Crete among them; 33
        # (Crete) alone leaves the mainland.
        crete, athens = (24.9, 35.25), (22.0, 39.5)
        for ids, want in (([31], (True, True)), ([33], (True, False)), ([29], (False, False))):
            r, px, to_pixel, _ = render(self, """
                talvek.color("red")
                talvek.shdeur(%r, [16], [-1], 1)
                talvek.tlvfin()
                """ % ids)
            got = tuple(red(px[int(y), int(x)]) for x, y in (to_pixel(*crete), to_pixel(*athens)))
            self.assertEqual(got, want, ids)


def installed(resolution):
    return shutil.which("gmt") is not None and os.path.exists(
        os.path.join(GSHHG, "binned_GSHHS_%s.nc" % resolution))


# A window of the Norwegian coast: fjords show the resolution.
COAST_HEAD = """
    talvek.metafl("SVG")
    talvek.setfil("map.svg")
    talvek.tlvini()
    talvek.errmod("PROT", "OFF")
    talvek.axspos(300, 1700)
    talvek.axslen(1600, 1200)
    talvek.projct("CYLI")
    talvek.nograf()
    talvek.grafmp(4, 12, 4, 2, 58, 63, 58, 1)
"""


class Resolutions(unittest.TestCase):
    def coast(self, body, data=DATA, head=COAST_HEAD):
        with tempfile.TemporaryDirectory() as tmp:
            env = "os.environ['TALVEK'] = %r\n" % data
            r = run_python(script(body, env + textwrap.dedent(head)), cwd=tmp, timeout=240)
            self.assertEqual(r.returncode, 0, r.stderr)
            with open(os.path.join(tmp, "map.svg"), encoding="iso-8859-1") as f:
                return r, sum(len(line) for line in svg_points(f.read()))

    def test_more_detail_than_the_low_resolution(self):
        """world and shdmap with GSHI and GSHH: more points than GSHL where
        the package is installed, warning 36 with the path where not."""
        for key, resolution, package in (("GSHI", "i", "gmt-gshhg-low"), ("GSHH", "h", "gmt-gshhg-high")):
            path = os.path.join(DATA, "map", "gshhs_%s.b" % resolution)
            for draw in ('talvek.mapbas(%r)\ntalvek.world()' , 'talvek.shdmap(%r)'):
                with self.subTest(key=key, draw=draw):
                    body = (draw + "\ntalvek.tlvfin()\n")
                    r, low = self.coast(body % "GSHL")
                    self.assertNotIn("Warning", r.stdout)
                    r, more = self.coast(body % key)
                    if installed(resolution):
                        self.assertTrue(os.path.exists(path), "%s was not generated" % path)
                        self.assertNotIn("Warning", r.stdout)
                        self.assertGreater(more, 2 * low, key)
                    else:
                        # The build leaves the file out: the key says so.
                        self.assertIn("Warning 36: File error", r.stdout)
                        self.assertIn("(%s)" % path, r.stdout)
                        self.assertEqual(more, 0)
                        if support.in_ci():
                            self.fail("%s is missing (Debian package %s): in CI it is installed" % (path, package))

    def test_rivers_of_the_intermediate_resolution(self):
        # The Rhine, the Elbe and the Danube in the heart of Europe.
        head = COAST_HEAD.replace("grafmp(4, 12, 4, 2, 58, 63, 58, 1)", "grafmp(4, 20, 4, 4, 44, 54, 44, 2)")
        body = "talvek.maplev('RIVE')\ntalvek.mapbas(%r)\ntalvek.world()\ntalvek.tlvfin()\n"
        r, low = self.coast(body % "GSHL", head=head)
        self.assertNotIn("Warning", r.stdout)
        self.assertGreater(low, 100)
        r, more = self.coast(body % "GSHI", head=head)
        if installed("i"):
            self.assertNotIn("Warning", r.stdout)
            self.assertGreater(more, 2 * low)
        else:
            self.assertIn("(%s)" % os.path.join(DATA, "map", "wdb_rivers_i.b"), r.stdout)

    def test_missing_file_gives_warning_36_with_its_path(self):
        with tempfile.TemporaryDirectory() as data:
            os.makedirs(os.path.join(data, "map"))
            shutil.copy(os.path.join(SOURCE, "data", "map", "gshhs_l.b"), os.path.join(data, "map"))
            for body, name in (("talvek.shdmap('GSHH')", "gshhs_h.b"), ("talvek.shdmap('ISEA')", "gshhs_i.b"),
                               ("talvek.mapbas('GSHF')\ntalvek.world()", "gshhs_f.b"),
                               ("talvek.mapbas('GSHI')\ntalvek.maplev('RIVE')\ntalvek.world()", "wdb_rivers_i.b")):
                r, points = self.coast(body + "\ntalvek.tlvfin()\n", data=data)
                self.assertIn("Warning 36: File error", r.stdout)
                self.assertIn("(%s)" % os.path.join(data, "map", name), r.stdout)
                self.assertEqual(points, 0)
            # The low resolution of the same folder is drawn.
            r, points = self.coast("talvek.shdmap('GSHL')\ntalvek.tlvfin()\n", data=data)
            self.assertNotIn("Warning", r.stdout)
            self.assertGreater(points, 50)


def gshhs(ident, level, pts):
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    head = struct.pack(">11i", ident, len(pts), level | (12 << 8), round(min(xs) * 1e6), round(max(xs) * 1e6),
                       round(min(ys) * 1e6), round(max(ys) * 1e6), 0, 0, -1, -1)
    return head + b"".join(struct.pack(">2i", round(x * 1e6), round(y * 1e6)) for x, y in pts)


def edge(a, b, step):
    """Points from a to b (a included, b not) about step degrees apart."""
    n = max(1, int(math.hypot(b[0] - a[0], b[1] - a[1]) / step))
    return [(a[0] + (b[0] - a[0]) * k / n, a[1] + (b[1] - a[1]) * k / n) for k in range(n)]


def ring(corners, step):
    """A closed ring through the corners; an edge across the date line (a
    step of more than 180 degrees) is a jump between its two corners."""
    pts = []
    for a, b in zip(corners, corners[1:]):
        pts += [a] if abs(b[0] - a[0]) > 180 else edge(a, b, step)
    return pts + [corners[-1]]


class DateLine(unittest.TestCase):
    def test_sea_of_polygons_across_the_date_line(self):
        # A northern continent whose ring starts beyond the date line (as
        # the generated Eurasia does), reaching west to 10 degrees west,
        # and an island across the line in the tropics that starts east of
        # it. Points at 180 are written as -180 (longitudes wrap).
        continent = ring([(-175, 66), (-179.9, 68), (179.9, 68.5), (100, 72), (0, 72), (-10, 72), (-10, 40),
                          (0, 40), (100, 40), (179.9, 45), (-179.9, 50), (-175, 60), (-175, 66)], 5)
        island = ring([(-179.5, -16), (-179.5, -17), (179.5, -17), (179.5, -16), (-179.5, -16)], 0.1)
        with tempfile.TemporaryDirectory() as data:
            os.makedirs(os.path.join(data, "map"))
            with open(os.path.join(data, "map", "gshhs_l.b"), "wb") as f:
                f.write(gshhs(0, 1, continent) + gshhs(1, 1, island))
            r, px, to_pixel, _ = render(self, """
                talvek.color("red")
                talvek.shdmap("LSEA")
                talvek.tlvfin()
                """, data=data)
        self.assertNotIn("Warning", r.stdout)
        sea = [(-100, 55), (-60, 45), (0, -16.5), (-90, -16.5), (90, -16.5), (0, 80), (0, 20)]
        land = [(90, 55), (-5, 50), (-177, 60), (30, 45)]
        for lon, lat in sea:
            x, y = to_pixel(lon, lat)
            self.assertTrue(red(px[int(y), int(x)]), ("sea", lon, lat))
        for lon, lat in land:
            x, y = to_pixel(lon, lat)
            self.assertFalse(red(px[int(y), int(x)]), ("land", lon, lat))


if __name__ == "__main__":
    unittest.main()


def shoreline_polygons(path, west, east, south, north):
    """Land polygons (level 1) of a shoreline file whose bounds meet the
    window, read here with numpy: (bounds, points in degrees)."""
    import numpy as np
    data = open(path, "rb").read()
    out = []
    pos = 0
    while pos + 32 <= len(data):
        ident, n, flag, w, e, s, nn, area = struct.unpack_from(">8i", data, pos)
        version = (flag >> 8) & 255
        pos += 32 + (4 if version == 0 else (12 if version >= 7 else 0))
        if (flag & 255) == 1 and w * 1e-6 <= east and e * 1e-6 >= west and s * 1e-6 <= north and nn * 1e-6 >= south:
            pts = np.frombuffer(data, ">i4", 2 * n, pos).reshape(-1, 2) * 1e-6
            # Continuous longitudes: Eurasia crosses the date line.
            pts[:, 0] = np.degrees(np.unwrap(np.radians(pts[:, 0])))
            out.append(pts)
        pos += 8 * n
    return out


class SmallWindows(unittest.TestCase):
    """A map of a small region writes the land of that region only, on
    every output: the Lofoten islands on a Mercator map of 4.5 by 1.3
    degrees with the high-resolution shorelines (once every polygon of the
    world, 12 MB of PDF and 32 MB of PostScript). The fill is read back from
    the rendered PDF and PostScript pages and compared with the land of the
    shoreline file itself."""

    LIMITS = (12.0, 16.5, 67.5, 68.8)

    def test_lofoten_writes_its_own_land_only(self):
        path = os.path.join(DATA, "map", "gshhs_h.b")
        if not os.path.exists(path):
            support.missing_reader(self, path, "gmt-gshhg-high")
        support.need_programs(self, "pdftoppm", "qpdf", "gs")
        np = support.need_module(self, "numpy")
        pil = support.need_module(self, "PIL.Image")
        path_cls = support.need_module(self, "matplotlib.path").Path
        body = textwrap.dedent("""
            for ext, name in (("PDF", "map.pdf"), ("PS", "map.ps"), ("SVG", "map.svg")):
                talvek.metafl(ext)
                talvek.setfil(name)
                talvek.setpag("DA4L")
                talvek.tlvini()
                talvek.errmod("PROT", "OFF")
                talvek.axspos(300, 1850)
                talvek.axslen(2400, 1600)
                talvek.projct("MERC")
                talvek.nograf()
                talvek.grafmp(12., 16.5, 12., .5, 67.5, 68.8, 67.5, .25)
                print("CORNERS", *talvek.pos2pt(12.0, 67.5), *talvek.pos2pt(16.5, 68.8))
                talvek.shdpat(16)
                talvek.color("green")
                talvek.shdmap("GSHH")
                talvek.endgrf()
                talvek.tlvfin()
        """)
        with tempfile.TemporaryDirectory() as tmp:
            env = "os.environ['TALVEK'] = %r\n" % DATA
            r = run_python(script(body, env), cwd=tmp, timeout=240)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertNotIn("Warning", r.stdout)
            for name in ("map.pdf", "map.ps", "map.svg"):
                size = os.path.getsize(os.path.join(tmp, name))
                self.assertLess(size, 1_500_000, name)
                self.assertGreater(size, 20_000, name)
            q = subprocess.run(["qpdf", "--check", "map.pdf"], capture_output=True, text=True, cwd=tmp)
            self.assertEqual(q.returncode, 0, q.stdout + q.stderr)
            pages = {}
            p = subprocess.run(["pdftoppm", "-r", "100", "-png", "-singlefile", "map.pdf", "pdf"],
                               capture_output=True, text=True, cwd=tmp, timeout=240)
            self.assertEqual(p.returncode, 0, p.stderr)
            p = subprocess.run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=png16m", "-r100",
                                "-sOutputFile=ps.png", "map.ps"], capture_output=True, text=True, cwd=tmp,
                               timeout=240)
            self.assertEqual(p.returncode, 0, p.stderr)
            for name in ("pdf", "ps"):
                with pil.open(os.path.join(tmp, name + ".png")) as im:
                    pages[name] = np.asarray(im.convert("RGB")).astype(int)
        # The PostScript page (portrait, the map turned) holds as much land
        # as the PDF page; the land itself is checked on the PDF page.
        ps = pages.pop("ps")
        land = [int(((p[:, :, 1] > 100) & (p[:, :, 0] < 100) & (p[:, :, 2] < 100)).sum()) for p in (pages["pdf"], ps)]
        self.assertGreater(land[0], 50_000)
        self.assertLess(abs(land[1] - land[0]), 0.03 * land[0], land)
        x0, y0, x1, y1 = [float(v) for v in r.stdout.split("CORNERS")[1].split()[:4]]
        west, east, south, north = self.LIMITS

        def merc(lat):
            return np.log(np.tan(np.radians(45.0 + lat / 2.0)))

        polygons = shoreline_polygons(path, west - 1, east + 1, south - 1, north + 1)
        self.assertGreater(len(polygons), 50)
        paths = [path_cls(p) for p in polygons]
        for name, px in pages.items():
            with self.subTest(page=name):
                h, w = px.shape[:2]
                sx, sy = w / 2970.0, h / 2100.0
                # Pixels inside the limits, every 6 pixels; a point counts
                # where it and its neighbours 3 pixels away agree (not at a
                # coast).
                cols = np.arange(int(x0 * sx) + 4, int(x1 * sx) - 4, 6)
                rows = np.arange(int(y1 * sy) + 4, int(y0 * sy) - 4, 6)
                gx, gy = np.meshgrid(cols, rows)
                gx, gy = gx.ravel(), gy.ravel()

                def land(cx, cy):
                    lon = west + ((cx + 0.5) / sx - x0) / (x1 - x0) * (east - west)
                    m = merc(south) + ((cy + 0.5) / sy - y0) / (y1 - y0) * (merc(north) - merc(south))
                    lat = np.degrees(2.0 * np.arctan(np.exp(m))) - 90.0
                    pts = np.column_stack([lon, lat])
                    inside = np.zeros(len(pts), bool)
                    # The continuous longitudes of a polygon may run a turn
                    # of the globe below or above the window's.
                    for turn in (-360.0, 0.0, 360.0):
                        moved = pts + np.array([turn, 0.0])
                        for pa in paths:
                            inside |= pa.contains_points(moved)
                    return inside

                want = land(gx, gy)
                sure = np.ones(len(gx), bool)
                for dx, dy in ((3, 0), (-3, 0), (0, 3), (0, -3)):
                    sure &= land(gx + dx, gy + dy) == want
                pix = px[gy, gx]
                green = (pix[:, 1] > 100) & (pix[:, 0] < 100) & (pix[:, 2] < 100)
                white = (pix > 200).all(axis=1)
                self.assertGreater(int((want & sure).sum()), 500)
                self.assertGreater(int((~want & sure).sum()), 500)
                wrong = int(((want & ~green) | (~want & ~white))[sure].sum())
                # Single pixels of the raster at the half-pixel offset of
                # the two renderers.
                self.assertLessEqual(wrong, 0.01 * int(sure.sum()), (wrong, int(sure.sum())))
