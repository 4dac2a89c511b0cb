"""Side-by-side benchmark: the same plots made by talvek and by its peers
(matplotlib, PLplot, gnuplot), each timed the same way, with the sizes of
the files written, the line segments they hold and the peak memory.

How a job is defined
--------------------
JOBS below is a list of Job records. A job has a name, the formats it is
made in, a function that makes its data and one function per side:

    Job("curve 1e6 points", curve_data, {
        "talvek": talvek_curve,        # fn(ext, data, out) draws into out
        "matplotlib": mpl_curve,
        "PLplot": plplot_curve,
        "gnuplot": Program(gnuplot_curve),
    }, notes={...})

A side function of a Python side makes the file `out` in the format `ext`
("pdf", "svg", "ps", or "png", "gif", "tif" for a job whose formats say so) from the
data. A Program wraps an outside program:
its function writes the input files and returns the command line. A job
lists only the sides that can make it; adding a job is a data function,
the side functions and one entry in JOBS. `notes` says, per side, what that
side is asked to do and what it writes; `remarks`, keyed by (side, format),
puts a short warning on a row of the table (a side that leaves points out).

How it is timed
---------------
Every side is timed in the same number of rounds (--repeats, default 5):
- in process: only the plotting calls, in this interpreter, with the data
  made and the modules imported beforehand (not for outside programs);
- whole process: a fresh /usr/bin/python3 that imports numpy and the
  side's module, makes the data and the plot, and exits (for outside
  programs: the program's process alone, its input written beforehand).
The sides take turns, one run each per round, so that a change of load on
the machine falls on all of them alike; the table gives the median with the
fastest and the slowest run, and the ratios with the range of the
round-by-round ratios (peer_timing.py). Peak memory is the largest resident
size of the whole-process runs (measured by /usr/bin/time, Debian package
time). "segments" counts the line-to operations in the file (PDF streams
inflated, PostScript line procedures, SVG polyline points and path L
commands), so that what each side really writes can be compared.

The sides do the same work: picture formats are drawn with anti-aliased
lines on both sides; the Mollweide map is compared with matplotlib drawing
the same projected points on plain axes (its geographic axes would resample
every segment). contour_peers.py (filled contours and contour lines),
triangle_peers.py (triang, tripts, contri) and triangulation_peers.py run
after the jobs below, with the same number of rounds.

Run after a release build:
    PYTHONPATH=build/release/python /usr/bin/python3 bench/peers.py [--repeats N]
This is a benchmark, not a test: it prints figures and always exits 0
(unless the talvek module itself is missing). Sides whose package is not
installed are left out with a note (Debian packages: python3-matplotlib,
python3-plplot, gnuplot-nox; `make bench` installs them).
"""

import argparse
import importlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import zlib

import numpy as np

import contour_peers
import peer_timing
import triangle_peers
import triangulation_peers

PYTHON = sys.executable or "/usr/bin/python3"
N_POINTS = 1_000_000
N_GROUPS = 100
FORMATS = ("pdf", "svg", "ps")


class Program:
    """A side that is an outside program: prepare(ext, data, out) writes the
    program's input and returns its command line."""

    def __init__(self, prepare, executable):
        self.prepare = prepare
        self.executable = executable


class Job:
    def __init__(self, name, data, sides, formats=FORMATS, notes=None, remarks=None):
        self.name = name
        self.data = data
        self.sides = sides
        self.formats = formats
        self.notes = notes or {}
        self.remarks = remarks or {}


# ---- Side modules -----------------------------------------------------------

def setup_matplotlib():
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot  # noqa: F401  (imported here, outside the timing)

    # Every point written, and text as text, as the other sides do.
    matplotlib.rcParams["path.simplify"] = False
    matplotlib.rcParams["svg.fonttype"] = "none"


# The module each Python side imports, and what it needs before plotting.
MODULES = {
    "talvek": ("talvek", None),
    "matplotlib": ("matplotlib", setup_matplotlib),
    "PLplot": ("plplot", None),
}


def import_side(side):
    module, setup = MODULES[side]
    importlib.import_module(module)
    if setup:
        setup()


def side_available(job, side):
    fn = job.sides[side]
    if isinstance(fn, Program):
        return shutil.which(fn.executable) is not None
    try:
        import_side(side)
        return True
    except ImportError:
        return False


# ---- The curve: 10^6 points with an axis frame ---------------------------------

def curve_data():
    x = np.linspace(0.0, 10.0, N_POINTS)
    y = np.sin(x * 7.0) * np.exp(-0.1 * x) + 0.05 * np.sin(x * 997.0)
    return np.ascontiguousarray(x), np.ascontiguousarray(y)


# metafl keywords that are not the extension in capitals.
TALVEK_KEYWORDS = {"tif": "TIFF"}


