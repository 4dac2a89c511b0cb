"""The module's documentation: every function's docstring with its text
signature, the type stubs talvek.pyi beside the module, and what both tell
(arguments, results, lists written back, levels) against what the functions
do: the interpreter's own parser, the library's level checks at run time,
the results of real calls, and mypy with its stubtest as outside readers of
the stubs."""

import ast
import inspect
import json
import os
import re
import subprocess
import sys
import tempfile
import textwrap
import unittest

import support
import talvek

HERE = os.path.dirname(os.path.abspath(__file__))
MODULE_DIR = os.path.dirname(os.path.abspath(talvek.__file__))
STUB = os.path.join(MODULE_DIR, "talvek.pyi")

# The names that the library's messages give these routines (its warnings
# name them so); every other routine's messages use the routine's name.
MESSAGE_NAMES = {"contur2": "contur", "rlrnd": "rlnd", "symb3d": "sym3d", "tr3res": "tr3scl",
                 "ttfont": "tffont", "vltfil": "VLTFIL", "bmpfnt": "BMPFNT"}
# Routines that change the process's thread mode: each of their calls runs
# in a child of its own, so that no other call runs in that state.
ALONE = {"thrini"}

RESULT_TYPES = {"i": "int", "d": "float", "f": "float", "s": "str", "s#": "bytes"}


def functions():
    return sorted(n for n in dir(talvek) if not n.startswith("__") and callable(getattr(talvek, n)))


def units(fmt):
    out, i = [], 0
    while i < len(fmt):
        u = "s#" if fmt.startswith("s#", i) else fmt[i]
        out.append(u)
        i += len(u)
    return out


def documented_levels(doc):
    """(lo, hi) of a docstring's levels line and the further ranges that
    some arguments need."""
    m = re.search(r"^Levels: (\d)(?:-(\d))?[^;\n]*(?:; some arguments need levels? ([^.]*))?\.$", doc, re.M)
    if not m:
        return None

    def span(text):
        a, _, b = text.partition("-")
        return int(a), int(b or a)
    more = [span(t) for t in m.group(3).split(" or ")] if m.group(3) else []
    return (int(m.group(1)), int(m.group(2) or m.group(1))), more


def stub_tree():
    with open(STUB, encoding="utf-8") as f:
        return ast.parse(f.read(), STUB)


def stub_defs():
    return {node.name: node for node in stub_tree().body if isinstance(node, ast.FunctionDef)}


