"""Side-by-side benchmark of triangulated data: talvek and its peers on the
same 10^5 random points.

Jobs: the Delaunay triangulation (talvek's triang against SciPy's
Delaunay, compute only); the points of 10 contour levels on those triangles
(tripts against matplotlib's triangle contour generator, compute only), on
the triangles in triang's order and in SciPy's order; and the contour lines
of the same 10 levels drawn into a PDF page (contri against matplotlib's
tricontour, same triangles), and the filled contours of those levels
drawn into a PDF and an SVG page (confll against matplotlib's
tricontourf).

Both sides start every run from the same arrays: points, values and
triangles. matplotlib's generator needs the neighbours of every triangle,
which its triangulation object computes on first use and keeps; its runs
therefore make their own triangulation object, as talvek's calls, which
keep nothing, find their links afresh. The jobs marked "kept" show the
other case: matplotlib's triangulation made and its neighbours computed
before the clock starts (contours drawn again on the same triangulation).

Every job is timed in ROUNDS interleaved rounds (peer_timing.py): in each
round every side runs the job once in this process (the data and the
modules ready before the clock starts) and once as a whole process (a fresh
interpreter that imports its modules, loads the data from a file written
beforehand and runs the job) under /usr/bin/time, which gives that
process's own peak memory. Figures are medians with the smallest and the
largest run.

Run after a release build (bench/peers.py runs it after its own jobs):
    PYTHONPATH=build/release/python /usr/bin/python3 bench/triangle_peers.py [--rounds N]
"""

import argparse
import os
import sys
import tempfile
import time

import peer_timing

N_POINTS = 100_000
N_LEVELS = 10
MAX_POINTS = 100_000
MAX_LINES = 1000
DATA_FILE = "triangle_data.npz"

_START_DIR = os.getcwd()
CHILD_ENV = dict(os.environ)
CHILD_ENV["PYTHONPATH"] = os.pathsep.join(
    os.path.abspath(p) for p in CHILD_ENV.get("PYTHONPATH", "").split(os.pathsep) if p)


def data():
    import numpy as np

    rng = np.random.default_rng(1)
    x = rng.random(N_POINTS) * 1000.0
    y = rng.random(N_POINTS) * 1000.0
    z = np.sin(x / 150.0) * np.cos(y / 110.0) + x / 2000.0
    levels = np.linspace(z.min(), z.max(), N_LEVELS + 2)[1:-1]
    return x, y, z, levels


def make_data_file(path):
    """Writes the points, the levels, triang's triangles and SciPy's
    triangles (0-based, each in its own order) for the children."""
    import numpy as np
    import talvek

    x, y, z, levels = data()
    n = N_POINTS
    nmax = 2 * n + 1
    i1, i2, i3 = (np.zeros(nmax, dtype=np.int32) for _ in range(3))
    nt = talvek.triang(np.r_[x, 0.0, 0.0, 0.0], np.r_[y, 0.0, 0.0, 0.0], n, i1, i2, i3, nmax)
    tri = np.c_[i1[:nt], i2[:nt], i3[:nt]] - 1
    arrays = dict(x=x, y=y, z=z, levels=levels, tri=tri)
    try:
        from scipy.spatial import Delaunay

        arrays["scipy_tri"] = Delaunay(np.c_[x, y]).simplices.astype(np.int32)
    except ImportError:
        pass
    np.savez(path, **arrays)


def load(path):
    import numpy as np

    with np.load(path) as f:
        return {k: f[k] for k in f.files}


def corners(tri):
    """The three 1-based int32 corner lists of the library."""
    import numpy as np

    return tuple(np.ascontiguousarray(tri[:, k] + 1, dtype=np.int32) for k in range(3))


# ---- The sides of each job: fn(d, prepared) runs the job once -------------------

def tv_triang_prepare(d):
    import numpy as np

    n = N_POINTS
    nmax = 2 * n + 1
    return (np.r_[d["x"], 0.0, 0.0, 0.0], np.r_[d["y"], 0.0, 0.0, 0.0],
            tuple(np.zeros(nmax, dtype=np.int32) for _ in range(3)), nmax)


def tv_triang(d, p):
    import talvek

    x, y, (i1, i2, i3), nmax = p
    return talvek.triang(x, y, N_POINTS, i1, i2, i3, nmax)


def scipy_triang_prepare(d):
    import numpy as np

    return np.c_[d["x"], d["y"]]


def scipy_triang(d, p):
    from scipy.spatial import Delaunay

    return len(Delaunay(p).simplices)


def tv_tripts_prepare(key):
    def prepare(d):
        import numpy as np

        return (corners(d[key]), np.zeros(MAX_POINTS), np.zeros(MAX_POINTS), np.zeros(MAX_LINES, dtype=np.int32))
    return prepare


def tv_tripts(d, p):
    import talvek

    (j1, j2, j3), xp, yp, npts = p
    return sum(talvek.tripts(d["x"], d["y"], d["z"], N_POINTS, j1, j2, j3, len(j1), float(level), xp, yp,
                             MAX_POINTS, npts, MAX_LINES) for level in d["levels"])


