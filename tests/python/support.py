"""Helpers of the Python tests: child interpreters, the C reference program
and the module's data table."""

import os
import subprocess
import sys
import tempfile
import textwrap

PYTHON = sys.executable
HERE = os.path.dirname(os.path.abspath(__file__))

try:
    import numpy
except ImportError:  # numpy is optional: the tests that use it skip
    numpy = None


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