class Docstrings(unittest.TestCase):
    def test_every_function_has_a_text_signature_and_a_docstring(self):
        for name in functions():
            f = getattr(talvek, name)
            with self.subTest(function=name):
                self.assertIsNotNone(f.__text_signature__, "no text signature")
                sig = inspect.signature(f)
                for p in sig.parameters.values():
                    self.assertIn(p.kind, (p.POSITIONAL_ONLY, p.VAR_POSITIONAL))
                doc = f.__doc__ or ""
                self.assertTrue(doc.strip(), "no docstring after the signature")
                self.assertRegex(doc, r"(?m)^Returns ")
                self.assertIsNotNone(documented_levels(doc), "no levels line")

    def test_signatures_of_the_calling_conventions(self):
        cases = [
            ("curve", "(x, y, n, /)"),
            ("getpos", "()"),
            ("legini", "(cbuf, nlin, nmaxln, /)"),                  # a text that is not used
            ("trfco1", "(x, n, from_, to, /)"),                     # a keyword of Python renamed
            ("csrpos", "(ix, iy, /)"),                              # values read and written
            ("fitsstr", "(key, /)"),                                # the buffer and its size lent
            ("intutf", "(codes, n, buffer, nmax, /)"),
            ("unit", "(stream, /)"),
            ("swgcb", "(id, callback, udata, /)"),
            ("vscl3d", "(name, mode, /)"),                          # the routine vltfil's names
            ("contour", "(z, x, y, levels=Ellipsis, /)"),            # an optional argument
            ("setvar", "(name, value, /)"),
            ("ldimg", "(file, option, /)"),
            ("_fire_callback", "(kind, release, count, /, *values)"),
        ]
        for name, expected in cases:
            with self.subTest(function=name):
                self.assertEqual(str(inspect.signature(getattr(talvek, name))), expected)

    def test_the_signature_counts_what_the_parser_takes(self):
        # One argument more than the signature has, or one fewer than it
        # needs, is refused by the function's own parser before anything
        # runs.
        for name in functions():
            f = getattr(talvek, name)
            params = list(inspect.signature(f).parameters.values())
            required = [p for p in params if p.default is p.empty and p.kind == p.POSITIONAL_ONLY]
            with self.subTest(function=name):
                if not any(p.kind == p.VAR_POSITIONAL for p in params):
                    with self.assertRaises(TypeError):
                        f(*[None] * (len(params) + 1))
                if required:
                    with self.assertRaises(TypeError):
                        f(*[None] * (len(required) - 1))

    def test_the_docstrings_agree_with_the_compiled_table(self):
        # The table the module runs (_methods) gives each row's argument and
        # result units and its family: the docstring has one parameter per
        # argument unit, one result per result unit of the matching type,
        # and tells of lists written back exactly in the families that write
        # back.
        for method, routine, args, result, family, _ in talvek._methods():
            f = getattr(talvek, method)
            doc = " ".join(f.__doc__.split())
            with self.subTest(method=method):
                self.assertEqual(len(inspect.signature(f).parameters), len(units(args)))
                # The last line that begins with "Returns" (the header's
                # comment may begin a line so too), up to its full stop; the
                # meaning of the results follows it.
                line = re.findall(r"(?m)^Returns ([^.]*)\.", f.__doc__)[-1]
                line = " ".join(line.split())
                if not result:
                    self.assertEqual(line, "None")
                else:
                    types = line.split(": ", 1)[1] if ": " in line else line
                    want = [RESULT_TYPES[u] for u in units(result)]
                    got = types.split(", ")
                    self.assertEqual(len(got), len(want), line)
                    for g, w in zip(got, want):
                        self.assertIn(g, (w, w + " | None"), line)
                written = "written back in place" in doc
                self.assertEqual(written, family == "arrays-back" or method == "spline", family)
                if routine != method:
                    self.assertIn("Calls the library routine %s." % routine, doc)

    def test_the_docstrings_tell_the_calling_conventions(self):
        cases = [
            ("curve", "Plots the n points (x, y)"),              # the header's comment
            ("legini", "cbuf: str, not used"),
            ("legend", "cbuf: str, not used"),
            ("colray", "ncol: list of n ints, written back in place"),
            ("csrpts", "ix, iy: lists of nmax ints, written back in place: the first n items"),
            ("csrpts", "Returns n: int."),
            ("triang", "as many items as the result says"),
            ("spline", "at least npts + 1 floats"),
            ("getmat", "zmat: matrix of nx by ny floats (nested, or flat row after row), written"),
            ("pdfbuf", "Returns (buffer, length): bytes, int."),
            ("pdfbuf", "below 0 it is not called and the result is (b'', 0)"),
            ("linfit", "the result is then None"),
            ("getpos", "Returns (nx, ny): int, int."),
            ("titlin", "text: str (in the character code of chacod)"),
            ("wglab", "widget code"),
            ("setcbk", "callback: callable(x, y), returns [x, y]"),
            ("getuni", "The stream comes back as 6, no stream as 0. Returns int."),
            ("upstr", "a changed copy comes back"),
            ("intutf", "buffer: str, not used"),
            ("conpts", "With n, m, maxpts or maxray below 1 nothing is converted"),
            ("csrpos", "ix, iy: int, the start value (the new value is returned)"),
            ("curve", "Levels: 2-3 (inside an axis system)."),
            ("tlvini", "Levels: 0 (outside a plot)."),
            ("ticks", "Levels: 1-3 (a call before tlvini gives warning 3, and tlvini resets the setting)."),
            ("linfit", "Levels: 0-3 (any); some arguments need levels 2-3."),
            ("ldimg", "Levels: 0-3 (any)."),
        ]
        for name, text in cases:
            with self.subTest(function=name, text=text):
                self.assertIn(text, " ".join(getattr(talvek, name).__doc__.split()))


    def test_the_probe_module_documents_its_rows_without_levels(self):
        # The test module built from its own table by the same generator:
        # its rows have docstrings, with no levels (no sources scanned).
        import talvek_probe
        rows = [n for n in dir(talvek_probe) if n.startswith("pr")]
        self.assertIn("prmsum", rows)
        for name in rows:
            f = getattr(talvek_probe, name)
            with self.subTest(function=name):
                self.assertIsNotNone(f.__text_signature__)
                self.assertRegex(f.__doc__, r"(?m)^Returns ")
                self.assertNotIn("Levels:", f.__doc__)
        self.assertEqual(str(inspect.signature(talvek_probe.prmsum)), "(z, n, m, i, j, /)")
        self.assertIn("z: matrix of n by m floats", talvek_probe.prmsum.__doc__)