def mpl_tripts_prepare(key):
    """matplotlib's side as talvek's: every run starts from the points and
    the triangle arrays. Its generator links the pieces through a table of
    the neighbours of every triangle, which the triangulation object makes
    on first use and keeps, so the run makes a triangulation of its own."""
    def prepare(d):
        return d[key]
    return prepare


def mpl_tripts_kept_prepare(key):
    """The triangulation object made, and its neighbour table computed,
    before the clock starts: the case of contours drawn again on the same
    triangulation (which talvek's calls do not keep)."""
    def prepare(d):
        import matplotlib.tri as mtri

        T = mtri.Triangulation(d["x"], d["y"], d[key])
        T.get_cpp_triangulation().get_neighbors()
        return T
    return prepare


def mpl_triangulation(d, T):
    import matplotlib.tri as mtri

    return T if isinstance(T, mtri.Triangulation) else mtri.Triangulation(d["x"], d["y"], T)


def mpl_tripts(d, T):
    from matplotlib import _tri

    gen = _tri.TriContourGenerator(mpl_triangulation(d, T).get_cpp_triangulation(), d["z"])
    return sum(len(gen.create_contour(level)[0]) for level in d["levels"])


def tv_contri_prepare(d):
    return corners(d["tri"])


def tv_contri(d, p, out="tv_contri.pdf"):
    import talvek

    j1, j2, j3 = p
    talvek.metafl("PDF")
    talvek.setfil(out)
    talvek.filmod("DELE")
    talvek.tlvini()
    talvek.errmod("PROT", "OFF")
    talvek.graf(0.0, 1000.0, 0.0, 200.0, 0.0, 1000.0, 0.0, 200.0)
    for level in d["levels"]:
        talvek.contri(d["x"], d["y"], d["z"], N_POINTS, j1, j2, j3, len(j1), float(level))
    talvek.endgrf()
    talvek.tlvfin()
    return os.path.getsize(out)


def mpl_contri(d, T, out="mpl_contri.pdf"):
    import matplotlib.pyplot as plt

    fig, ax = plt.subplots(figsize=(11.69, 8.27))
    ax.tricontour(mpl_triangulation(d, T), d["z"], levels=d["levels"], linewidths=0.5)
    fig.savefig(out, format="pdf")
    plt.close(fig)
    return os.path.getsize(out)


def tv_confll(fmt):
    def run(d, p):
        import talvek

        j1, j2, j3 = p
        out = "tv_confll." + fmt.lower()
        talvek.metafl(fmt)
        talvek.setfil(out)
        talvek.filmod("DELE")
        talvek.tlvini()
        talvek.errmod("PROT", "OFF")
        talvek.graf(0.0, 1000.0, 0.0, 200.0, 0.0, 1000.0, 0.0, 200.0)
        levels = [float(v) for v in d["levels"]]
        talvek.confll(d["x"], d["y"], d["z"], N_POINTS, j1, j2, j3, len(j1), levels, len(levels))
        talvek.endgrf()
        talvek.tlvfin()
        return os.path.getsize(out)
    return run


def mpl_confll(fmt):
    def run(d, T):
        import matplotlib.pyplot as plt

        out = "mpl_confll." + fmt
        fig, ax = plt.subplots(figsize=(11.69, 8.27))
        ax.tricontourf(mpl_triangulation(d, T), d["z"], levels=d["levels"])
        fig.savefig(out, format=fmt)
        plt.close(fig)
        return os.path.getsize(out)
    return run


def setup(side):
    if side == "matplotlib":
        import matplotlib

        matplotlib.use("Agg")
        import matplotlib.pyplot  # noqa: F401
        import matplotlib.tri  # noqa: F401
        from matplotlib import _tri  # noqa: F401
    elif side == "SciPy":
        import scipy.spatial  # noqa: F401
    else:
        import talvek  # noqa: F401