def talvek_start(ext, out, smooth=False):
    """Starts a talvek plot into the file out, without the protocol. smooth:
    a picture format is drawn in true colour with anti-aliased lines, as
    matplotlib's Agg draws them."""
    import talvek

    talvek.metafl(TALVEK_KEYWORDS.get(ext, ext.upper()))
    talvek.setfil(out)
    talvek.filmod("DELE")
    smooth = smooth and ext in RASTER_EXTS
    if smooth:
        talvek.imgfmt("RGB")
    talvek.tlvini()
    talvek.errmod("PROT", "OFF")
    if smooth:
        talvek.linmod("ON", "SMOOTH")
    return talvek


def talvek_curve(ext, data, out):
    x, y = data
    talvek = talvek_start(ext, out, smooth=True)
    talvek.graf(0.0, 10.0, 0.0, 2.0, -1.5, 1.5, -1.5, 0.5)
    talvek.curve(x, y, len(x))
    talvek.endgrf()
    talvek.tlvfin()


# talvek's raster page is 853 x 603 pixels (A4 landscape); matplotlib makes
# the same size from its A4 figure at 73 dots per inch.
PNG_DPI = 853 / 11.69
# Picture formats: made at that size, and holding no line operations.
RASTER_EXTS = ("png", "gif", "tif")


def mpl_curve(ext, data, out):
    import matplotlib.pyplot as plt

    x, y = data
    fig, ax = plt.subplots(figsize=(11.69, 8.27))
    ax.plot(x, y, linewidth=0.5)
    ax.set_xlim(0.0, 10.0)
    ax.set_ylim(-1.5, 1.5)
    if ext == "gif":
        # Its savefig has no GIF: the Agg picture goes to Pillow, which
        # quantises it to a palette.
        from PIL import Image

        fig.set_dpi(PNG_DPI)
        fig.canvas.draw()
        picture = Image.frombuffer("RGBA", fig.canvas.get_width_height(), fig.canvas.buffer_rgba())
        picture.convert("RGB").save(out, format="GIF")
    else:
        fig.savefig(out, format=ext, **({"dpi": PNG_DPI} if ext in RASTER_EXTS else {}))
    plt.close(fig)


PLPLOT_DEVICES = {"pdf": "pdf", "svg": "svg", "ps": "ps"}


def plplot_curve(ext, data, out):
    import plplot as pl

    x, y = data
    pl.plsdev(PLPLOT_DEVICES[ext])
    pl.plsfnam(out)
    pl.plinit()
    pl.plenv(0.0, 10.0, -1.5, 1.5, 0, 0)
    pl.plline(x, y)
    pl.plend()


GNUPLOT_TERMINALS = {
    "pdf": "pdfcairo size 29.7cm,21cm",
    "svg": "svg size 1169,827",
    "ps": "postscript landscape",
}


def gnuplot_curve(ext, data, out):
    x, y = data
    np.column_stack([x, y]).astype("<f8").tofile("gnuplot_curve.bin")
    script = "gnuplot_curve_%s.gp" % ext
    with open(script, "w") as f:
        f.write("set terminal %s\n" % GNUPLOT_TERMINALS[ext])
        f.write("set output '%s'\n" % out)
        f.write("set xrange [0:10]\nset yrange [-1.5:1.5]\n")
        f.write("plot 'gnuplot_curve.bin' binary format='%float64%float64' using 1:2 "
                "with lines linewidth 0.5 notitle\n")
    return ["gnuplot", script]


# ---- Bars: 100 groups of three ----------------------------------------------------

def bar_data():
    pos = np.arange(1, N_GROUPS + 1, dtype=float)
    sets = [np.ascontiguousarray(5.0 + 4.0 * np.sin(pos * (k + 1) * 0.37)) for k in range(3)]
    return pos, sets


def talvek_bars(ext, data, out):
    pos, sets = data
    talvek = talvek_start(ext, out)
    talvek.graf(0.0, N_GROUPS + 1.0, 0.0, 10.0, 0.0, 10.0, 0.0, 2.0)
    talvek.bargrp(len(sets), 0.1)
    # Filled bars without outlines, as matplotlib draws them.
    talvek.noarln()
    zero = np.zeros(len(pos))
    for k, values in enumerate(sets):
        talvek.setclr(50 + 60 * k)
        talvek.shdpat(16)
        talvek.bars(pos, zero, values, len(pos))
    talvek.endgrf()
    talvek.tlvfin()