class Levels(unittest.TestCase):
    """Every method called with ordinary arguments at each level 0..3, in
    children (documented_levels.py)."""

    @classmethod
    def setUpClass(cls):
        methods = [m[0] for m in talvek._methods()]
        runs = [[m for m in methods if m not in ALONE]]
        runs += [["%s@%d" % (m, level)] for m in methods if m in ALONE for level in range(4)]
        cls.reports, cls.failures = {}, []
        with tempfile.TemporaryDirectory() as tmp:
            for run in runs:
                r = subprocess.run([sys.executable, os.path.join(HERE, "documented_levels.py")] + run,
                                   cwd=tmp, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE, text=True, errors="replace", timeout=600)
                for line in r.stderr.splitlines():
                    if line.startswith("@@R "):
                        report = json.loads(line[4:])
                        cls.reports[(report["method"], report["level"])] = report
                if r.returncode != 0:
                    cls.failures.append("child %s: status %d\n%s" % (run[:3], r.returncode, r.stderr[-2000:]))
        cls.routines = {m[0]: m[1] for m in talvek._methods()}

    def test_every_call_ran(self):
        self.assertEqual(self.failures, [])
        missing = [(m, level) for m in self.routines for level in range(4) if (m, level) not in self.reports]
        self.assertEqual(missing, [])
        errors = sorted("%s at level %d: %s" % (m, level, r["error"])
                        for (m, level), r in self.reports.items() if "error" in r)
        self.assertEqual(errors, [])

    def test_the_library_refuses_a_call_exactly_outside_the_documented_levels(self):
        # The routine's own warning 3 (other routines that it calls may warn
        # too) comes at the levels outside the documented range, and within
        # it only where some arguments need narrower levels.
        wrong = []
        for (method, level), r in sorted(self.reports.items()):
            routine = self.routines[method]
            (lo, hi), more = documented_levels(getattr(talvek, method).__doc__)
            refused = MESSAGE_NAMES.get(routine, routine) in r["refused"]
            inside = lo <= level <= hi
            may_refuse = any(not a <= level <= b for a, b in more)
            if refused == inside and not (refused and may_refuse):
                wrong.append("%s at level %d: documented %d-%d, %s (warnings 3 of %s)"
                             % (method, level, lo, hi, "refused" if refused else "not refused",
                                r["refused"] or "none"))
        self.assertEqual(wrong, [])

    def test_what_comes_back_is_what_the_stub_says(self):
        defs = stub_defs()
        wrong = []
        for (method, level), r in sorted(self.reports.items()):
            if "result" in r and not fits(defs[method].returns, ast.parse(r["result"], mode="eval").body):
                wrong.append("%s at level %d returned %s, the stub says %s"
                             % (method, level, r["result"], ast.unparse(defs[method].returns)))
        self.assertEqual(wrong, [])

    def test_what_the_own_functions_return_is_what_the_stub_says(self):
        defs = stub_defs()
        with tempfile.TemporaryDirectory() as tmp:
            calls = [("_methods", ()), ("_qp_var", ("XDIG",)), ("setvar", ("XDIG", 3)),
                     ("_qp_var", ("XDIG",)), ("_qp_var", ("XSTEP",)), ("ldimg", (os.path.join(tmp, "none.png"), 0)),
                     ("_fire_callback", ("projection", 0, 1, 1.0, 2.0)), ("_fire_callback", ("window", 0, 1, 1, 2, 3, 4, 5))]
            for name, args in calls:
                with self.subTest(function=name, args=args):
                    result = getattr(talvek, name)(*args)
                    shape = ast.parse(shape_of(result), mode="eval").body
                    self.assertTrue(fits(defs[name].returns, shape), shape_of(result))


