"""Side-by-side benchmark: the same plots made with talvek and with
matplotlib, timed in one run, with the ratio of the times and the sizes of
the files written.

Jobs: a curve of 10^6 points into PDF, SVG and PostScript; a bar chart of
100 groups (three bars each) into the same formats; a Mollweide map with
its grid and a track of 10^5 points into the same formats. matplotlib draws with
path simplification off, so that both write every point.

Run after a release build:
    PYTHONPATH=build/release/python /usr/bin/python3 bench/peers.py
This is a benchmark, not a test: it prints figures and always exits 0
(unless the module itself is missing).
"""

import math
import os
import sys
import tempfile
import time

import numpy as np

import talvek

try:
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    matplotlib.rcParams["path.simplify"] = False
    matplotlib.rcParams["svg.fonttype"] = "none"
    HAVE_MPL = True
except ImportError:
    HAVE_MPL = False

FORMATS = (("PDF", "pdf"), ("SVG", "svg"), ("PS", "ps"))
N_POINTS = 1_000_000
N_GROUPS = 100
N_MAP_POINTS = 100_000
REPEATS = 3


def best_of(job, repeats=REPEATS):
    """Smallest wall time of repeats runs of job() and the size of the file
    it returns."""
    best = float("inf")
    size = 0
    for _ in range(repeats):
        start = time.perf_counter()
        path = job()
        best = min(best, time.perf_counter() - start)
        size = os.path.getsize(path)
    return best, size


def curve_data():
    x = np.linspace(0.0, 10.0, N_POINTS)
    y = np.sin(x * 7.0) * np.exp(-0.1 * x) + 0.05 * np.sin(x * 997.0)
    return np.ascontiguousarray(x), np.ascontiguousarray(y)


def talvek_start(fmt, name):
    """Starts a talvek plot into the file name, without the protocol."""
    talvek.metafl(fmt)
    talvek.setfil(name)
    talvek.filmod("DELE")
    talvek.tlvini()
    talvek.errmod("PROT", "OFF")


def talvek_curve(fmt, ext, x, y):
    name = "tv_curve." + ext
    talvek_start(fmt, name)
    talvek.graf(0.0, 10.0, 0.0, 2.0, -1.5, 1.5, -1.5, 0.5)
    talvek.curve(x, y, len(x))
    talvek.endgrf()
    talvek.tlvfin()
    return name


def mpl_curve(fmt, ext, x, y):
    name = "mpl_curve." + ext
    fig, ax = plt.subplots(figsize=(11.69, 8.27))
    ax.plot(x, y, linewidth=0.5)
    ax.set_xlim(0.0, 10.0)
    ax.set_ylim(-1.5, 1.5)
    fig.savefig(name, format=ext)
    plt.close(fig)
    return name


def bar_data():
    pos = np.arange(1, N_GROUPS + 1, dtype=float)
    sets = [np.ascontiguousarray(5.0 + 4.0 * np.sin(pos * (k + 1) * 0.37)) for k in range(3)]
    return pos, sets


def talvek_bars(fmt, ext, pos, sets):
    name = "tv_bars." + ext
    talvek_start(fmt, name)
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
    return name


def mpl_bars(fmt, ext, pos, sets):
    name = "mpl_bars." + ext
    fig, ax = plt.subplots(figsize=(11.69, 8.27))
    width = 0.75 / len(sets)
    for k, values in enumerate(sets):
        ax.bar(pos - 0.375 + (k + 0.5) * width, values, width=width * 0.9)
    ax.set_xlim(0.0, N_GROUPS + 1.0)
    ax.set_ylim(0.0, 10.0)
    fig.savefig(name, format=ext)
    plt.close(fig)
    return name


def map_data():
    """A track of 10^5 points round the globe in longitude and latitude."""
    t = np.linspace(0.0, 1.0, N_MAP_POINTS)
    lon = -179.0 + 358.0 * t
    lat = 60.0 * np.sin(t * 40.0) * np.cos(t * 3.0)
    return np.ascontiguousarray(lon), np.ascontiguousarray(lat)


def talvek_map(fmt, ext, lon, lat):
    name = "tv_map." + ext
    talvek_start(fmt, name)
    talvek.axslen(2400, 1200)
    talvek.projct("MOLL")
    talvek.grafmp(-180.0, 180.0, -180.0, 30.0, -90.0, 90.0, -90.0, 15.0)
    talvek.gridmp(1, 1)
    talvek.curve(lon, lat, len(lon))
    talvek.endgrf()
    talvek.tlvfin()
    return name


def mpl_map(fmt, ext, lon, lat):
    name = "mpl_map." + ext
    fig = plt.figure(figsize=(11.69, 8.27))
    ax = fig.add_subplot(projection="mollweide")
    ax.set_xticks(np.radians(np.arange(-150, 181, 30)))
    ax.set_yticks(np.radians(np.arange(-75, 76, 15)))
    ax.grid(True)
    ax.plot(np.radians(lon), np.radians(lat), linewidth=0.5)
    fig.savefig(name, format=ext)
    plt.close(fig)
    return name


def report(rows):
    head = "%-22s %10s %12s %10s %12s %8s %8s" % ("job", "talvek s", "talvek bytes", "mpl s",
                                                  "mpl bytes", "speed", "size")
    print(head)
    print("-" * len(head))
    for job, tv, mpl in rows:
        if mpl is None:
            print("%-22s %10.4f %12d %10s %12s %8s %8s" % (job, tv[0], tv[1], "-", "-", "-", "-"))
        else:
            print("%-22s %10.4f %12d %10.4f %12d %7.1fx %7.2fx" % (
                job, tv[0], tv[1], mpl[0], mpl[1], mpl[0] / tv[0], tv[1] / mpl[1]))
    print("speed: matplotlib time / talvek time (target at least 10); "
          "size: talvek bytes / matplotlib bytes (target at most 1)")


def main():
    if not HAVE_MPL:
        print("matplotlib is not installed (Debian package python3-matplotlib): "
              "timing talvek only")
    rows = []
    with tempfile.TemporaryDirectory() as tmp:
        os.chdir(tmp)
        x, y = curve_data()
        for fmt, ext in FORMATS:
            tv = best_of(lambda: talvek_curve(fmt, ext, x, y))
            mpl = best_of(lambda: mpl_curve(fmt, ext, x, y), 1) if HAVE_MPL else None
            rows.append(("curve 1e6 points " + ext, tv, mpl))
        pos, sets = bar_data()
        for fmt, ext in FORMATS:
            tv = best_of(lambda: talvek_bars(fmt, ext, pos, sets))
            mpl = best_of(lambda: mpl_bars(fmt, ext, pos, sets)) if HAVE_MPL else None
            rows.append(("bars 100 groups " + ext, tv, mpl))
        lon, lat = map_data()
        for fmt, ext in FORMATS:
            tv = best_of(lambda: talvek_map(fmt, ext, lon, lat))
            mpl = best_of(lambda: mpl_map(fmt, ext, lon, lat), 1) if HAVE_MPL else None
            rows.append(("Mollweide map 1e5 " + ext, tv, mpl))
    report(rows)
    return 0


if __name__ == "__main__":
    sys.exit(main())