def mpl_bars(ext, data, out):
    import matplotlib.pyplot as plt

    pos, sets = data
    fig, ax = plt.subplots(figsize=(11.69, 8.27))
    width = 0.75 / len(sets)
    for k, values in enumerate(sets):
        ax.bar(pos - 0.375 + (k + 0.5) * width, values, width=width * 0.9)
    ax.set_xlim(0.0, N_GROUPS + 1.0)
    ax.set_ylim(0.0, 10.0)
    fig.savefig(out, format=ext)
    plt.close(fig)


# ---- A Mollweide map: grid and a track of 10^5 points ---------------------------

N_MAP_POINTS = 100_000


def mollweide(lon, lat):
    """Mollweide x, y (radius 1) of degrees: 2 theta + sin 2 theta = pi sin(lat)
    solved by Newton's method."""
    lam, phi = np.radians(lon), np.radians(lat)
    theta = phi.copy()
    target = np.pi * np.sin(phi)
    for _ in range(30):
        f = 2.0 * theta + np.sin(2.0 * theta) - target
        d = 2.0 + 2.0 * np.cos(2.0 * theta)
        step = np.divide(f, d, out=np.zeros_like(f), where=d > 1e-12)
        theta -= step
        if np.max(np.abs(step)) < 1e-12:
            break
    return 2.0 * np.sqrt(2.0) / np.pi * lam * np.cos(theta), np.sqrt(2.0) * np.sin(theta)


def map_data():
    """A track of 10^5 points round the globe in longitude and latitude, and
    for matplotlib the same track and the grid projected (the projection
    is made here, outside the timing: matplotlib only draws)."""
    t = np.linspace(0.0, 1.0, N_MAP_POINTS)
    lon = -179.0 + 358.0 * t
    lat = 60.0 * np.sin(t * 40.0) * np.cos(t * 3.0)
    grid = []
    along = np.linspace(-90.0, 90.0, 181)
    for meridian in range(-180, 181, 30):
        grid.append(mollweide(np.full_like(along, meridian), along))
    across = np.linspace(-180.0, 180.0, 361)
    for parallel in range(-75, 76, 15):
        grid.append(mollweide(across, np.full_like(across, parallel)))
    return np.ascontiguousarray(lon), np.ascontiguousarray(lat), mollweide(lon, lat), grid


def talvek_map(ext, data, out):
    lon, lat = data[:2]
    talvek = talvek_start(ext, out)
    talvek.axslen(2400, 1200)
    talvek.projct("MOLL")
    talvek.grafmp(-180.0, 180.0, -180.0, 30.0, -90.0, 90.0, -90.0, 15.0)
    talvek.gridmp(1, 1)
    talvek.curve(lon, lat, len(lon))
    talvek.endgrf()
    talvek.tlvfin()


def mpl_map(ext, data, out):
    """The same map from the projected points: the grid lines, the outline
    and the track on plain axes of equal aspect (matplotlib's own geographic
    axes would resample every segment)."""
    import matplotlib.pyplot as plt

    (tx, ty), grid = data[2], data[3]
    fig = plt.figure(figsize=(11.69, 8.27))
    ax = fig.add_subplot()
    ax.set_aspect("equal")
    ax.set_axis_off()
    for gx, gy in grid:
        ax.plot(gx, gy, color="grey", linewidth=0.5)
    ax.plot(tx, ty, linewidth=0.5)
    fig.savefig(out, format=ext)
    plt.close(fig)


# ---- A surface of 100 x 100 values as a net of lines ---------------------------------

N_SURFACE = 100


def surface_grid(n):
    """x values (also the y values) and the n x n matrix of the test surface."""
    x = np.linspace(-3.0, 3.0, n)
    xx, yy = np.meshgrid(x, x, indexing="ij")
    z = np.sin(1.5 * xx) * np.cos(yy) * np.exp(-(xx ** 2 + yy ** 2) / 6.0)
    return np.ascontiguousarray(x), np.ascontiguousarray(z)


def surface_data():
    return surface_grid(N_SURFACE)


def talvek_surface(ext, data, out):
    x, z = data
    talvek = talvek_start(ext, out)
    talvek.graf3d(-3.0, 3.0, -3.0, 1.0, -3.0, 3.0, -3.0, 1.0, -1.0, 1.0, -1.0, 0.5)
    talvek.surfce(x, len(x), x, len(x), z)
    talvek.endgrf()
    talvek.tlvfin()


def mpl_surface_axes(data):
    import matplotlib.pyplot as plt

    x, z = data
    fig = plt.figure(figsize=(11.69, 8.27))
    ax = fig.add_subplot(projection="3d")
    xx, yy = np.meshgrid(x, x, indexing="ij")
    return plt, fig, ax, xx, yy, z


def mpl_wireframe(ext, data, out):
    plt, fig, ax, xx, yy, z = mpl_surface_axes(data)
    ax.plot_wireframe(xx, yy, z, rstride=1, cstride=1, linewidth=0.3)
    fig.savefig(out, format=ext)
    plt.close(fig)


