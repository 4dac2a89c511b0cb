"""Calls every method of the module with wrong and extreme arguments.

The calls come from the module's data table (src/binding/methods.tsv, read
through tools/gen_binding.py, so every parameter has its role, unit and
sizes), plus the module's own functions: a method added to the table joins
the sweep without a change here. For each method and each argument one value
at a time is replaced by an extreme or wrong one (INT_MAX, INT_MIN, NaN,
infinities, 1e308, integers beyond 32 bits, empty and short sequences,
texts with odd characters, values of the wrong type) while the others keep
ordinary values, so that the call gets past the converters and the first
checks into the code behind them; a few calls set every number to the same
extreme value at once. Each call runs at level 0 and inside an open plot (in
the lowest level the routine accepts, at least 1), on a fresh context.

Run as a program, the module is the child of the sweep: `argument_sweep.py
START END` runs the calls START..END-1 in order and reports each on stderr
between the lines "@@B <index>" and "@@E <index> <outcome>", so that the
parent (test_bad_arguments.py) can tell which call a crash, a sanitizer
report or a hang belongs to. Plot files go to the working directory, which
the parent makes a temporary folder."""

import array
import glob
import importlib.util
import math
import os
import re
import sys

try:
    import numpy
except ImportError:  # its arrays then stay out of the sweep, and the test that
    numpy = None      # looks for them reports numpy missing (test_bad_arguments.py)

SOURCE = os.environ.get("TALVEK_SOURCE_DIR",
                        os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                      "..", "..")))
TABLE = os.environ.get("TALVEK_BINDING_TABLE", os.path.join(SOURCE, "src", "binding", "methods.tsv"))
HEADER = os.path.join(SOURCE, "include", "talvek.h")

# Exceptions a method may raise for a bad argument: the converters' errors.
EXPECTED_ERRORS = (TypeError, ValueError, OverflowError, MemoryError)

# Formats of the plots the calls run in, taken in turn.
FORMATS = ("VAZA", "PDF", "POST", "EPS", "SVG", "IPE")

# Routines that would block or end the process by design, with the reason;
# they are not called. (None so far: every wait ends at once when no event is
# left, and no routine reachable from a script ends the process for a bad
# argument.)
NOT_CALLED = {}

INT_MAX = 2**31 - 1
INT_MIN = -2**31


class Wrong:
    """An object of no number, text or sequence type."""

    def __repr__(self):
        return "Wrong()"


class Meddler:
    """A number whose conversion calls the module: it raises the point count
    of `spline` to the largest, as a script's object might while the
    arguments of a call are converted."""

    def __index__(self):
        import talvek
        talvek.splmod(2, 30000)
        return 1

    def __repr__(self):
        return "Meddler()"


def ignore(*args):
    return None


def junk_result(*args):
    # A callback result of the wrong shape and values.
    return [float("nan")] * 7


INT_VALUES = [INT_MAX, INT_MIN, -1, 0, 100000, 2**31, -2**31 - 1, 2**64, 1.5, "1", None, Wrong(),
              Meddler()]
DOUBLE_VALUES = [float("nan"), float("inf"), float("-inf"), 1e308, -1e308, 5e-324, -5e-324, 0.0,
                 -1.0, 3e9, -3e9, 1e19, 2**1100, "1", None, Wrong()]
TEXT_VALUES = ["", " ", "    x", "\u00e4\u00df\u20ac\u00ff", "\udcff", "x" * 1000,
               "%s%n%x%p", "a\x00b", "\t\n\r", 5, None, b"XY", Wrong()]
BYTE_VALUES = ["", b"", b"\x00" * 3, 5, None, Wrong()]
CALLBACK_VALUES = [None, 5, "ignore", junk_result]
# Numbers set at every numeric argument at once: (int, double).
ALL_AT_ONCE = [(INT_MAX, float("nan")), (INT_MIN, float("inf")), (-1, float("-inf")),
               (0, 1e308), (INT_MAX, -1e308), (0, 0.0), (INT_MAX, 3e9), (INT_MIN, -3e9)]