def shape_of(value):
    # The same shapes as documented_levels.shape.
    sys.path.insert(0, HERE)
    import documented_levels
    return documented_levels.shape(value)


def fits(annotation, shape):
    """Whether a result of the shape (an expression like tuple[int, str])
    is of the stub's return annotation."""
    if isinstance(annotation, ast.BinOp) and isinstance(annotation.op, ast.BitOr):
        return fits(annotation.left, shape) or fits(annotation.right, shape)
    if isinstance(annotation, ast.Name) and annotation.id == "Any":
        return True
    if isinstance(annotation, ast.Constant) and annotation.value is None:
        return isinstance(shape, ast.Constant) and shape.value is None
    if isinstance(annotation, ast.Name):
        return isinstance(shape, ast.Name) and shape.id == annotation.id
    if isinstance(annotation, ast.Subscript) and isinstance(annotation.value, ast.Name):
        kind = annotation.value.id
        items = annotation.slice.elts if isinstance(annotation.slice, ast.Tuple) else [annotation.slice]
        if kind == "list":
            if isinstance(shape, ast.Name):
                return shape.id == "list"  # an empty list
            return isinstance(shape, ast.Subscript) and shape.value.id == "list" and fits(items[0], shape.slice)
        if kind == "tuple" and isinstance(shape, ast.Subscript) and shape.value.id == "tuple":
            got = shape.slice.elts if isinstance(shape.slice, ast.Tuple) else [shape.slice]
            if len(items) == 2 and isinstance(items[1], ast.Constant) and items[1].value is Ellipsis:
                return all(fits(items[0], g) for g in got)
            return len(got) == len(items) and all(fits(a, g) for a, g in zip(items, got))
    return False