def mpl_surface(ext, data, out):
    plt, fig, ax, xx, yy, z = mpl_surface_axes(data)
    ax.plot_surface(xx, yy, z, rstride=1, cstride=1, color="white", edgecolor="black", linewidth=0.3)
    fig.savefig(out, format=ext)
    plt.close(fig)


# ---- A shaded surface of 500 x 500 values into PNG ----------------------------------------

N_SHADED = 500


def shaded_data():
    return surface_grid(N_SHADED)


def talvek_shaded(ext, data, out):
    x, z = data
    talvek = talvek_start(ext, out)
    talvek.graf3d(-3.0, 3.0, -3.0, 1.0, -3.0, 3.0, -3.0, 1.0, -1.0, 1.0, -1.0, 0.5)
    talvek.surshd(x, len(x), x, len(x), z)
    talvek.endgrf()
    talvek.tlvfin()


def mpl_shaded(ext, data, out):
    plt, fig, ax, xx, yy, z = mpl_surface_axes(data)
    ax.plot_surface(xx, yy, z, rstride=1, cstride=1, cmap="jet", linewidth=0, antialiased=False)
    fig.savefig(out, format=ext, dpi=PNG_DPI)
    plt.close(fig)


# ---- Colour cells: a 2000 x 2000 matrix -------------------------------------------

N_CELLS = 2000


def cells_data():
    x = np.linspace(-3.0, 3.0, N_CELLS)
    z = np.sin(2.0 * x[:, None]) * np.cos(1.5 * x[None, :]) + 0.2 * x[:, None]
    return np.ascontiguousarray(z)


def talvek_cells(ext, data, out):
    z = data
    n, m = z.shape
    talvek = talvek_start(ext, out)
    talvek.autres(n, m)
    talvek.graf3(0.0, n - 1.0, 0.0, 500.0, 0.0, m - 1.0, 0.0, 500.0, -1.5, 1.5, -1.5, 0.5)
    talvek.crvmat(z, n, m, 1, 1)
    talvek.endgrf()
    talvek.tlvfin()


def mpl_cells(ext, data, out):
    import matplotlib.pyplot as plt

    z = data
    fig, ax = plt.subplots(figsize=(11.69, 8.27))
    # matplotlib takes Z[iy][ix]: the transpose of the library's layout.
    image = ax.imshow(z.T, origin="lower", interpolation="none", aspect="auto", cmap="jet",
                      vmin=-1.5, vmax=1.5)
    fig.colorbar(image, ax=ax)
    fig.savefig(out, format=ext, **({"dpi": PNG_DPI} if ext in RASTER_EXTS else {}))
    plt.close(fig)


# ---- Symbols: 10^6 filled circles ---------------------------------------------------

N_SYMBOLS = 1_000_000


def symbol_data():
    rng = np.random.default_rng(2)
    x = rng.random(N_SYMBOLS) * 10.0
    y = np.sin(x) + 0.3 * rng.standard_normal(N_SYMBOLS)
    return np.ascontiguousarray(x), np.ascontiguousarray(y)


def talvek_symbols(ext, data, out):
    x, y = data
    talvek = talvek_start(ext, out)
    talvek.graf(0.0, 10.0, 0.0, 2.0, -2.5, 2.5, -2.5, 0.5)
    talvek.incmrk(-1)
    talvek.marker(21)
    talvek.hsymbl(10)
    talvek.curve(x, y, len(x))
    talvek.endgrf()
    talvek.tlvfin()


def mpl_symbols(ext, data, out):
    import matplotlib.pyplot as plt

    x, y = data
    fig, ax = plt.subplots(figsize=(11.69, 8.27))
    ax.scatter(x, y, s=1.0, marker="o", linewidths=0)
    ax.set_xlim(0.0, 10.0)
    ax.set_ylim(-2.5, 2.5)
    fig.savefig(out, format=ext)
    plt.close(fig)


# ---- Shaded maps from the high-resolution shorelines -----------------------------------

# The world on a CYLI map, and a region of 4 x 1.5 degrees on a Mercator map
# (the Lofoten islands): land filled from the shoreline file gshhs_h.b of
# the data folder (about 153,000 polygons, 22 MB).
SHORE_REGION = (12.0, 16.0, 67.5, 69.0)


def shoreline_file():
    """gshhs_h.b of the data folder the talvek module uses: $TALVEK, else the
    build tree's data folder beside the module."""
    import talvek

    folder = os.environ.get("TALVEK") or os.path.join(os.path.dirname(os.path.dirname(talvek.__file__)), "data")
    return os.path.join(folder, "map", "gshhs_h.b")