# Ordinary values of the arguments that the table cannot tell: a routine
# whose ordinary int or double arguments 1 and 1.0 stop at its first check
# gets its own, so that the replaced argument reaches the code behind it.
ORDINARY = {
    "graf": (0.0, 10.0, 0.0, 2.0, 0.0, 10.0, 0.0, 2.0),
    "graf3": (0.0, 10.0, 0.0, 2.0, 0.0, 10.0, 0.0, 2.0, 0.0, 10.0, 0.0, 2.0),
    "zaxis": (0.0, 10.0, 0.0, 2.0, 500, "Z", 0, 0, 100, 100),
    "zaxlg": (1.0, 1000.0, 1.0, 1.0, 500, "Z", 0, 0, 100, 100),
    "splmod": (3, 50),
    "arcell": (500, 500, 200, 100, 0.0, 270.0, 30.0),
    "sector": (500, 500, 100, 200, 0.0, 90.0, 3),
    "page": (3000, 2000),
    "metafl": ("PDF",),
    "setfil": ("sweep.out",),
    "errfil": ("sweep.err",),
    "legini": (" ", 3, 20),
    "leglin": (" ", "text", 1),
    "legend": (" ", 3),
    "messag": ("Text", 100, 100),
    "paghdr": ("A", "B", 4, 0),
    "number": (3.25, 2, 100, 100),
    "height": (36,),
    "ticlen": (20, 10),
    "setrgb": (0.5, 0.25, 0.75),
}

SIZE_ORDINARY = 8  # elements of a 1-D array
MATRIX_ORDINARY = 5  # each size of a matrix or cube
HOOK_ORDINARY = 1000  # elements of an array that the row's hook sizes


# ---- The table ----------------------------------------------------------------------------