# job: {side: (prepare, run)}; the result of run is shown (triangles,
# lines or bytes).
JOBS = {
    "triang 1e5 points": {"talvek": (tv_triang_prepare, tv_triang),
                          "SciPy": (scipy_triang_prepare, scipy_triang)},
    "tripts 10 levels": {"talvek": (tv_tripts_prepare("tri"), tv_tripts),
                         "matplotlib": (mpl_tripts_prepare("tri"), mpl_tripts)},
    "tripts 10 levels, SciPy order": {"talvek": (tv_tripts_prepare("scipy_tri"), tv_tripts),
                                      "matplotlib": (mpl_tripts_prepare("scipy_tri"), mpl_tripts)},
    "tripts, mpl neighbours kept": {"talvek": (tv_tripts_prepare("tri"), tv_tripts),
                                    "matplotlib": (mpl_tripts_kept_prepare("tri"), mpl_tripts)},
    "tripts, SciPy order, kept": {"talvek": (tv_tripts_prepare("scipy_tri"), tv_tripts),
                                  "matplotlib": (mpl_tripts_kept_prepare("scipy_tri"), mpl_tripts)},
    "contri 10 levels, PDF": {"talvek": (tv_contri_prepare, tv_contri),
                              "matplotlib": (mpl_tripts_prepare("tri"), mpl_contri)},
    "confll 10 levels, PDF": {"talvek": (tv_contri_prepare, tv_confll("PDF")),
                              "matplotlib": (mpl_tripts_prepare("tri"), mpl_confll("pdf"))},
    "confll 10 levels, SVG": {"talvek": (tv_contri_prepare, tv_confll("SVG")),
                              "matplotlib": (mpl_tripts_prepare("tri"), mpl_confll("svg"))},
}
UNITS = {"triang 1e5 points": "triangles", "contri 10 levels, PDF": "bytes", "confll 10 levels, PDF": "bytes",
         "confll 10 levels, SVG": "bytes"}


def child(job, side, path):
    """A whole-process run: imports, data from the file, the job once."""
    setup(side)
    d = load(path)
    prepare, run = JOBS[job][side]
    print(run(d, prepare(d)))


def available(side):
    try:
        setup(side)
        return True
    except ImportError:
        return False


def main(rounds=peer_timing.ROUNDS):
    try:
        import numpy  # noqa: F401
        import talvek  # noqa: F401
    except ImportError as e:
        print("triangle benchmark left out:", e)
        return 0
    load_before = os.getloadavg()[0]
    results = {}
    missing = []
    saved_env = dict(os.environ)
    with tempfile.TemporaryDirectory() as tmp:
        os.chdir(tmp)
        os.environ.clear()
        os.environ.update(CHILD_ENV)
        try:
            path = os.path.join(tmp, DATA_FILE)
            make_data_file(path)
            d = load(path)
            for job, sides in JOBS.items():
                if "SciPy order" in job and "scipy_tri" not in d:
                    missing.append("%s: SciPy not installed, left out" % job)
                    continue
                names = [s for s in sides if available(s)]
                missing += ["%s, %s: not installed, left out" % (job, s) for s in sides if s not in names]
                prepared = {s: sides[s][0](d) for s in names}
                rows = {s: {"in": [], "whole": [], "peak": None, "result": None} for s in names}
                for _ in range(rounds):
                    for s in names:
                        start = time.perf_counter()
                        rows[s]["result"] = sides[s][1](d, prepared[s])
                        rows[s]["in"].append(time.perf_counter() - start)
                        elapsed, peak, rc, err, out = peer_timing.run_measured(
                            [sys.executable, os.path.abspath(__file__), "--job", job, s, path], stdout=True)
                        if rc != 0:
                            raise RuntimeError("%s %s failed (%d): %s" % (s, job, rc, err.strip()[-400:]))
                        rows[s]["whole"].append(elapsed)
                        if peak is not None:
                            rows[s]["peak"] = max(rows[s]["peak"] or 0.0, peak)
                results[job] = rows
        finally:
            os.environ.clear()
            os.environ.update(saved_env)
            os.chdir(_START_DIR)
    print()
    print("Triangulated data, %d random points, %d interleaved rounds: median (min..max)" % (N_POINTS, rounds))
    print(peer_timing.load_text(load_before, os.getloadavg()[0]))
    head = "%-30s %-11s %-26s %-26s %7s %-17s %-17s %s" % (
        "job", "side", "in s", "whole s", "peak MB", "in x", "whole x", "result")
    print(head)
    print("-" * len(head))
    for job, rows in results.items():
        base = rows.get("talvek")
        for s, r in rows.items():
            print("%-30s %-11s %-26s %-26s %7s %-17s %-17s %s %s" % (
                job if s == "talvek" else "", s, peer_timing.spread(r["in"]), peer_timing.spread(r["whole"]),
                "-" if r["peak"] is None else "%.0f" % r["peak"],
                "" if s == "talvek" or not base else peer_timing.ratio(r["in"], base["in"]),
                "" if s == "talvek" or not base else peer_timing.ratio(r["whole"], base["whole"]),
                r["result"], UNITS.get(job, "lines")))
    print("in s: the job in this process; whole s: a fresh interpreter that imports its modules, loads")
    print("the data and runs the job once; in x, whole x: the peer's time / talvek's (above 1: talvek is")
    print("faster). Target: tripts at least 2x matplotlib's generator, in either triangle order;")
    print("\"kept\": matplotlib's neighbour table made before the clock starts (see the head of this file).")
    for line in missing:
        print("  " + line)
    return 0


if __name__ == "__main__":
    if len(sys.argv) == 5 and sys.argv[1] == "--job":
        child(sys.argv[2], sys.argv[3], sys.argv[4])
        sys.exit(0)
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--rounds", type=int, default=peer_timing.ROUNDS)
    sys.exit(main(parser.parse_args().rounds))