def read_shorelines(path, window=None):
    """Land and lake polygons (levels 1 and 2) of a shoreline file as arrays
    of longitudes and latitudes, read with numpy; with a window (west, east,
    south, north) only those whose bounds meet it."""
    data = open(path, "rb").read()
    out = []
    pos = 0
    while pos + 32 <= len(data):
        _, n, flag, w, e, s, nn, _ = np.frombuffer(data, ">i4", 8, pos)
        version = (int(flag) >> 8) & 255
        pos += 32 + (4 if version == 0 else (12 if version >= 7 else 0))
        level = int(flag) & 255
        keep = level in (1, 2)
        if keep and window is not None:
            west, east, south, north = window
            keep = w * 1e-6 <= east and e * 1e-6 >= west and s * 1e-6 <= north and nn * 1e-6 >= south
        if keep:
            pts = np.frombuffer(data, ">i4", 2 * int(n), pos).reshape(-1, 2) * 1e-6
            lon = pts[:, 0].copy()
            lon[lon > 180.0] -= 360.0
            out.append(np.column_stack([lon, pts[:, 1]]))
        pos += 8 * int(n)
    return out


def shore_world_data():
    """For matplotlib: every land polygon, read beforehand (outside the
    timing). talvek reads its file itself."""
    return read_shorelines(shoreline_file()),


def shore_region_data():
    """For matplotlib: the polygons whose bounds meet the region, already
    picked and projected to Mercator beforehand (outside the timing)."""
    west, east, south, north = SHORE_REGION
    polys = read_shorelines(shoreline_file(), (west - 1, east + 1, south - 1, north + 1))
    merc = [np.column_stack([p[:, 0], np.degrees(np.log(np.tan(np.radians(45.0 + p[:, 1] / 2.0))))])
            for p in polys]
    return merc,


def talvek_shore(ext, out, height, projection, limits):
    """Land of the GSHH shorelines filled green on a map of the limits."""
    talvek = talvek_start(ext, out, smooth=True)
    talvek.axspos(300, 1850)
    talvek.axslen(2400, height)
    talvek.projct(projection)
    talvek.grafmp(*limits)
    talvek.shdpat(16)
    talvek.color("green")
    talvek.shdmap("GSHH")
    talvek.color("fore")
    talvek.endgrf()
    talvek.tlvfin()


def talvek_shore_world(ext, data, out):
    talvek_shore(ext, out, 1200, "CYLI", (-180.0, 180.0, -180.0, 90.0, -90.0, 90.0, -90.0, 30.0))


def talvek_shore_region(ext, data, out):
    west, east, south, north = SHORE_REGION
    talvek_shore(ext, out, 1600, "MERC", (west, east, west, 1.0, south, north, south, 0.5))


def mpl_shore(ext, polys, out, xlim, ylim):
    import matplotlib.pyplot as plt
    from matplotlib.collections import PolyCollection

    fig = plt.figure(figsize=(11.69, 8.27))
    ax = fig.add_subplot()
    ax.add_collection(PolyCollection(polys, facecolors="green", edgecolors="none", antialiaseds=True))
    ax.set_xlim(*xlim)
    ax.set_ylim(*ylim)
    ax.set_aspect("equal")
    fig.savefig(out, format=ext, dpi=PNG_DPI if ext in RASTER_EXTS else None)
    plt.close(fig)


def mpl_shore_world(ext, data, out):
    mpl_shore(ext, data[0], out, (-180.0, 180.0), (-90.0, 90.0))


def mpl_shore_region(ext, data, out):
    west, east, south, north = SHORE_REGION
    merc = lambda lat: np.degrees(np.log(np.tan(np.radians(45.0 + lat / 2.0))))
    mpl_shore(ext, data[0], out, (west, east), (merc(south), merc(north)))


# ---- The jobs -------------------------------------------------------------------------