def load_generator():
    path = os.path.join(SOURCE, "tools", "gen_binding.py")
    found = importlib.util.spec_from_file_location("gen_binding_for_sweep", path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def table_plans():
    """[(method, routine, plan)] for every row of the table, by method name."""
    gen = load_generator()
    routines = gen.parse_header(HEADER)
    out = []
    for row in gen.parse_table(TABLE):
        plan, _, _ = gen.plan_row(row, routines[row["routine"]])
        out.append((row["method"], row["routine"], plan))
    return sorted(out)


def source_facts():
    """From the library's sources: the level range of each routine (its
    level check names it) and the keyword lists in the body of each public
    routine, in order."""
    levels, keys = {}, {}
    check = re.compile(r'qqlevl\(\s*(\d+)\s*,\s*(\d+)\s*,\s*"(\w+)"\s*\)')
    param = re.compile(r'qqpctx\(\s*"(\w+)"\s*\)')
    public = re.compile(r'^extern "C" [\w\s\*]*?\b(\w+)\s*\(', re.M)
    keylist = re.compile(r'"([A-Z0-9 ]{4}(?:\+[A-Z0-9 ]{1,4})+)"')
    for path in sorted(glob.glob(os.path.join(SOURCE, "src", "**", "*.cpp"), recursive=True)):
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for lo, hi, name in check.findall(text):
            levels.setdefault(name, (int(lo), int(hi)))
        for name in param.findall(text):
            levels.setdefault(name, (-1, -1))
        starts = [(m.start(), m.group(1)) for m in public.finditer(text)]
        for i, (at, name) in enumerate(starts):
            end = starts[i + 1][0] if i + 1 < len(starts) else len(text)
            keys.setdefault(name, keylist.findall(text[at:end]))
    return levels, keys


def plot_levels(routine, levels):
    """The levels a routine's calls run at: 0, and the lowest level of an
    open plot that it accepts."""
    lo, hi = levels.get(routine, (0, 3))
    if lo < 0:  # a parameter routine: any level
        return [0, 1]
    inside = max(lo, 1)
    if hi < 1:
        return [0]
    return [0, inside]


# ---- Arguments ----------------------------------------------------------------------------

class Param:
    """One argument of a method: kind 'i', 'd', 's', 's#', 'cb' or 'arr'."""

    def __init__(self, kind, name, ints=False, back=False, dims=(), ordinary=None):
        self.kind, self.name, self.ints, self.back = kind, name, ints, back
        self.dims = list(dims)  # argument positions of the sizes, or 'hook'
        self.ordinary = ordinary


def method_params(plan, keys):
    """The method's arguments in script order, with ordinary values."""
    params, pos_of = [], {}
    for k, p in enumerate(plan):
        if not p["unit"]:
            continue
        pos_of[k] = len(params)
        if p["role"] == "kCallback":
            params.append(Param("cb", p["name"]))
        elif p["unit"] == "O":
            params.append(Param("arr", p["name"], ints=p["code"] in ("I", "J"),
                                back=p["role"] == "kArrayBack", dims=p["dims"]))
        else:
            params.append(Param(p["unit"], p["name"]))
    sizes = set()
    for q in params:
        if q.kind == "arr":
            q.dims = ["hook" if d < 0 else pos_of[d] for d in q.dims]
            sizes.update(d for d in q.dims if d != "hook")
    texts = [q for q in params if q.kind == "s"]
    for j, q in enumerate(texts):
        lists = [kl for kl in keys if kl.split("+")[0].strip() not in ("", "NONE", "OFF")] or keys
        if j < len(lists):
            q.ordinary = lists[j].split("+")[0].strip() or "XYZ"
        else:
            q.ordinary = "XYZ"
    for i, q in enumerate(params):
        if q.kind == "i":
            multi = any(q2.kind == "arr" and len(q2.dims) > 1 and i in q2.dims for q2 in params)
            q.ordinary = (MATRIX_ORDINARY if multi else SIZE_ORDINARY) if i in sizes else 1
        elif q.kind == "d":
            q.ordinary = 1.0
        elif q.kind == "s#":
            q.ordinary = b"0123456789abcdef" * 4
        elif q.kind == "cb":
            q.ordinary = ignore
    return params


def size_of(q, args):
    """The sizes of an array: those its size arguments give (within 0..100;
    an extreme size keeps an ordinary array), or the hook's."""
    out = []
    for d in q.dims:
        if d == "hook":
            out.append(HOOK_ORDINARY)
            continue
        n = args[d]
        out.append(n if isinstance(n, int) and 0 <= n <= 100 else SIZE_ORDINARY)
    return out


def array_of(q, sizes, fill):
    """A fresh (nested) list of the sizes; fill(i) gives element i."""
    if not sizes:
        return []
    if len(sizes) == 1:
        return [fill(i) for i in range(sizes[0])]
    inner = 1
    for s in sizes[1:]:
        inner *= s
    return [array_of(q, sizes[1:], lambda j, i=i: fill(i * inner + j)) for i in range(sizes[0])]


def ordinary_array(q, sizes):
    if q.ints:
        return array_of(q, sizes, lambda i: i + 1)
    return array_of(q, sizes, lambda i: float(i + 1))


# Array replacements: (label, builder(q, sizes)).
ARRAY_VALUES = [
    ("[]", lambda q, s: []),
    ("short", lambda q, s: [1] if q.ints else [1.0]),
    ("nan", lambda q, s: array_of(q, s, lambda i: float("nan"))),
    ("inf", lambda q, s: array_of(q, s, lambda i: float("inf"))),
    ("-inf", lambda q, s: array_of(q, s, lambda i: float("-inf"))),
    ("1e308", lambda q, s: array_of(q, s, lambda i: 1e308 * (1 if i % 2 else -1))),
    ("3e9", lambda q, s: array_of(q, s, lambda i: 3e9 * (1 if i % 2 else -1))),
    ("INT_MAX", lambda q, s: array_of(q, s, lambda i: INT_MAX if i % 2 else INT_MIN)),
    ("2**31", lambda q, s: array_of(q, s, lambda i: 2**31)),
    ("zeros", lambda q, s: array_of(q, s, lambda i: 0)),
    ("-1", lambda q, s: array_of(q, s, lambda i: -1)),
    ("decreasing", lambda q, s: array_of(q, s, lambda i: 100 - i)),
    ("float in int", lambda q, s: array_of(q, s, lambda i: 1.5)),
    ("text items", lambda q, s: array_of(q, s, lambda i: "a")),
    ("None items", lambda q, s: array_of(q, s, lambda i: None)),
    ("meddler", lambda q, s: array_of(q, s, lambda i: Meddler() if i == 0 else i + 1)),
    ("flat", lambda q, s: [1.0] * (s[0] * (s[1] if len(s) > 1 else 1))),
    ("ragged", lambda q, s: [[1.0] * (k + 1) for k in range(s[0])]),
    ("tuple", lambda q, s: tuple(ordinary_array(q, s))),
    ("text", lambda q, s: "abcdefgh"),
    ("None", lambda q, s: None),
    ("number", lambda q, s: 5),
]


def element_count(sizes):
    n = 1
    for s in sizes:
        n *= s
    return n


def module_array(code, sizes, step=1):
    """An array.array of the type code with the elements 1, 2, ... (one in
    `step` of them read through a strided view)."""
    n = element_count(sizes) * step
    if code == "u":
        return array.array(code, "a" * n)
    if code in "fd":
        return array.array(code, [float(i + 1) for i in range(n)])
    return array.array(code, [i % 100 + 1 for i in range(n)])


def read_only_view(a):
    return memoryview(a).toreadonly()


# Objects of the standard library that expose a buffer, given for read and
# for written arrays alike: array.array of every type code, memoryviews
# (strided, read-only, of another element type), byte buffers. The routine
# reads and writes them in place when they fit (lend_buffer), through the
# converters when not.
ARRAY_VALUES += [("array.array " + code, lambda q, s, code=code: module_array(code, s))
                 for code in "bBhHiIlLqQfdu"]
ARRAY_VALUES += [
    ("memoryview d", lambda q, s: memoryview(module_array("d", s))),
    ("memoryview i", lambda q, s: memoryview(module_array("i", s))),
    ("memoryview strided", lambda q, s: memoryview(module_array("i" if q.ints else "d", s, 2))[::2]),
    ("memoryview read-only", lambda q, s: read_only_view(module_array("i" if q.ints else "d", s))),
    ("memoryview short", lambda q, s: memoryview(module_array("i" if q.ints else "d", [1]))),
    ("bytearray", lambda q, s: bytearray(element_count(s))),
    ("bytes", lambda q, s: bytes(element_count(s))),
]


def numpy_array(q, sizes, fill, dtype=None):
    n = 1
    for s in sizes:
        n *= s
    a = numpy.array([fill(i) for i in range(n)], dtype=dtype or (numpy.int32 if q.ints else numpy.float64))
    return a.reshape(sizes)


def masked(a):
    """A masked array with every other element masked."""
    return numpy.ma.masked_array(a, mask=numpy.arange(a.size).reshape(a.shape) % 2 == 1)


class ArrayLike:
    """An object that numpy reads through its __array__ only."""

    def __init__(self, a):
        self.a = a

    def __array__(self, dtype=None, copy=None):
        return self.a if dtype is None else self.a.astype(dtype)

    def __len__(self):
        return len(self.a)

    def __getitem__(self, i):
        raise KeyError(i)


def read_only(a):
    a.setflags(write=False)
    return a


# Arrays that expose a buffer: the binding reads a C-contiguous float64 or
# int32 buffer without element conversion, and everything else through the
# converters.
if numpy is not None:
    ARRAY_VALUES += [
        ("numpy nan", lambda q, s: numpy_array(q, s, lambda i: float("nan"), numpy.float64)),
        ("numpy INT_MAX", lambda q, s: numpy_array(q, s, lambda i: INT_MAX if i % 2 else INT_MIN,
                                                  numpy.int32)),
        ("numpy ordinary", lambda q, s: numpy_array(q, s, lambda i: i + 1)),
        ("numpy short", lambda q, s: numpy_array(q, [1], lambda i: 1)),
        ("numpy empty", lambda q, s: numpy_array(q, [0], lambda i: 1)),
        ("numpy float32", lambda q, s: numpy_array(q, s, lambda i: i + 1, numpy.float32)),
        ("numpy int64 beyond 32 bits", lambda q, s: numpy_array(q, s, lambda i: 2**40, numpy.int64)),
        ("numpy strided", lambda q, s: numpy_array(q, [2 * s[0]] + s[1:], lambda i: i + 1)[::2]),
        ("numpy 2-D", lambda q, s: numpy_array(q, s + [2], lambda i: i + 1)),
        ("numpy bytes", lambda q, s: numpy_array(q, s, lambda i: 1, numpy.uint8)),
        ("numpy read-only", lambda q, s: read_only(numpy_array(q, s, lambda i: i + 1))),
        ("numpy masked", lambda q, s: masked(numpy_array(q, s, lambda i: i + 1))),
        ("array-like", lambda q, s: ArrayLike(numpy_array(q, s, lambda i: i + 1))),
    ]


class Call:
    """One call of the sweep: method, level, format and which argument gets
    which value (position -1: all numbers at once, -2: the ordinary call)."""

    def __init__(self, method, routine, params, level, fmt, position, value):
        self.method, self.routine, self.params = method, routine, params
        self.level, self.fmt, self.position, self.value = level, fmt, position, value
        self.refused = False

    def arguments(self):
        """Fresh argument objects for the call."""
        n = len(self.params)
        ordinary = ORDINARY.get(self.method)
        base = list(ordinary) if ordinary and len(ordinary) == n else [q.ordinary for q in self.params]
        if self.position == -1:
            iv, dv = ALL_AT_ONCE[self.value]
            for i, q in enumerate(self.params):
                if q.kind == "i" and not any(p.kind == "arr" and i in p.dims for p in self.params):
                    base[i] = iv
                elif q.kind == "d":
                    base[i] = dv
        elif self.position >= 0:
            q = self.params[self.position]
            base[self.position] = replacement(q, self.value, base)
        for i, q in enumerate(self.params):
            if q.kind == "arr" and (i != self.position or self.position < 0):
                base[i] = ordinary_array(q, size_of(q, base))
            elif q.kind == "cb" and base[i] == "ignore":
                base[i] = ignore
        return base

    def describe(self):
        args = ", ".join(show(a) for a in self.arguments())
        where = "level 0" if self.level == 0 else "level %d, %s plot" % (self.level, self.fmt)
        return "%s(%s) at %s" % (self.method, args, where)


def values_for(q):
    return {"i": INT_VALUES, "d": DOUBLE_VALUES, "s": TEXT_VALUES, "s#": BYTE_VALUES,
            "cb": CALLBACK_VALUES, "arr": ARRAY_VALUES}[q.kind]


def replacement(q, index, base):
    value = values_for(q)[index]
    if q.kind == "arr":
        return value[1](q, size_of(q, base))
    if q.kind == "cb" and value == "ignore":
        return ignore
    if isinstance(value, list):
        return list(value)
    return value


def show(a):
    if isinstance(a, float):
        if math.isnan(a) or math.isinf(a):
            return "float('%r')" % a
        return repr(a)
    if isinstance(a, str) and len(a) > 24:
        return "%r * %d" % (a[0], len(a)) if a == a[0] * len(a) else repr(a[:24]) + "..."
    if numpy is not None and isinstance(a, numpy.ndarray):
        return "numpy.array(%s, shape %s%s)" % (a.dtype, a.shape,
                                                 "" if a.flags.c_contiguous else ", strided")
    if isinstance(a, (list, tuple)):
        items = [show(x) for x in a[:3]]
        if len(a) > 3:
            items.append("... %d items" % len(a))
        text = ", ".join(items)
        return "[%s]" % text if isinstance(a, list) else "(%s)" % text
    if callable(a) and hasattr(a, "__name__"):
        return a.__name__
    return repr(a)


def own_functions(module, methods):
    """The module's functions that are not rows of the table (its own
    quick plots and helpers), called with one or two plain values."""
    extra = []
    for name in sorted(dir(module)):
        if name.startswith("__") or name in methods or not callable(getattr(module, name)):
            continue
        extra.append(name)
    return extra


OWN_CALLS = [(), (INT_MAX,), (float("nan"),), ("x" * 1000,), (None,), ("XA", float("inf")),
             ("XA", "x" * 1000), ("projection", 0, 2**31), ("pie", 1, -1), ("window", 1, INT_MAX),
             ("projection", 1, 1, float("nan"), 1e308), ([1.0] * 3, [1.0] * 3, INT_MAX)]


class OwnCall(Call):
    def __init__(self, method, level, fmt, index):
        super().__init__(method, method, [], level, fmt, -2, index)

    def arguments(self):
        return [list(a) if isinstance(a, list) else a for a in OWN_CALLS[self.value]]


def build_calls(module):
    """The calls of the sweep in a fixed order. TALVEK_SWEEP_ONLY (method
    names separated by commas) limits them to those methods, for a run by
    hand."""
    levels, keys = source_facts()
    calls = []
    plans = table_plans()
    methods = {m for m, _, _ in plans}
    only = [m for m in os.environ.get("TALVEK_SWEEP_ONLY", "").split(",") if m]
    if only:
        plans = [p for p in plans if p[0] in only]

    def add(method, routine, params, position, value):
        lo, hi = levels.get(routine, (-1, -1))
        for level in plot_levels(routine, levels):
            fmt = FORMATS[len(calls) % len(FORMATS)]
            call = Call(method, routine, params, level, fmt, position, value)
            # The level check refuses the call (with warning 3) and nothing
            # changes: no plot after it needed.
            call.refused = lo >= 0 and not lo <= level <= hi
            calls.append(call)

    for method, routine, plan in plans:
        if method in NOT_CALLED:
            continue
        params = method_params(plan, keys.get(routine, []))
        add(method, routine, params, -2, 0)
        for pos, q in enumerate(params):
            for index in range(len(values_for(q))):
                add(method, routine, params, pos, index)
        if any(q.kind in ("i", "d") for q in params):
            for index in range(len(ALL_AT_ONCE)):
                add(method, routine, params, -1, index)
    for name in own_functions(module, methods):
        if name in NOT_CALLED or (only and name not in only):
            continue
        for index in range(len(OWN_CALLS)):
            for level in (0, 1):
                calls.append(OwnCall(name, level, FORMATS[len(calls) % len(FORMATS)], index))
    return calls


# ---- The child ----------------------------------------------------------------------------

def enter(module, level, fmt):
    """A fresh context at the level, with the output format chosen: no plot
    (level 0), a plot (1), with a 2-D axis system (2) or a 3-D one (3)."""
    if module.getlev() != 0:
        module.tlvfin()
    module.thrfin()
    module.delglb()
    module.filmod("DELE")
    module.metafl(fmt)
    if level == 0:
        return
    module.tlvini()
    if level == 2:
        module.graf(0.0, 10.0, 0.0, 2.0, 0.0, 10.0, 0.0, 2.0)
    elif level == 3:
        module.graf3(0.0, 10.0, 0.0, 2.0, 0.0, 10.0, 0.0, 2.0, 0.0, 10.0, 0.0, 2.0)


def aftermath(module):
    """Uses what the call may have set, as a script would go on: a plot (when
    none is open) with an axis system, a curve, a legend, texts, a number and
    a rectangle, ended and written."""
    m = module
    if m.getlev() == 0:
        m.tlvini()
    if m.getlev() == 1:
        m.titlin("Title", 1)
        m.graf(0.0, 10.0, 0.0, 2.0, 0.0, 10.0, 0.0, 2.0)
    m.curve([1.0, 2.0, 3.0, 4.0, 5.0], [0.5, 1.0, 1.5, 0.2, 1.8], 5)
    m.legini(" ", 2, 20)
    m.leglin(" ", "first", 1)
    m.leglin(" ", "second", 2)
    m.legend(" ", 3)
    m.messag("Text", 200, 200)
    m.number(3.25, 2, 300, 300)
    m.rectan(100, 100, 200, 200)
    m.title()
    m.endgrf()
    m.tlvfin()


def run_child(start, end):
    import talvek
    calls = build_calls(talvek)
    err = sys.stderr
    for i in range(start, min(end, len(calls))):
        c = calls[i]
        err.write("@@B %d\n" % i)
        err.flush()
        outcome = "ok"
        try:
            enter(talvek, c.level, c.fmt)
            getattr(talvek, c.method)(*c.arguments())
        except EXPECTED_ERRORS as e:
            outcome = "exc " + type(e).__name__
        except BaseException as e:  # noqa: B902 - any other is a finding
            outcome = "bad %s: %s" % (type(e).__name__, str(e).replace("\n", " ")[:200])
        try:
            # The converters raise before the routine runs: the library's
            # state is then the fresh one, whose aftermath the ordinary
            # call of the method has run already.
            if not outcome.startswith("exc ") and not c.refused:
                aftermath(talvek)
        except BaseException as e:  # noqa: B902 - its arguments are all good
            outcome = "bad after the call, %s: %s" % (type(e).__name__, str(e).replace("\n", " ")[:200])
        err.write("@@E %d %s\n" % (i, outcome))
        err.flush()
    try:
        enter(talvek, 0, "VAZA")
    except BaseException as e:  # noqa: B902
        err.write("@@X %s\n" % e)
    err.write("@@D\n")
    err.flush()


if __name__ == "__main__":
    run_child(int(sys.argv[1]), int(sys.argv[2]))
