"""Side-by-side benchmark of colour-coded cells: a 2000 x 2000 matrix drawn
by talvek's crvmat (with its colour bar) and by matplotlib's imshow (with a
colour bar, no interpolation), into a PDF page and into a PNG picture of
853 x 603 pixels.

Each side runs as a whole process: a fresh /usr/bin/python3 that imports
numpy and the side's module, makes the matrix, draws it and writes the
file. The sides take turns, one run each per round, so that a change of
load on the machine falls on all of them alike; the figure is the median of
the rounds (--rounds, default 5). The time of the plotting calls alone (in
the same processes) and the size of the files are reported too.

Run after a release build:
    PYTHONPATH=build/release/python /usr/bin/python3 bench/cells_peers.py [--rounds N] [--size N]
This is a benchmark, not a test: it prints figures and exits 0.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import textwrap

PYTHON = "/usr/bin/python3"

# The matrix of both sides: smooth, so that the files compare what each
# side makes of the same picture.
DATA = """
import numpy as np
n = {n}
x = np.linspace(0.0, 1.0, n)
z = np.sin(x[:, None] * 20.0) * np.cos(x[None, :] * 15.0)
"""

TALVEK = """
import time
import talvek
{data}
t = time.perf_counter()
talvek.metafl("{fmt}")
talvek.setfil("{out}")
talvek.filmod("DELE")
talvek.tlvini()
talvek.errmod("PROT", "OFF")
talvek.autres(n, n)
talvek.graf3(0.0, 1.0, 0.0, 0.2, 0.0, 1.0, 0.0, 0.2, -1.0, 1.0, -1.0, 0.5)
talvek.crvmat(z, n, n, 1, 1)
talvek.endgrf()
talvek.tlvfin()
print(time.perf_counter() - t)
"""

MATPLOTLIB = """
import time
import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt
{data}
t = time.perf_counter()
fig, ax = plt.subplots(figsize=(11.69, 8.27))
im = ax.imshow(z.T, origin="lower", extent=(0.0, 1.0, 0.0, 1.0), aspect="auto", interpolation="none",
               cmap="jet", vmin=-1.0, vmax=1.0)
fig.colorbar(im)
fig.savefig("{out}", {dpi})
plt.close(fig)
print(time.perf_counter() - t)
"""


def side_script(side, fmt, out, n):
    data = DATA.format(n=n)
    if side == "talvek":
        return TALVEK.format(data=data, fmt=fmt.upper(), out=out)
    # 853 x 603 pixels from the A4 figure, as talvek's raster page.
    dpi = "dpi=%r" % (853 / 11.69) if fmt == "png" else ""
    return MATPLOTLIB.format(data=data, out=out, dpi=dpi)


def run(side, fmt, folder, n):
    out = os.path.join(folder, "%s.%s" % (side, fmt))
    code = textwrap.dedent(side_script(side, fmt, out, n))
    start = os.times().elapsed
    r = subprocess.run([PYTHON, "-c", code], capture_output=True, text=True, env=os.environ.copy())
    whole = os.times().elapsed - start
    if r.returncode != 0:
        raise RuntimeError("%s %s failed: %s" % (side, fmt, r.stderr.strip()[-500:]))
    return whole, float(r.stdout.split()[-1]), os.path.getsize(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--size", type=int, default=2000)
    args = parser.parse_args()
    sides = ["talvek"]
    try:
        import matplotlib  # noqa: F401
        sides.append("matplotlib")
    except ImportError:
        print("matplotlib is not installed (Debian package python3-matplotlib): talvek alone")
    jobs = [(side, fmt) for fmt in ("pdf", "png") for side in sides]
    figures = {job: [] for job in jobs}
    with tempfile.TemporaryDirectory() as folder:
        for _ in range(args.rounds):
            for job in jobs:
                figures[job].append(run(job[0], job[1], folder, args.size))
    print("%d x %d colour cells, median of %d interleaved rounds" % (args.size, args.size, args.rounds))
    print("%-8s %-11s %14s %14s %12s" % ("format", "side", "process (s)", "plotting (s)", "file (bytes)"))
    for fmt in ("pdf", "png"):
        medians = {}
        for side in sides:
            runs = figures[(side, fmt)]
            whole = statistics.median(r[0] for r in runs)
            inside = statistics.median(r[1] for r in runs)
            medians[side] = (whole, inside)
            print("%-8s %-11s %14.3f %14.3f %12d" % (fmt, side, whole, inside, runs[-1][2]))
        if "matplotlib" in medians:
            print("%-8s talvek is %.1f times as fast as a whole process, %.1f times in its plotting calls" %
                  (fmt, medians["matplotlib"][0] / medians["talvek"][0],
                   medians["matplotlib"][1] / medians["talvek"][1]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