JOBS = [
    Job("curve 1e6 points", curve_data, {
        "talvek": talvek_curve,
        "matplotlib": mpl_curve,
        "PLplot": plplot_curve,
        "gnuplot": Program(gnuplot_curve, "gnuplot"),
    }, notes={
        "talvek": "graf axis frame with labels; every point inside the clip window of the axis "
                  "area (whole plot units: about 1000 at the ends fall outside); PDF: \"x y l\" "
                  "with 2 decimals, deflated; SVG: polylines of 100 points, 2 decimals; PS: integer "
                  "units of 1/20 mm, and a point on the same unit as the point before is DROPPED",
        "matplotlib": "A4 landscape axes with labels, path.simplify off: every point in every "
                      "format (PDF and PS up to 4 decimals)",
        "PLplot": "plenv frame with labels; every point, in integer device units "
                  "(PDF through libharu, deflated)",
        "gnuplot": "frame with labels; reads the points as binary doubles; drops points that fall "
                   "on the same output unit (cairo PDF, SVG with 2 decimals, PS in integer units)",
    }, remarks={
        ("talvek", "ps"): "drops points on the unit before",
        ("gnuplot", "pdf"): "drops points",
        ("gnuplot", "svg"): "drops points",
        ("gnuplot", "ps"): "drops points",
    }),
    Job("curve 1e6 points", curve_data, {
        "talvek": talvek_curve,
        "matplotlib": mpl_curve,
    }, formats=("png",), notes={
        "talvek": "PNG: the same plot drawn with anti-aliased lines into a true-colour raster picture "
                  "(853 x 603 pixels) and written as an RGB PNG",
        "matplotlib": "PNG: the same plot through Agg at 853 x 603 pixels (73 dpi), path.simplify off, "
                      "written as an RGBA PNG",
    }),
    Job("curve 1e6 points", curve_data, {
        "talvek": talvek_curve,
        "matplotlib": mpl_curve,
    }, formats=("gif", "tif"), notes={
        "talvek": "GIF and TIFF: the same plot drawn with anti-aliased lines into a true-colour raster "
                  "picture (853 x 603 pixels), written as an LZW-coded GIF (quantised to a palette) and an "
                  "uncompressed RGB TIFF",
        "matplotlib": "GIF and TIFF: the same plot through Agg at 853 x 603 pixels (73 dpi), path.simplify "
                      "off, written by Pillow (GIF quantised to a palette, TIFF as uncompressed RGBA)",
    }),
    Job("bars 100 groups", bar_data, {
        "talvek": talvek_bars,
        "matplotlib": mpl_bars,
    }, notes={
        "talvek": "300 filled bars without outlines, axis frame with labels",
        "matplotlib": "300 filled bars without outlines, axes with labels",
    }),
    Job("Mollweide map 1e5 points", map_data, {
        "talvek": talvek_map,
        "matplotlib": mpl_map,
    }, notes={
        "talvek": "Mollweide map axis system with its grid and a track of 10^5 points",
        "matplotlib": "the same grid, outline and track projected beforehand (outside the timing) and "
                      "drawn on plain axes of equal aspect, without labels: only the drawing",
    }),
    Job("surface 100x100 lines", surface_data, {
        "talvek": talvek_surface,
        "matplotlib": mpl_wireframe,
    }, formats=("pdf",), notes={
        "talvek": "surfce: 3-D axis system with its axes, the net of 2 x 100 x 99 lines with hidden "
                  "lines removed (only the visible pieces are written)",
        "matplotlib": "plot_wireframe of the same 100 x 100 values on 3-D axes (every line written "
                      "whole: no hidden lines)",
    }, remarks={("matplotlib", "pdf"): "no hidden lines"}),
    Job("surface 100x100 hidden", surface_data, {
        "talvek": talvek_surface,
        "matplotlib": mpl_surface,
    }, formats=("pdf",), notes={
        "talvek": "the same surfce plot",
        "matplotlib": "plot_surface of the same values, white faces with black edges: the painter's "
                      "order of 99 x 99 filled quadrilaterals hides what lies behind",
    }),
    Job("shaded surface 500x500", shaded_data, {
        "talvek": talvek_shaded,
        "matplotlib": mpl_shaded,
    }, formats=("png",), notes={
        "talvek": "surshd: 3-D axis system with its axes, 499 x 499 cells coloured by z, sorted back to "
                  "front and filled into the raster picture (853 x 603 pixels), written as a PNG",
        "matplotlib": "plot_surface of the same values with a colour map, no edges, without "
                      "antialiasing, painter's order, saved through Agg at 853 x 603 pixels",
    }),
    Job("colour cells 2000x2000", cells_data, {
        "talvek": talvek_cells,
        "matplotlib": mpl_cells,
    }, formats=("pdf", "png"), notes={
        "talvek": "crvmat: colour axis system (graf3) with its colour bar, one cell per value of the "
                  "2000 x 2000 matrix (autres), PNG at 853 x 603 pixels",
        "matplotlib": "imshow of the same matrix without interpolation (an image of 2000 x 2000 pixels "
                      "in the PDF) with a colour bar, PNG at 853 x 603 pixels",
    }),
    Job("symbols 1e6 points", symbol_data, {
        "talvek": talvek_symbols,
        "matplotlib": mpl_symbols,
    }, formats=("pdf",), notes={
        "talvek": "10^6 filled circles (marker 21, incmrk -1) in a graf axis system",
        "matplotlib": "scatter of the same 10^6 points as filled circles without edges",
    }),
    Job("world map, GSHH shorelines filled", shore_world_data, {
        "talvek": talvek_shore_world,
        "matplotlib": mpl_shore_world,
    }, formats=("pdf", "png"), notes={
        "talvek": "CYLI map of the world with its axes, shdmap GSHH: reads the 22 MB shoreline file and fills "
                  "every land and lake polygon in solid green (PNG: 853 x 603 pixels, anti-aliased)",
        "matplotlib": "the same polygons (levels 1 and 2) read beforehand, outside the timing, filled by one "
                      "PolyCollection without edges on plain axes of equal aspect (PNG at 853 x 603 pixels)",
    }),
    Job("4 x 1.5 degree region, GSHH filled", shore_region_data, {
        "talvek": talvek_shore_region,
        "matplotlib": mpl_shore_region,
    }, formats=("pdf", "png"), notes={
        "talvek": "Mercator map of 12..16 E, 67.5..69 N with its axes, shdmap GSHH: reads the shoreline file, "
                  "passes over the polygons beyond the map by their bounds and fills the rest cut to the map",
        "matplotlib": "handed the polygons already picked (bounds within a degree of the region) and "
                      "projected, outside the timing; one PolyCollection, axes limited to the region",
    }),
]


