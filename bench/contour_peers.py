"""Side-by-side benchmark of contours: talvek and matplotlib make the same
plots from the same float64 numpy arrays.

Jobs: filled contours of a 1000 x 1000 grid with 20 levels into PDF and into
PNG (853 x 603 pixels on both sides); contour lines of 20 levels of a
500 x 500 grid into PDF. Every job is timed in ROUNDS interleaved rounds
(peer_timing.py): in each round every side makes the plot once in this
process (the plotting calls only, the data and the modules ready) and once
as a whole process (a fresh interpreter that imports its modules, makes the
data and the plot) under /usr/bin/time, which gives the peak memory of that
process alone. Figures are medians with the smallest and the largest run.

Run after a release build (bench/peers.py runs it after its own jobs):
    PYTHONPATH=build/release/python /usr/bin/python3 bench/contour_peers.py [--rounds N]
"""

import argparse
import os
import sys
import tempfile
import time

import peer_timing

# The environment of the children, fixed when this module is loaded: the
# children run in a temporary folder, where a relative module path would no
# longer lead to the module (and peers.py calls main() from a folder that
# is gone by then).
_START_DIR = os.getcwd()
CHILD_ENV = dict(os.environ)
CHILD_ENV["PYTHONPATH"] = os.pathsep.join(
    os.path.abspath(p) for p in CHILD_ENV.get("PYTHONPATH", "").split(os.pathsep) if p)

JOBS = {
    # name: (grid points per side, levels, filled, format)
    "filled contours 1000^2 PDF": (1000, 20, True, "pdf"),
    "filled contours 1000^2 PNG": (1000, 20, True, "png"),
    "contour lines 500^2 PDF": (500, 20, False, "pdf"),
}

# talvek's raster page is 853 x 603 pixels (A4 landscape); matplotlib makes
# the same size from its A4 figure at 73 dots per inch.
PNG_DPI = 853 / 11.69


def field(n):
    """A smooth field with closed and open lines on an n x n grid: z[i, j]
    belongs to (x[i], y[j]), the library's layout; C-ordered float64."""
    import numpy as np

    x = np.linspace(-3.0, 3.0, n)
    y = np.linspace(-2.0, 2.0, n)
    z = np.exp(-0.5 * (x[:, None] ** 2 + y[None, :] ** 2)) * np.cos(2.0 * x[:, None]) \
        + 0.3 * np.sin(1.5 * y[None, :]) + 0.1 * x[:, None]
    levels = np.linspace(z.min(), z.max(), 22)[1:-1]
    return x, y, np.ascontiguousarray(z), levels


def talvek_job(job, data, out):
    import talvek

    n, nlev, filled, ext = JOBS[job]
    x, y, z, levels = data
    talvek.metafl(ext.upper())
    talvek.setfil(out)
    talvek.filmod("DELE")
    talvek.tlvini()
    talvek.errmod("PROT", "OFF")
    talvek.graf(-3.0, 3.0, -3.0, 1.0, -2.0, 2.0, -2.0, 1.0)
    if filled:
        talvek.conshd(x, n, y, n, z, levels, nlev)
    else:
        for level in levels:
            talvek.contur(x, n, y, n, z, float(level))
    talvek.endgrf()
    talvek.tlvfin()


def setup_matplotlib():
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot  # noqa: F401

    # As in peers.py: every point is written.
    matplotlib.rcParams["path.simplify"] = False


def mpl_job(job, data, out):
    import matplotlib.pyplot as plt

    n, nlev, filled, ext = JOBS[job]
    x, y, z, levels = data
    fig, ax = plt.subplots(figsize=(11.69, 8.27))
    # matplotlib takes Z[iy][ix]: the transpose of the library's layout.
    if filled:
        ax.contourf(x, y, z.T, levels=levels)
    else:
        ax.contour(x, y, z.T, levels=levels, linewidths=0.5)
    fig.savefig(out, format=ext, **({"dpi": PNG_DPI} if ext == "png" else {}))
    plt.close(fig)


