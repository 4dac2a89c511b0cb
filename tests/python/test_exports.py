"""The names that the shared library and the Python module export: the
shared library exports the routines that include/talvek.h declares and
nothing else, the module only its initialiser. The header's routines are
listed by the C compiler (gcc -aux-info), the exports by nm."""

import os
import re
import subprocess
import tempfile
import unittest

import support

SOURCE = os.environ.get("TALVEK_SOURCE_DIR", "")
BUILD = os.environ.get("TALVEK_BUILD_DIR", "")
SHARED = os.environ.get("TALVEK_SHARED_LIBRARY", "")
STATIC = os.environ.get("TALVEK_STATIC_LIBRARY", "")
# Routines of the interface whose names other common libraries of the
# machine also define (libncursesw: erase, getwin); they are what the
# library has to export, the clashes of internals are what it must not add.
SHARED_WITH_CURSES = ("erase", "getwin")


def header_routines(test):
    """The functions that include/talvek.h declares, as the compiler sees
    them: name -> the prototype line."""
    support.need_programs(test, "gcc")
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "header.c")
        aux = os.path.join(tmp, "header.aux")
        with open(src, "w") as f:
            f.write('#include "talvek.h"\n')
        r = subprocess.run(["gcc", "-fsyntax-only", "-aux-info", aux,
                            "-I", os.path.join(SOURCE, "include"), "-I", os.path.join(BUILD, "include"),
                            src], capture_output=True, text=True)
        test.assertEqual(r.returncode, 0, r.stderr)
        header = os.path.realpath(os.path.join(SOURCE, "include", "talvek.h"))
        routines = {}
        with open(aux) as f:
            for line in f:
                m = re.match(r"/\* (.*):\d+:[A-Z]+ \*/ extern (.*?)([A-Za-z_]\w*) \(", line)
                if m and os.path.realpath(m.group(1)) == header:
                    routines[m.group(3)] = line.strip()
        return routines


def defined_dynamic_symbols(test, path):
    """name -> nm type letter of the defined symbols of the dynamic table."""
    support.need_programs(test, "nm")
    r = subprocess.run(["nm", "-D", "--defined-only", path], capture_output=True, text=True)
    test.assertEqual(r.returncode, 0, r.stderr)
    symbols = {}
    for line in r.stdout.splitlines():
        fields = line.split()
        if len(fields) == 3:
            symbols[fields[2]] = fields[1]
    return symbols


def difference(names):
    names = sorted(names)
    return "%d: %s%s" % (len(names), ", ".join(names[:40]), " ..." if len(names) > 40 else "")


class SharedLibraryExports(unittest.TestCase):
    def test_exports_are_the_routines_of_the_header_both_ways(self):
        routines = header_routines(self)
        exported = defined_dynamic_symbols(self, SHARED)
        # The compiler lists every routine of the interface (guards against a
        # reader that finds nothing and so agrees with an empty export list).
        self.assertGreater(len(routines), 700)
        for name in ("tlvini", "tlvfin", "getver", "metafl") + SHARED_WITH_CURSES:
            self.assertIn(name, routines)
        self.assertEqual(set(routines) - set(exported), set(),
                         "routines of the header not exported: " + difference(set(routines) - set(exported)))
        self.assertEqual(set(exported) - set(routines), set(),
                         "exports not declared in the header: " + difference(set(exported) - set(routines)))
        # All of them are code: no data of the library is visible outside.
        self.assertEqual({n for n, t in exported.items() if t != "T"}, set())

    def test_internals_are_in_the_library_but_not_exported(self):
        # The static library holds the internal routines (the tests link
        # them); the shared library built from the same objects hides them.
        support.need_programs(self, "nm")
        r = subprocess.run(["nm", "--defined-only", "-C", STATIC], capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stderr)
        for internal in ("talvek::qqprot(", "talvek::qqinst("):
            self.assertIn(internal, r.stdout)
        r = subprocess.run(["nm", "-D", "--defined-only", "-C", SHARED], capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertNotIn("talvek::", r.stdout)
        self.assertNotIn("std::", r.stdout)


class ModuleExports(unittest.TestCase):
    def test_module_exports_only_its_initialiser(self):
        import talvek
        self.assertEqual(defined_dynamic_symbols(self, talvek.__file__), {"PyInit_talvek": "T"})


if __name__ == "__main__":
    unittest.main()
