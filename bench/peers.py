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
Every side is timed by the median of the same number of runs (--repeats,
default 5):
- in process: only the plotting calls, in this interpreter, with the data
  made and the modules imported beforehand (not for outside programs);
- whole process: a fresh /usr/bin/python3 that imports numpy and the
  side's module, makes the data and the plot, and exits (for outside
  programs: the program's process alone, its input written beforehand).
The sides take turns, one run each per round, so that a change of load on
the machine falls on all of them alike. Peak memory is the largest resident
size of the whole-process runs (measured by /usr/bin/time, Debian package
time). "segments" counts the line-to operations in the file (PDF streams
inflated, PostScript line procedures, SVG polyline points and path L
commands), so that what each side really writes can be compared.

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
import statistics
import subprocess
import sys
import tempfile
import time
import zlib

import numpy as np

import contour_peers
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


def talvek_start(ext, out):
    """Starts a talvek plot into the file out, without the protocol."""
    import talvek

    talvek.metafl(TALVEK_KEYWORDS.get(ext, ext.upper()))
    talvek.setfil(out)
    talvek.filmod("DELE")
    talvek.tlvini()
    talvek.errmod("PROT", "OFF")
    return talvek


def talvek_curve(ext, data, out):
    x, y = data
    talvek = talvek_start(ext, out)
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


def map_data():
    """A track of 10^5 points round the globe in longitude and latitude."""
    t = np.linspace(0.0, 1.0, N_MAP_POINTS)
    lon = -179.0 + 358.0 * t
    lat = 60.0 * np.sin(t * 40.0) * np.cos(t * 3.0)
    return np.ascontiguousarray(lon), np.ascontiguousarray(lat)


def talvek_map(ext, data, out):
    lon, lat = data
    talvek = talvek_start(ext, out)
    talvek.axslen(2400, 1200)
    talvek.projct("MOLL")
    talvek.grafmp(-180.0, 180.0, -180.0, 30.0, -90.0, 90.0, -90.0, 15.0)
    talvek.gridmp(1, 1)
    talvek.curve(lon, lat, len(lon))
    talvek.endgrf()
    talvek.tlvfin()


def mpl_map(ext, data, out):
    import matplotlib.pyplot as plt

    lon, lat = data
    fig = plt.figure(figsize=(11.69, 8.27))
    ax = fig.add_subplot(projection="mollweide")
    ax.set_xticks(np.radians(np.arange(-150, 181, 30)))
    ax.set_yticks(np.radians(np.arange(-75, 76, 15)))
    ax.grid(True)
    ax.plot(np.radians(lon), np.radians(lat), linewidth=0.5)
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
        "talvek": "PNG: the same plot drawn into the raster picture (853 x 603 pixels, 256 colours) and "
                  "written as a palette PNG",
        "matplotlib": "PNG: the same plot through Agg at 853 x 603 pixels (73 dpi), path.simplify off, "
                      "written as an RGBA PNG",
    }),
    Job("curve 1e6 points", curve_data, {
        "talvek": talvek_curve,
        "matplotlib": mpl_curve,
    }, formats=("gif", "tif"), notes={
        "talvek": "GIF and TIFF: the same plot drawn into the raster picture (853 x 603 pixels, 256 "
                  "colours) and written as an LZW-coded GIF and an uncompressed palette TIFF",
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
        "matplotlib": "mollweide axes with grid and the same track (its geographic axes split "
                      "every segment into many points: most of its time and size)",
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


def run_measured(argv):
    """Runs a process; returns its wall time, its peak resident size in MB
    (None without /usr/bin/time), its exit status and its standard error.

    The peak comes from GNU time, which starts the process itself: a
    process started straight from this interpreter would inherit its
    high-water mark of resident memory across exec, and wait4 would report
    that."""
    timer = shutil.which("time", path="/usr/bin")
    report_file = "peak_rss.txt"
    if timer:
        argv = [timer, "-f", "%M", "-o", report_file] + argv
    start = time.perf_counter()
    proc = subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    elapsed = time.perf_counter() - start
    peak = None
    if timer:
        with open(report_file) as f:
            lines = f.read().split()
        peak = int(lines[-1]) / 1024.0 if lines and lines[-1].isdigit() else None
    return elapsed, peak, proc.returncode, proc.stderr.decode(errors="replace")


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
            elapsed, rss, rc, err = run_measured(argv)
            if rc != 0:
                raise RuntimeError("%s %s %s failed (%d): %s" % (side, job.name, ext, rc, err.strip()[-400:]))
            t_whole[side].append(elapsed)
            if rss is not None:
                peak[side] = max(peak[side] or 0.0, rss)
    rows = {}
    for side in sides:
        out = commands[side][1]
        rows[side] = {"in": statistics.median(t_in[side]) if t_in[side] else None,
                      "whole": statistics.median(t_whole[side]), "peak": peak[side],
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

def fmt_time(t):
    return "-" if t is None else "%.3f" % t


def fmt_ratio(a, b):
    return "-" if a is None or b is None or b <= 0 else "%.1fx" % (a / b)


def report(results, sides_missing, load):
    print("machine: %d cores, load average %.1f before and %.1f after the runs" % (
        os.cpu_count() or 0, load[0], load[1]))
    head = "%-24s %-11s %9s %9s %8s %11s %10s %8s %8s %7s  %s" % (
        "job", "side", "in s", "whole s", "peak MB", "bytes", "segments", "in x", "whole x", "size x", "remark")
    print(head)
    print("-" * len(head))
    for (job, ext), rows in results.items():
        base = rows.get("talvek")
        for side, r in rows.items():
            label = "%s %s" % (job.name, ext) if side == "talvek" else ""
            print("%-24s %-11s %9s %9s %8s %11d %10s %8s %8s %7s  %s" % (
                label, side, fmt_time(r["in"]), fmt_time(r["whole"]),
                "-" if r["peak"] is None else "%.0f" % r["peak"], r["bytes"],
                "-" if r["segments"] is None else r["segments"],
                fmt_ratio(r["in"], base["in"]) if side != "talvek" else "",
                fmt_ratio(r["whole"], base["whole"]) if side != "talvek" else "",
                fmt_ratio(r["bytes"], base["bytes"]) if side != "talvek" else "",
                job.remarks.get((side, ext), "")))
    print()
    print("in s: median time of the plotting calls in this process; whole s: median time of a fresh")
    print("process (interpreter start, imports, data, plot; gnuplot: the program alone, reading its")
    print("data file); peak MB: largest resident size of the whole-process runs; segments: line-to")
    print("operations in the file; in x, whole x: the side's time / talvek's time (above 1: talvek")
    print("is faster); size x: the side's bytes / talvek's bytes. Targets: matplotlib at least 10x")
    print("in process on PDF, SVG and PNG; PLplot slower than talvek on PDF as whole processes.")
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
    report(results, missing, (load_before, os.getloadavg()[0]))
    if args.only:
        return 0
    contour_peers.main()
    triangle_peers.main()
    triangulation_peers.main()
    return 0


if __name__ == "__main__":
    sys.exit(main())
