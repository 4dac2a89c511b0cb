"""Helpers of the Python tests: child interpreters, the C reference program
and the module's data table."""

import importlib
import os
import shutil
import subprocess
import sys
import tempfile
import textwrap
import xml.etree.ElementTree as ElementTree

PYTHON = sys.executable
HERE = os.path.dirname(os.path.abspath(__file__))
READERS = os.path.join(os.path.dirname(HERE), "support", "readers.tsv")

try:
    import numpy
except ImportError:  # reported by need_module in the tests that use it
    numpy = None


# Outside readers: one rule for every program, Python package or data
# package a test needs. In continuous integration (CI set, as .ci/run does)
# a missing one fails the test, naming it and its Debian package; elsewhere
# the test is skipped, and the runner (run_tests.py) reports the skip to
# CTest. The same rule holds for the C++ tests (tests/support/tools.h).

def in_ci():
    """True in continuous integration: CI is set and neither empty, "0"
    nor "false"."""
    return os.environ.get("CI", "") not in ("", "0", "false")


def debian_package(kind, name):
    """The Debian package of a program or Python module, from the table
    that the C++ tests read too."""
    with open(READERS, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if len(fields) == 3 and fields[0] == kind and fields[1] == name:
                return fields[2]
    return "not in tests/support/readers.tsv"


def missing_reader(test, what, package):
    """Fails the test in CI, skips it elsewhere (both end the test)."""
    text = "%s is missing (Debian package %s)" % (what, package)
    if in_ci():
        test.fail(text + ": in CI a missing reader fails the test")
    test.skipTest(text + ": the check is skipped")


def need_programs(test, *programs):
    """Ends the test by the rule above unless every program is on PATH."""
    for p in programs:
        if shutil.which(p) is None:
            missing_reader(test, p, debian_package("program", p))


def need_module(test, name):
    """The Python module, or the test ends by the rule above."""
    try:
        return importlib.import_module(name)
    except ImportError:
        missing_reader(test, "the Python module " + name,
                       debian_package("module", name.split(".")[0]))
    return None


def run_python(code, stdin=None, timeout=60, cwd=None):
    """Runs code in a new interpreter with the test environment; returns the
    CompletedProcess with stdout and stderr as text."""
    with tempfile.TemporaryDirectory() as tmp:
        return subprocess.run([PYTHON, "-c", code], input=stdin, capture_output=True, text=True,
                              timeout=timeout, cwd=cwd or tmp)


def run_c_reference(commands, cwd=None):
    """Runs the commands (lists of fields) through the C library."""
    text = "".join("\t".join(str(f) for f in c) + "\n" for c in commands)
    with tempfile.TemporaryDirectory() as tmp:
        return subprocess.run([os.environ["TALVEK_C_REFERENCE"]], input=text, capture_output=True,
                              text=True, timeout=60, cwd=cwd or tmp)


def run_module_commands(commands, cwd=None):
    """Runs the same commands through the module in a new interpreter."""
    text = "".join("\t".join(str(f) for f in c) + "\n" for c in commands)
    runner = os.path.join(HERE, "module_commands.py")
    with tempfile.TemporaryDirectory() as tmp:
        return subprocess.run([PYTHON, runner], input=text, capture_output=True, text=True,
                              timeout=60, cwd=cwd or tmp)


def table_rows(path=None):
    """The rows of the module's data table as tuples of its six first columns
    (formats "-" as "") and the notes."""
    path = path or os.environ["TALVEK_BINDING_TABLE"]
    rows = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            cols = line.split("\t") + [""]
            method, routine, args, result, family, lock = cols[:6]
            rows.append({"method": method, "routine": routine,
                         "args": "" if args == "-" else args,
                         "result": "" if result == "-" else result,
                         "family": family, "lock": lock, "notes": cols[6].split()})
    return rows


def script(body, head=""):
    """A child script for run_python: imports the module, fixes the clock of
    written files (SOURCE_DATE_EPOCH), then runs head and body."""
    return textwrap.dedent("""\
        import math, os, talvek
        os.environ["SOURCE_DATE_EPOCH"] = "931147500"
        """) + textwrap.dedent(head) + textwrap.dedent(body)


def svg_points(text):
    """The lines of an SVG file read with ElementTree: <line> elements (two
    points) and <polyline> elements, in document order; a polyline of 100
    points continued by the next piece that starts at its last point (the
    file gets long lines in pieces) is joined with it."""
    lines = []
    continues = False
    for el in ElementTree.fromstring(text.encode("iso-8859-1")).iter():
        tag = el.tag.rsplit("}", 1)[-1]
        if tag == "line":
            piece = [(float(el.get("x1")), float(el.get("y1"))), (float(el.get("x2")), float(el.get("y2")))]
        elif tag == "polyline":
            values = [float(v) for v in el.get("points").replace(",", " ").split()]
            piece = list(zip(values[0::2], values[1::2]))
        else:
            continue
        if continues and lines and piece[0] == lines[-1][-1]:
            lines[-1].extend(piece[1:])
        else:
            lines.append(piece)
        continues = len(piece) == 100
    return lines