class Stub(unittest.TestCase):
    def test_the_stub_names_every_function_of_the_module_and_no_other(self):
        defs = stub_defs()
        self.assertEqual(sorted(defs), functions())
        annotated = {node.target.id: ast.unparse(node.annotation) for node in stub_tree().body
                     if isinstance(node, ast.AnnAssign)}
        self.assertEqual(annotated, {"__version__": "str"})
        if hasattr(talvek, "__version__"):
            self.assertIsInstance(talvek.__version__, str)
        # The aliases of the stub are private: a script sees only the module.
        for node in stub_tree().body:
            if isinstance(node, ast.Assign):
                self.assertTrue(node.targets[0].id.startswith("_"), ast.unparse(node))

    def test_the_stub_signatures_are_the_module_signatures(self):
        for name, node in stub_defs().items():
            sig = inspect.signature(getattr(talvek, name))
            a = node.args
            with self.subTest(function=name):
                self.assertEqual([p.arg for p in a.args + a.kwonlyargs], [])
                self.assertIsNone(a.kwarg)
                positional = [p.name for p in sig.parameters.values() if p.kind == p.POSITIONAL_ONLY]
                self.assertEqual([p.arg for p in a.posonlyargs], positional)
                self.assertEqual(a.vararg.arg if a.vararg else None,
                                 next((p.name for p in sig.parameters.values() if p.kind == p.VAR_POSITIONAL),
                                      None))
                with_default = [p.name for p in sig.parameters.values() if p.default is not p.empty]
                self.assertEqual(len(a.defaults), len(with_default))
                self.assertIsNotNone(node.returns)
                for p in a.posonlyargs + ([a.vararg] if a.vararg else []):
                    self.assertIsNotNone(p.annotation, p.arg)
                self.assertEqual(ast.get_docstring(node), getattr(talvek, name).__doc__)

    def test_mypy_reads_the_stub_and_checks_calls_by_it(self):
        # Calls that work type-check without an error; each call that the
        # module refuses is an error of mypy on its line.
        support.need_module(self, "mypy")
        good = textwrap.dedent("""\
            import array

            import numpy
            import talvek

            talvek.metafl("PDF")
            talvek.graf(0.0, 10.0, 0.0, 2.0, 0, 10, 0, 2)
            talvek.curve([1.0, 2.0], (3, 4), 2)
            talvek.curve(numpy.array([1.0, 2.0]), array.array("d", [1.0, 2.0]), 2)
            xs: list[float] = [0.0] * 300
            count: int = talvek.spline([1.0, 2.0, 3.0], [1.0, 4.0, 9.0], 3, xs, xs)
            nx, ny = talvek.getpos()
            total: int = nx + ny
            text: str | None = talvek.getmfl()
            data, length = talvek.pdfbuf(0)
            raw: bytes = data
            fit = talvek.linfit([1.0], [2.0], 1, "NONE")
            if fit is not None:
                a, b, r = fit
            talvek.setcbk(lambda x, y: [x, y], "MYPR")
            talvek.contour([1.0, 2.0, 3.0, 4.0], [0.0, 1.0], [0.0, 1.0], [1.5, 2.5])
            talvek.conshade([[1.0, 2.0], [3.0, 4.0]], [0.0, 1.0], [0.0, 1.0])
            talvek.trfco1(xs, 10, "DEGR", "RADI")
            talvek.wpixls(b"\\0" * 4, 0, 0, 2, 2)
            talvek.setvar("XMIN", 0)
            version: str = talvek.__version__
            """)
        bad = [
            'talvek.curve([1.0, 2.0], [3.0, 4.0])',            # too few arguments
            'talvek.curve(["a"], [1.0], 1)',                   # texts for numbers
            'talvek.getlev(1)',                                # too many arguments
            'talvek.titlin(1, "Title")',                       # the arguments swapped
            'talvek.trfco1((1.0, 2.0), 2, "DEGR", "RADI")',    # a tuple is not written back
            'talvek.curve(x=[1.0], y=[1.0], n=1)',             # positional arguments only
            'level: str = talvek.getlev()',                    # an int comes back
            'talvek.setcbk(5, "MYPR")',                        # not callable
            'talvek.nothere()',                                # no such function
        ]
        source = good + "".join(line + "\n" for line in bad)
        first_bad = good.count("\n") + 1
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "script.py")
            with open(path, "w") as f:
                f.write(source)
            env = dict(os.environ, MYPYPATH=MODULE_DIR)
            r = subprocess.run([sys.executable, "-m", "mypy", "--no-incremental", "--cache-dir",
                                os.path.join(tmp, "cache"), "--no-error-summary", path, STUB],
                               capture_output=True, text=True, env=env, cwd=tmp, timeout=300)
        lines = set()
        for line in r.stdout.splitlines():
            m = re.match(r"^(.*?):(\d+): error:", line)
            if m:
                self.assertEqual(os.path.basename(m.group(1)), "script.py", line)
                lines.add(int(m.group(2)))
        self.assertEqual(sorted(lines), list(range(first_bad, first_bad + len(bad))), r.stdout + r.stderr)

    def test_stubtest_finds_the_stub_and_the_module_alike(self):
        support.need_module(self, "mypy")
        with tempfile.TemporaryDirectory() as tmp:
            env = dict(os.environ, MYPYPATH=MODULE_DIR)
            env["PYTHONPATH"] = MODULE_DIR + os.pathsep + env.get("PYTHONPATH", "")
            r = subprocess.run([sys.executable, "-m", "mypy.stubtest", "--mypy-config-file", os.devnull,
                                "talvek"], capture_output=True, text=True, env=env, cwd=tmp, timeout=300)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertIn("Success", r.stdout)


if __name__ == "__main__":
    unittest.main()
