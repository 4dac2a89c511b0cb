"""Side-by-side benchmark of contours: talvek and matplotlib make the same
plots into PDF, each job in a child process of its own so that its peak
memory (the maximum resident set of the process) is its own.

Jobs: filled contours of a 1000 x 1000 grid with 20 levels; contour lines
of 20 levels of a 500 x 500 grid. Each child makes its plot REPEATS times
and reports the best time (warm: the first run also pays for loading and
first-touch page faults); the data is made before the clock starts.

Run after a release build (bench/peers.py runs it after its own jobs):
    PYTHONPATH=build/release/python /usr/bin/python3 bench/contour_peers.py
"""

import os
import subprocess
import sys
import tempfile
import time

REPEATS = 3

# The environment of the children, fixed when this module is loaded: the
# children run in a temporary folder, where a relative module path would no
# longer lead to the module (and peers.py calls main() from a folder that
# is gone by then).
_START_DIR = os.getcwd()
CHILD_ENV = dict(os.environ)
CHILD_ENV["PYTHONPATH"] = os.pathsep.join(
    os.path.abspath(p) for p in CHILD_ENV.get("PYTHONPATH", "").split(os.pathsep) if p)

JOBS = {
    # name: (grid points per side, levels, filled)
    "filled contours 1000^2": (1000, 20, True),
    "contour lines 500^2": (500, 20, False),
}


def field(n):
    """A smooth field with closed and open lines on an n x n grid: z[i, j]
    belongs to (x[i], y[j]), the library's layout."""
    import numpy as np

    x = np.linspace(-3.0, 3.0, n)
    y = np.linspace(-2.0, 2.0, n)
    z = np.exp(-0.5 * (x[:, None] ** 2 + y[None, :] ** 2)) * np.cos(2.0 * x[:, None]) \
        + 0.3 * np.sin(1.5 * y[None, :]) + 0.1 * x[:, None]
    levels = np.linspace(z.min(), z.max(), 22)[1:-1]
    return x, y, np.ascontiguousarray(z), levels


def talvek_job(n, nlev, filled, data):
    import talvek

    x, y, z, levels = data
    start = time.perf_counter()
    talvek.metafl("PDF")
    talvek.setfil("tv_contour.pdf")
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
    return time.perf_counter() - start, os.path.getsize("tv_contour.pdf")


def mpl_job(n, nlev, filled, data):
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    # As in peers.py: every point is written.
    matplotlib.rcParams["path.simplify"] = False

    x, y, z, levels = data
    start = time.perf_counter()
    fig, ax = plt.subplots(figsize=(11.69, 8.27))
    # matplotlib takes Z[iy][ix]: the transpose of the library's layout.
    if filled:
        ax.contourf(x, y, z.T, levels=levels)
    else:
        ax.contour(x, y, z.T, levels=levels, linewidths=0.5)
    fig.savefig("mpl_contour.pdf", format="pdf")
    plt.close(fig)
    return time.perf_counter() - start, os.path.getsize("mpl_contour.pdf")


def child(job, side):
    """Runs one job REPEATS times in this process; prints the best time and
    the file size."""
    n, nlev, filled = JOBS[job]
    data = field(n)
    run = talvek_job if side == "talvek" else mpl_job
    best, size = float("inf"), 0
    for _ in range(REPEATS):
        seconds, size = run(n, nlev, filled, data)
        best = min(best, seconds)
    print(best, size)


def measure(job, side, env):
    """Best time, file size and peak memory in MB of one child, or None when
    it failed."""
    proc = subprocess.Popen([sys.executable, os.path.abspath(__file__), "--job", job, side],
                            stdout=subprocess.PIPE, text=True, env=env)
    out = proc.stdout.read()
    proc.stdout.close()
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = status
    if status != 0 or len(out.split()) != 2:
        return None
    seconds, size = out.split()
    return float(seconds), int(size), usage.ru_maxrss / 1024.0


def have_matplotlib():
    try:
        import matplotlib  # noqa: F401
    except ImportError:
        return False
    return True


def main():
    head = "%-24s %9s %11s %8s %9s %11s %8s %7s" % ("job (PDF)", "talvek s", "talvek B", "tv MB",
                                                  "mpl s", "mpl B", "mpl MB", "speed")
    print()
    print(head)
    print("-" * len(head))
    mpl_ok = have_matplotlib()
    env = CHILD_ENV
    with tempfile.TemporaryDirectory() as tmp:
        os.chdir(tmp)
        try:
            for job in JOBS:
                tv = measure(job, "talvek", env)
                mpl = measure(job, "mpl", env) if mpl_ok else None
                if tv is None:
                    print("%-24s talvek failed" % job)
                elif mpl is None:
                    print("%-24s %9.4f %11d %8.1f %9s %11s %8s %7s" % ((job,) + tv + ("-",) * 4))
                else:
                    print("%-24s %9.4f %11d %8.1f %9.4f %11d %8.1f %6.1fx" % ((job,) + tv + mpl +
                                                                             (mpl[0] / tv[0],)))
        finally:
            os.chdir(_START_DIR)
    print("MB: peak memory (maximum resident set) of the process of the job, the "
          "interpreter and numpy included; targets: speed at least 10, talvek under 100 MB")
    return 0


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "--job":
        child(sys.argv[2], sys.argv[3])
        sys.exit(0)
    sys.exit(main())