# ---- Segments written ---------------------------------------------------------------

def pdf_segments(data):
    """Line-to operators ("l") in every stream, inflated where deflated."""
    total = 0
    for m in re.finditer(rb"stream\r?\n", data):
        start = m.end()
        try:
            body = zlib.decompressobj().decompress(data[start:])
        except zlib.error:
            end = data.find(b"endstream", start)
            body = data[start:end if end >= 0 else len(data)]
        total += body.split().count(b"l")
    return total


PS_PROC = re.compile(rb"/(\w+)\s*\{([^{}]*)\}\s*(?:bind\s+)?(?:def|_d)\b")


def ps_segments(data):
    """Uses of procedures that only draw a line (their body has lineto or
    rlineto and no moveto, fill, stroke or arc) and of lineto itself."""
    names = {b"lineto", b"rlineto"}
    for m in PS_PROC.finditer(data):
        body = m.group(2)
        if re.search(rb"\br?lineto\b", body) and not re.search(rb"moveto|fill|stroke|arc|closepath", body):
            names.add(m.group(1))
    return sum(1 for t in data.split() if t in names)


def svg_segments(data):
    """Points of polylines and polygons less one, line elements, and the L
    commands of paths."""
    total = data.count(b"<line ")
    for m in re.finditer(rb"<(?:polyline|polygon)\b[^>]*?points=(?:\"([^\"]*)\"|'([^']*)')", data, re.S):
        points = m.group(1) or m.group(2)
        pairs = len(re.findall(rb"-?[\d.]+(?:e[-+]?\d+)?\s*,?\s*-?[\d.]+(?:e[-+]?\d+)?", points))
        total += max(pairs - 1, 0)
    for m in re.finditer(rb"\sd=(?:\"([^\"]*)\"|'([^']*)')", data):
        total += len(re.findall(rb"[Ll]", m.group(1) or m.group(2)))
    return total


def segments(path, ext):
    with open(path, "rb") as f:
        data = f.read()
    if ext in RASTER_EXTS:
        return None  # a picture holds no line operations
    return {"pdf": pdf_segments, "ps": ps_segments, "svg": svg_segments}[ext](data)


# ---- Timing ---------------------------------------------------------------------------

def in_process_once(job, side, ext, data):
    """One run of the plotting calls in this process: time and file."""
    out = "%s_%s.%s" % (side, job_key(job), ext)
    start = time.perf_counter()
    job.sides[side](ext, data, out)
    return time.perf_counter() - start, out


def whole_command(job, side, ext, data):
    """The command line of a whole-process run, and the file it writes."""
    fn = job.sides[side]
    out = "%s_%s_whole.%s" % (side, job_key(job), ext)
    if isinstance(fn, Program):
        return fn.prepare(ext, data, out), out
    return [PYTHON, os.path.abspath(__file__), "--child", str(JOBS.index(job)), side, ext, out], out


def measure(job, ext, sides, data, repeats):
    """Times every side on one job and format. The runs of the sides take
    turns (one run of each side, then the next round), so that a change of
    load on the machine falls on all sides alike."""
    commands = {side: whole_command(job, side, ext, data) for side in sides}
    t_in = {side: [] for side in sides}
    t_whole = {side: [] for side in sides}
    peak = {side: None for side in sides}
    for _ in range(repeats):
        for side in sides:
            if not isinstance(job.sides[side], Program):
                t_in[side].append(in_process_once(job, side, ext, data)[0])
            argv, _ = commands[side]
            elapsed, rss, rc, err, _ = peer_timing.run_measured(argv)
            if rc != 0:
                raise RuntimeError("%s %s %s failed (%d): %s" % (side, job.name, ext, rc, err.strip()[-400:]))
            t_whole[side].append(elapsed)
            if rss is not None:
                peak[side] = max(peak[side] or 0.0, rss)
    rows = {}
    for side in sides:
        out = commands[side][1]
        rows[side] = {"in": t_in[side], "whole": t_whole[side], "peak": peak[side],
                      "bytes": os.path.getsize(out), "segments": segments(out, ext)}
    return rows