SIDES = {"talvek": talvek_job, "matplotlib": mpl_job}


def child(job, side, out):
    """A whole-process run: imports, data, one plot."""
    if side == "matplotlib":
        setup_matplotlib()
    else:
        import talvek  # noqa: F401
    SIDES[side](job, field(JOBS[job][0]), out)


def have_matplotlib():
    try:
        setup_matplotlib()
    except ImportError:
        return False
    return True


def measure(job, sides, rounds):
    data = field(JOBS[job][0])
    ext = JOBS[job][3]
    rows = {side: {"in": [], "whole": [], "peak": None, "bytes": None} for side in sides}
    for _ in range(rounds):
        for side in sides:
            out = "%s_in.%s" % (side, ext)
            start = time.perf_counter()
            SIDES[side](job, data, out)
            rows[side]["in"].append(time.perf_counter() - start)
            whole_out = "%s_whole.%s" % (side, ext)
            elapsed, peak, rc, err, _ = peer_timing.run_measured(
                [sys.executable, os.path.abspath(__file__), "--job", job, side, whole_out])
            if rc != 0:
                raise RuntimeError("%s %s failed (%d): %s" % (side, job, rc, err.strip()[-400:]))
            rows[side]["whole"].append(elapsed)
            if peak is not None:
                rows[side]["peak"] = max(rows[side]["peak"] or 0.0, peak)
            rows[side]["bytes"] = os.path.getsize(whole_out)
    return rows


def main(rounds=peer_timing.ROUNDS):
    sides = ["talvek"] + (["matplotlib"] if have_matplotlib() else [])
    load_before = os.getloadavg()[0]
    results = {}
    with tempfile.TemporaryDirectory() as tmp:
        os.chdir(tmp)
        # The children find the module wherever the parent did.
        saved_env = dict(os.environ)
        os.environ.clear()
        os.environ.update(CHILD_ENV)
        try:
            for job in JOBS:
                results[job] = measure(job, sides, rounds)
        finally:
            os.environ.clear()
            os.environ.update(saved_env)
            os.chdir(_START_DIR)
    print()
    print("Contours, %d interleaved rounds: median (min..max)" % rounds)
    print(peer_timing.load_text(load_before, os.getloadavg()[0]))
    head = "%-28s %-11s %-26s %-26s %7s %10s %-17s %-17s" % (
        "job", "side", "in s", "whole s", "peak MB", "bytes", "in x", "whole x")
    print(head)
    print("-" * len(head))
    for job, rows in results.items():
        base = rows["talvek"]
        for side, r in rows.items():
            label = job if side == "talvek" else ""
            print("%-28s %-11s %-26s %-26s %7s %10d %-17s %-17s" % (
                label, side, peer_timing.spread(r["in"]), peer_timing.spread(r["whole"]),
                "-" if r["peak"] is None else "%.0f" % r["peak"], r["bytes"],
                "" if side == "talvek" else peer_timing.ratio(r["in"], base["in"]),
                "" if side == "talvek" else peer_timing.ratio(r["whole"], base["whole"])))
    print("in s: the plotting calls in this process; whole s: a fresh interpreter that imports its")
    print("modules, makes the data and the plot; peak MB: largest resident size of the whole")
    print("processes (/usr/bin/time); in x, whole x: matplotlib's time / talvek's (above 1: talvek is")
    print("faster), median ratio and the range of the round-by-round ratios. Targets: filled contours")
    print("at least 10x on PDF and PNG.")
    return 0


if __name__ == "__main__":
    if len(sys.argv) == 5 and sys.argv[1] == "--job":
        child(sys.argv[2], sys.argv[3], sys.argv[4])
        sys.exit(0)
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--rounds", type=int, default=peer_timing.ROUNDS)
    sys.exit(main(parser.parse_args().rounds))
