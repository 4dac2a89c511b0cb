"""Child of test_documentation.py: calls methods of the module with ordinary
arguments at each level 0..3 (a fresh context each time, as the argument
sweep sets it up) and reports, per call, whether the library refused it
with warning 3 and what came back, so that the parent can hold both against
the docstrings and the stub.

  documented_levels.py METHOD[@LEVEL]...

(without @LEVEL at the levels 0 to 3 in turn).

The library writes its messages to the process's standard output, which
this child sends to a file that it reads after each call. One line per call
on standard error: "@@R " and a JSON object {method, level, refused (the
routine names in the call's warnings 3), result (the shape of what came
back, see shape) or error (the exception)}."""

import ctypes
import json
import os
import sys
import tempfile

import argument_sweep

LIBC = ctypes.CDLL(None)


def shape(value):
    """What came back, as the stub's annotations spell types: None, int,
    float, str, bytes, list[...] and tuple[...]."""
    if value is None:
        return "None"
    if isinstance(value, bool):
        return "bool"
    for t in (int, float, str, bytes):
        if isinstance(value, t):
            return t.__name__
    if isinstance(value, tuple):
        return "tuple[%s]" % ", ".join(shape(v) for v in value)
    if isinstance(value, list):
        return "list[%s]" % (shape(value[0]) if value else "")
    return type(value).__name__


def refusals(text):
    """The routine names of the warnings 3 in the library's output."""
    out = []
    for line in text.splitlines():
        mark = "Warning 3: Incorrect level in "
        if mark in line:
            out.append(line.split(mark, 1)[1].split("!", 1)[0].strip())
    return out


def main(methods):
    import talvek
    plans = {m: (r, p) for m, r, p in argument_sweep.table_plans()}
    _, keys = argument_sweep.source_facts()
    err = sys.stderr
    with tempfile.TemporaryFile() as out:
        os.dup2(out.fileno(), 1)
        for item in methods:
            method, _, only = item.partition("@")
            routine, plan = plans[method]
            params = argument_sweep.method_params(plan, keys.get(routine, []))
            for level in [int(only)] if only else range(4):
                call = argument_sweep.Call(method, routine, params, level, "VAZA", -2, 0)
                argument_sweep.enter(talvek, level, "VAZA")
                LIBC.fflush(None)
                start = out.seek(0, os.SEEK_END)
                report = {"method": method, "level": level}
                try:
                    report["result"] = shape(getattr(talvek, method)(*call.arguments()))
                except Exception as e:  # noqa: B902 - reported to the parent
                    report["error"] = "%s: %s" % (type(e).__name__, e)
                LIBC.fflush(None)
                out.seek(start)
                report["refused"] = refusals(out.read().decode("latin-1"))
                err.write("@@R %s\n" % json.dumps(report))
                err.flush()
        argument_sweep.enter(talvek, 0, "VAZA")


if __name__ == "__main__":
    main(sys.argv[1:])