def job_key(job):
    return re.sub(r"\W+", "_", job.name)


def child(job_index, side, ext, out):
    """The whole-process run of one side: imports, data, plot."""
    job = JOBS[int(job_index)]
    import_side(side)
    job.sides[side](ext, job.data(), out)
    return 0


# ---- Report -----------------------------------------------------------------------------

def report(results, sides_missing, load, repeats):
    print("%d interleaved rounds: median (min..max)" % repeats)
    print(peer_timing.load_text(*load))
    head = "%-28s %-11s %-24s %-24s %7s %10s %9s %-17s %-17s %7s  %s" % (
        "job", "side", "in s", "whole s", "peak MB", "bytes", "segments", "in x", "whole x", "size x", "remark")
    print(head)
    print("-" * len(head))
    for (job, ext), rows in results.items():
        base = rows.get("talvek")
        for side, r in rows.items():
            label = "%s %s" % (job.name, ext) if side == "talvek" else ""
            other = side != "talvek"
            print("%-28s %-11s %-24s %-24s %7s %10d %9s %-17s %-17s %7s  %s" % (
                label, side, peer_timing.spread(r["in"]), peer_timing.spread(r["whole"]),
                "-" if r["peak"] is None else "%.0f" % r["peak"], r["bytes"],
                "-" if r["segments"] is None else r["segments"],
                peer_timing.ratio(r["in"], base["in"]) if other else "",
                peer_timing.ratio(r["whole"], base["whole"]) if other else "",
                "%.2fx" % (r["bytes"] / base["bytes"]) if other and base["bytes"] else "",
                job.remarks.get((side, ext), "")))
    print()
    print("in s: time of the plotting calls in this process; whole s: time of a fresh process")
    print("(interpreter start, imports, data, plot; gnuplot: the program alone, reading its data")
    print("file); both as the median of the rounds with the fastest and the slowest run; peak MB:")
    print("largest resident size of the whole-process runs (/usr/bin/time); segments: line-to")
    print("operations in the file; in x, whole x: the side's median time / talvek's (above 1: talvek")
    print("is faster) with the range of the round-by-round ratios; size x: the side's bytes /")
    print("talvek's bytes. Targets: matplotlib at least 10x in process on PDF, SVG and PNG; PLplot")
    print("slower than talvek on PDF as whole processes; colour cells at least 5x (PDF at most 1 MB);")
    print("symbols at least 1.5x with a file no larger than matplotlib's; GSHH world map at least 10x")
    print("(PDF and PNG); GSHH 4 x 1.5 degree region at least 5x on PDF and 3x on PNG.")
    print()
    print("What each side does:")
    for job in JOBS:
        for side, note in job.notes.items():
            if side in job.sides:
                print("  %s, %s: %s" % (job.name, side, note))
    for line in sides_missing:
        print("  " + line)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--repeats", type=int, default=5, help="runs per measurement (median)")
    parser.add_argument("--only", metavar="TEXT", help="run only the jobs whose name contains TEXT")
    parser.add_argument("--child", nargs=4, metavar=("JOB", "SIDE", "EXT", "OUT"), help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.child:
        return child(*args.child)
    import_side("talvek")
    # The child processes run in a temporary folder: the module path must
    # not depend on the folder.
    paths = os.environ.get("PYTHONPATH", "")
    if paths:
        os.environ["PYTHONPATH"] = os.pathsep.join(os.path.abspath(p) for p in paths.split(os.pathsep) if p)

    results, missing = {}, []
    load_before = os.getloadavg()[0]
    with tempfile.TemporaryDirectory() as tmp:
        os.chdir(tmp)
        for job in JOBS:
            if args.only and args.only not in job.name:
                continue
            sides = []
            for side in job.sides:
                if side_available(job, side):
                    sides.append(side)
                else:
                    missing.append("%s, %s: not installed, left out" % (job.name, side))
            data = job.data()
            for ext in job.formats:
                results[(job, ext)] = measure(job, ext, sides, data, args.repeats)
    report(results, missing, (load_before, os.getloadavg()[0]), args.repeats)
    if args.only:
        return 0
    contour_peers.main(args.repeats)
    triangle_peers.main(args.repeats)
    triangulation_peers.main()
    return 0


if __name__ == "__main__":
    sys.exit(main())
