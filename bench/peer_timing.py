"""Timing shared by the side-by-side benchmarks (peers.py, contour_peers.py,
triangle_peers.py, triangulation_peers.py).

Every figure is the median of ROUNDS interleaved rounds, printed with the
smallest and the largest run beside it: in one round each side runs once,
the sides one after the other, so that a change of load on the machine
falls on all of them alike. A whole-process run starts a fresh process
under GNU time (/usr/bin/time, Debian package time), which reports the
process's own peak resident size: a process started straight from the
benchmark would inherit the benchmark's high-water mark of resident memory
across exec, and os.wait4 would report that instead.
"""

import os
import shutil
import statistics
import subprocess
import tempfile
import time

ROUNDS = 5


def run_measured(argv, cwd=None, stdout=False):
    """Runs a process; returns its wall time, its peak resident size in MB
    (None without /usr/bin/time), its exit status, its standard error and
    (with stdout) its standard output."""
    timer = shutil.which("time", path="/usr/bin")
    report = None
    if timer:
        fd, report = tempfile.mkstemp(prefix="peak_rss_", suffix=".txt")
        os.close(fd)
        argv = [timer, "-f", "%M", "-o", report] + list(argv)
    start = time.perf_counter()
    proc = subprocess.run(argv, stdout=subprocess.PIPE if stdout else subprocess.DEVNULL,
                          stderr=subprocess.PIPE, cwd=cwd)
    elapsed = time.perf_counter() - start
    peak = None
    if report:
        with open(report) as f:
            lines = f.read().split()
        os.unlink(report)
        peak = int(lines[-1]) / 1024.0 if lines and lines[-1].isdigit() else None
    out = proc.stdout.decode(errors="replace") if stdout else None
    return elapsed, peak, proc.returncode, proc.stderr.decode(errors="replace"), out


def median(values):
    return statistics.median(values) if values else None


def spread(values, digits=3):
    """"median (min..max)" of a list of times, or "-" without any."""
    if not values:
        return "-"
    f = "%%.%df" % digits
    return (f + " (" + f + ".." + f + ")") % (statistics.median(values), min(values), max(values))


def ratio(theirs, ours):
    """Median ratio theirs / ours ("above 1: talvek is faster"), with the
    range of the round-by-round ratios."""
    if not theirs or not ours:
        return "-"
    pairs = [a / b for a, b in zip(theirs, ours) if b > 0]
    if not pairs:
        return "-"
    return "%.1fx (%.1f..%.1f)" % (statistics.median(theirs) / statistics.median(ours), min(pairs), max(pairs))


def load_text(before, after):
    return "machine: %d cores, load average %.1f before and %.1f after the runs" % (
        os.cpu_count() or 0, before, after)
