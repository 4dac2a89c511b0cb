"""Sequences, matrices and cubes into arrays, and arrays back into lists:
through linfit (the module's array routine) and through the test module
talvek_probe, which runs the same converters and the same wrapper."""

import array
import textwrap
import unittest

import support
import talvek
import talvek_probe as probe

np = support.numpy

X = [0.0, 1.0, 2.0]
Y = [1.0, 3.0, 5.0]
FIT = talvek.linfit(X, Y, 3, "NONE")

OUT_OF_RANGE = (MemoryError, "out of range")
NOT_SEQUENCE = (ValueError, "parameter is not a sequence")
NO_FLOAT = (ValueError, "no floatingpoint element in sequence")
NO_INT = (ValueError, "no integer element in sequence")
NO_LENGTH = (ValueError, "sequence has no length")
SEQ_ERROR_V = (ValueError, "sequence error")
SEQ_ERROR_M = (MemoryError, "sequence error")
ROWS_DIFFER = (ValueError, "matrix rows have different lengths")
OVERFLOW = (OverflowError, "integer element does not fit in 32 bits")


class Shorty:
    """A sequence that claims 3 items but fails on item 1."""

    def __len__(self):
        return 3

    def __getitem__(self, i):
        if i >= 1:
            raise IndexError(i)
        return 1


class NoLength:
    def __len__(self):
        raise RuntimeError("no")

    def __getitem__(self, i):
        return 1.0


def outcome(func, *args):
    """The result, or the exception's type and text. The tables check the
    kind of a too-short sequence ("out of range"); the lengths that its
    message gives are checked by MessagesTest."""
    try:
        return func(*args)
    except Exception as e:  # noqa: BLE001 (the type and text are what is checked)
        text = str(e)
        if isinstance(e, MemoryError) and text.startswith("out of range: "):
            text = "out of range"
        return (type(e), text)


def shape_error(method, arg, got, want):
    where = "%s() argument %s" % (method, arg) if method else "argument"
    return (ValueError, "%s has shape %s, expected %s" % (where, got, want))


class SequenceTableTest(unittest.TestCase):
    """x of linfit in many forms: each gives the list result or the error."""

    def test_cases(self):
        cases = [
            ("list of floats", X, FIT),
            ("list of ints", [0, 1, 2], FIT),
            ("tuple", (0.0, 1.0, 2.0), FIT),
            ("bools as ints", [False, True, 2], FIT),
            ("longer than n", X + [99.0, "x"], FIT),
            ("array.array d", array.array("d", X), FIT),
            ("array.array i", array.array("i", [0, 1, 2]), FIT),
            ("array.array f", array.array("f", X), FIT),
            ("bytes are small ints", b"\x00\x01\x02", FIT),
            ("range", range(3), FIT),
            ("shorter than n", [0.0, 1.0], OUT_OF_RANGE),
            ("empty", [], OUT_OF_RANGE),
            ("nested list", [[0.0], [1.0], [2.0]], NO_FLOAT),
            ("string element", [0.0, "1", 2.0], NO_FLOAT),
            ("None element", [0.0, None, 2.0], NO_FLOAT),
            ("string as array", "012", NO_FLOAT),
            ("number", 5, NOT_SEQUENCE),
            ("dict", {0: 0.0, 1: 1.0, 2: 2.0}, NOT_SEQUENCE),
            ("generator", (v for v in X), NOT_SEQUENCE),
            ("set", {0.0, 1.0, 2.0}, NOT_SEQUENCE),
            ("item fails", Shorty(), SEQ_ERROR_V),
            ("length fails", NoLength(), NO_LENGTH),
            ("int beyond 32 bits", [0, 2 ** 31, 2], OVERFLOW),
            ("negative int beyond 32 bits", [0, -2 ** 31 - 1, 2], OVERFLOW),
            ("huge int", [0, 10 ** 30, 2], OVERFLOW),
        ]
        # The numpy cases last: without numpy (outside CI) the others still ran.
        for with_numpy in (False, True):
            if with_numpy:
                support.need_module(self, "numpy")
                cases = [
                    ("numpy float64", np.array(X), FIT),
                    ("numpy int32", np.array([0, 1, 2], dtype=np.int32), FIT),
                    ("numpy int64", np.array([0, 1, 2], dtype=np.int64), FIT),
                    ("numpy float64 strided", np.array([0.0, 9.0, 1.0, 9.0, 2.0])[::2], FIT),
                    ("numpy float64 big-endian", np.array(X, dtype=">f8"), FIT),
                    ("numpy float32", np.array(X, dtype=np.float32), FIT),
                    ("numpy float16", np.array(X, dtype=np.float16), FIT),
                    ("numpy float32 big-endian", np.array(X, dtype=">f4"), FIT),
                    ("numpy uint8", np.array([0, 1, 2], dtype=np.uint8), FIT),
                    ("numpy int8", np.array([0, 1, 2], dtype=np.int8), FIT),
                    ("numpy int16 big-endian", np.array([0, 1, 2], dtype=">i2"), FIT),
                    ("numpy uint64", np.array([0, 1, 2], dtype=np.uint64), FIT),
                    ("numpy bool", np.array([False, True, True]), [0.0, 1.0, 1.0]),
                    ("numpy float32 strided", np.array([0, 9, 1, 9, 2], dtype=np.float32)[::2], FIT),
                    ("numpy float32 reversed", np.array([2, 1, 0], dtype=np.float32)[::-1], FIT),
                    ("numpy column of a 2-D array", np.array([[0.0, 5.0], [1.0, 5.0], [2.0, 5.0]])[:, 0], FIT),
                    ("numpy uint32 beyond 32 bits", np.array([0, 2 ** 32 - 1, 2], dtype=np.uint32), OVERFLOW),
                    ("numpy complex", np.array(X, dtype=complex), NO_FLOAT),
                    ("numpy object floats", np.array(X, dtype=object), FIT),
                    ("numpy strings", np.array(["0", "1", "2"]), NO_FLOAT),
                    ("list of numpy float32", [np.float32(0), np.float32(1), np.float32(2)], FIT),
                    ("list of numpy float16 and uint8", [np.float16(0), np.uint8(1), np.int64(2)], FIT),
                    ("numpy longer", np.array(X + [7.0]), FIT),
                    ("numpy shorter", np.array(X[:2]), OUT_OF_RANGE),
                    ("numpy empty", np.array([]), OUT_OF_RANGE),
                    ("numpy 2-D", np.array([[0.0], [1.0], [2.0]]), NO_FLOAT),
                    ("numpy 0-D", np.array(1.0), NO_LENGTH),
                    ("list with a 0-D array", [np.array(0.0), 1.0, 2.0], FIT),
                    ("numpy int64 beyond 32 bits", np.array([0, 2 ** 33, 2]), OVERFLOW),
                    ("list of numpy floats", [np.float64(0), np.float64(1), np.float64(2)], FIT),
                ]
            for label, x, expected in cases:
                with self.subTest(label):
                    if isinstance(expected, list):  # a line through other points
                        expected = talvek.linfit(expected, Y, 3, "NONE")
                    self.assertEqual(outcome(talvek.linfit, x, Y, 3, "NONE"), expected)

    def test_count_below_one_converts_nothing(self):
        for n in (0, -1, -2 ** 31):
            with self.subTest(n=n):
                self.assertIsNone(talvek.linfit(5, "not a sequence", n, "NONE"))

    def test_later_failure_wins_and_no_exception_is_left_behind(self):
        self.assertEqual(outcome(talvek.linfit, "abc", 5, 3, "NONE"), NOT_SEQUENCE)
        self.assertEqual(outcome(talvek.linfit, 5, "abc", 3, "NONE"), NO_FLOAT)
        self.assertEqual(outcome(talvek.linfit, [1], Y, 3, "NONE"), OUT_OF_RANGE)
        # A good second sequence after a failed first: the first's error, and
        # the interpreter carries on normally.
        self.assertEqual(outcome(talvek.linfit, [0, 2 ** 40, 1], Y, 3, "NONE"), OVERFLOW)
        self.assertEqual(talvek.linfit(X, Y, 3, "NONE"), FIT)
        self.assertEqual(outcome(probe.prsum, Shorty(), 3), SEQ_ERROR_V)


class ConverterTableTest(unittest.TestCase):
    """The converters themselves, through talvek_probe.conv."""

    def check(self, cases):
        for label, args, expected in cases:
            with self.subTest(label):
                self.assertEqual(outcome(probe.conv, *args), expected)

    def test_seq_length(self):
        self.assertEqual(probe.length([1, 2, 3]), 3)
        self.assertEqual(outcome(probe.length, 3), NOT_SEQUENCE)
        self.assertEqual(outcome(probe.length, NoLength()), NO_LENGTH)

    def test_ints(self):
        self.check([
            ("list", ("ints", [1, 2, 3], 3), [1, 2, 3]),
            ("tuple, first n", ("ints", (1, 2, 3, 4), 2), [1, 2]),
            ("bools", ("ints", [True, False], 2), [1, 0]),
            ("limits", ("ints", [2 ** 31 - 1, -2 ** 31], 2), [2 ** 31 - 1, -2 ** 31]),
            ("float element", ("ints", [1, 2.0], 2), NO_INT),
            ("string", ("ints", "12", 2), NO_INT),
            ("short", ("ints", [1], 2), OUT_OF_RANGE),
            ("item fails", ("ints", Shorty(), 3), SEQ_ERROR_M),
            ("beyond 32 bits", ("ints", [2 ** 31], 1), OVERFLOW),
            ("longs like ints", ("longs", [4, 5], 2), [4, 5]),
            ("longs float", ("longs", [4, 5.5], 2), NO_INT),
            ("zero count", ("ints", [], 0), []),
            ("negative count", ("ints", [1], -1), (MemoryError, "out of memory")),
            ("array.array i", ("ints", array.array("i", [7, 8]), 2), [7, 8]),
            ("array.array d", ("ints", array.array("d", [7, 8]), 2), NO_INT),
        ])
        if support.need_module(self, "numpy"):
            self.check([
                ("numpy int32", ("ints", np.array([7, -8], dtype=np.int32), 2), [7, -8]),
                ("numpy int64", ("ints", np.array([7, -8]), 2), [7, -8]),
                ("numpy float64", ("ints", np.array([7.0, 8.0]), 2), NO_INT),
                ("numpy bool", ("ints", np.array([True, False]), 2), [1, 0]),
                ("numpy uint8", ("ints", np.array([255, 0], dtype=np.uint8), 2), [255, 0]),
                ("numpy int64 strided", ("ints", np.arange(10)[::3], 3), [0, 3, 6]),
                ("numpy int32 limits", ("ints", np.array([2 ** 31 - 1, -2 ** 31], dtype=np.int64), 2),
                 [2 ** 31 - 1, -2 ** 31]),
                ("numpy int64 beyond 32 bits", ("ints", np.array([2 ** 31]), 1), OVERFLOW),
                ("numpy uint32 beyond 32 bits", ("ints", np.array([2 ** 31], dtype=np.uint32), 1), OVERFLOW),
                ("numpy float32", ("ints", np.array([7, 8], dtype=np.float32), 2), NO_INT),
                ("list of numpy float32", ("ints", [np.float32(7)], 1), NO_INT),
                ("list of numpy uint16", ("ints", [np.uint16(7)], 1), [7]),
            ])

    def test_matrices(self):
        nested = [[1.0, 2.0, 3.0], [4.0, 5.0, 6.0]]
        flat = [1.0, 2.0, 3.0, 4.0, 5.0, 6.0]
        self.check([
            ("nested 2 by 3", ("matrix", nested, 2, 3), flat),
            ("flat", ("matrix", flat, 2, 3), flat),
            ("transposed totals pass", ("matrix", nested, 3, 2), flat),
            ("tuples of tuples", ("matrix", tuple(map(tuple, nested)), 2, 3), flat),
            ("more rows than n", ("matrix", nested + [[7, 8, 9]], 1, 3), [1.0, 2.0, 3.0]),
            ("ints", ("imatrix", [[1, 2], [3, 4]], 2, 2), [1, 2, 3, 4]),
            ("ints with float", ("imatrix", [[1, 2], [3, 4.0]], 2, 2), NO_INT),
            ("short row", ("matrix", [[1, 2, 3], [4, 5]], 2, 3), ROWS_DIFFER),
            ("long row", ("matrix", [[1, 2], [4, 5, 6]], 2, 2), ROWS_DIFFER),
            ("too few", ("matrix", nested, 3, 3), OUT_OF_RANGE),
            ("empty", ("matrix", [], 1, 1), SEQ_ERROR_V),
            ("empty rows", ("matrix", [[], []], 1, 1), OUT_OF_RANGE),
            ("not a sequence", ("matrix", 3.0, 1, 1), NOT_SEQUENCE),
            ("string element", ("matrix", [[1, "2"], [3, 4]], 2, 2), NO_FLOAT),
            ("strings as rows", ("matrix", ["12", "34"], 2, 2), NO_FLOAT),
            ("number then rows", ("matrix", [1.0, [2.0, 3.0]], 1, 1), ROWS_DIFFER),
            ("rows then numbers", ("matrix", [[], 1.0, 2.0], 0, 0), ROWS_DIFFER),
        ])
        if support.need_module(self, "numpy"):
            a = np.array(nested)
            self.check([
                ("numpy 2-D", ("matrix", a, 2, 3), flat),
                ("numpy 2-D transposed view", ("matrix", a.T, 3, 2), [1.0, 4.0, 2.0, 5.0, 3.0, 6.0]),
                ("numpy flat", ("matrix", a.ravel(), 2, 3), flat),
                ("numpy int32 2-D", ("imatrix", a.astype(np.int32), 2, 3), [1, 2, 3, 4, 5, 6]),
                ("numpy other shape", ("matrix", a, 3, 3), shape_error(None, None, "(2, 3)", "(3, 3)")),
                ("numpy transposed shape", ("matrix", a, 3, 2), shape_error(None, None, "(2, 3)", "(3, 2)")),
                ("numpy more rows than n", ("matrix", np.vstack([a, a]), 2, 3),
                 shape_error(None, None, "(4, 3)", "(2, 3)")),
                ("numpy flat too few", ("matrix", a.ravel()[:5], 2, 3), OUT_OF_RANGE),
                ("numpy flat longer", ("matrix", np.arange(8.0), 2, 3), [float(v) for v in range(6)]),
                ("numpy float32 2-D", ("matrix", a.astype(np.float32), 2, 3), flat),
                ("numpy strided 2-D", ("matrix", np.array([[1, 0, 2, 0, 3], [4, 0, 5, 0, 6]])[:, ::2], 2, 3),
                 flat),
                ("numpy Fortran order", ("matrix", np.asfortranarray(a), 2, 3), flat),
                ("numpy uint8 int matrix", ("imatrix", a.astype(np.uint8), 2, 3), [1, 2, 3, 4, 5, 6]),
                ("numpy float int matrix", ("imatrix", a, 2, 3), NO_INT),
                ("numpy 3-D as matrix", ("matrix", a.reshape(1, 2, 3), 1, 1), NO_FLOAT),
                ("numpy no rows", ("matrix", np.zeros((0, 3)), 1, 1), SEQ_ERROR_V),
                ("numpy empty rows", ("matrix", np.zeros((2, 0)), 1, 1), OUT_OF_RANGE),
            ])

    def test_cubes(self):
        cube = [[[1, 2], [3, 4]], [[5, 6], [7, 8]]]
        flat = [float(v) for v in range(1, 9)]
        self.check([
            ("nested", ("cube", cube, 2, 2, 2), flat),
            ("flat", ("cube", list(range(1, 9)), 2, 2, 2), flat),
            ("longer rows ignored", ("cube", [[[1, 2], [3, 4, 9]], [[5, 6], [7, 8, 9]]], 2, 2, 2),
             flat),
            ("short row", ("cube", [[[1, 2], [3]], [[5, 6], [7, 8]]], 2, 2, 2), SEQ_ERROR_M),
            ("plane of other size", ("cube", [[[1, 2], [3, 4]], [[5, 6]]], 1, 2, 2), ROWS_DIFFER),
            ("matrix where a cube is expected", ("cube", [[1, 2], [3, 4]], 1, 2, 2), NO_LENGTH),
            ("too few", ("cube", cube, 2, 2, 3), OUT_OF_RANGE),
            ("empty", ("cube", [], 1, 1, 1), SEQ_ERROR_V),
            ("empty plane", ("cube", [[]], 1, 1, 1), SEQ_ERROR_V),
            ("not a sequence", ("cube", None, 1, 1, 1), NOT_SEQUENCE),
        ])
        if support.need_module(self, "numpy"):
            a = np.array(cube, dtype=float)
            self.check([
                ("numpy 3-D", ("cube", a, 2, 2, 2), flat),
                ("numpy flat", ("cube", a.ravel(), 2, 2, 2), flat),
                ("numpy 2-D as cube", ("cube", a.reshape(2, 4), 1, 2, 2), NO_LENGTH),
                ("numpy other shape", ("cube", a, 2, 2, 1), shape_error(None, None, "(2, 2, 2)", "(2, 2, 1)")),
                ("numpy float32 transposed", ("cube", a.astype(np.float32).transpose(2, 1, 0), 2, 2, 2),
                 a.transpose(2, 1, 0).ravel().tolist()),
            ])

    def test_numpy_large_array_equals_list(self):
        support.need_module(self, "numpy")
        values = np.linspace(-1e6, 1e6, 100001)
        self.assertEqual(probe.prsum(values, values.size), probe.prsum(values.tolist(), values.size))
        self.assertEqual(probe.conv("doubles", values, 5), values[:5].tolist())


def address(obj):
    """The address of the first element of a buffer object, as a float (the
    probe compares it with the pointer the routine got)."""
    return float(np.asarray(obj).__array_interface__["data"][0])


def unaligned(values, dtype):
    """The values in a buffer that starts one byte past an aligned one."""
    raw = np.zeros(np.dtype(dtype).itemsize * len(values) + 1, dtype=np.uint8)
    a = np.frombuffer(raw.data, dtype=dtype, count=len(values), offset=1)
    a[:] = values
    return a


class LendingTest(unittest.TestCase):
    """Arrays that the routine only reads reach it without a copy when their
    buffer is C-contiguous, aligned, in the machine's byte order and of the
    routine's exact element type; every other array is copied, with the
    same values."""

    def lent(self, kind, obj, *sizes):
        func = {"doubles": probe.prlent, "ints": probe.prilnt, "matrix": probe.prmlnt, "cube": probe.prclnt}[kind]
        return func(obj, *sizes, address(obj))

    def test_which_buffers_are_lent(self):
        support.need_module(self, "numpy")
        d = np.arange(6.0)
        i = np.arange(6, dtype=np.int32)
        frozen = d.copy()
        frozen.flags.writeable = False
        m = np.arange(12.0).reshape(3, 4)
        c = np.arange(24.0).reshape(2, 3, 4)
        cases = [
            ("float64", ("doubles", d, 6), 1),
            ("float64 longer than n", ("doubles", d, 4), 1),
            ("float64 read-only", ("doubles", frozen, 6), 1),
            ("array.array d", ("doubles", array.array("d", d.tolist()), 6), 1),
            ("memoryview of float64", ("doubles", memoryview(d), 6), 1),
            ("float64 every second", ("doubles", np.arange(12.0)[::2], 6), 0),
            ("float32", ("doubles", d.astype(np.float32), 6), 0),
            ("float64 big-endian", ("doubles", d.astype(">f8"), 6), 0),
            ("float64 unaligned", ("doubles", unaligned(d, np.float64), 6), 0),
            ("int32 as doubles", ("doubles", i, 6), 0),
            # Not lent, and the copy refuses it as it refuses nested lists.
            ("2-D float64 as a sequence", ("doubles", m, 3), NO_FLOAT),
            ("int32", ("ints", i, 6), 1),
            ("int64 as ints", ("ints", i.astype(np.int64), 6), 0),
            ("int32 big-endian", ("ints", i.astype(">i4"), 6), 0),
            ("int32 unaligned", ("ints", unaligned(i, np.int32), 6), 0),
            ("matrix of the shape", ("matrix", m, 3, 4), 1),
            ("matrix flat", ("matrix", m.ravel(), 3, 4), 1),
            ("matrix flat, longer", ("matrix", np.arange(20.0), 3, 4), 1),
            ("matrix in Fortran order", ("matrix", np.asfortranarray(m), 3, 4), 0),
            ("matrix float32", ("matrix", m.astype(np.float32), 3, 4), 0),
            ("cube of the shape", ("cube", c, 2, 3, 4), 1),
            ("cube flat", ("cube", c.ravel(), 2, 3, 4), 1),
            ("cube transposed", ("cube", c.transpose(2, 1, 0).copy().transpose(2, 1, 0), 2, 3, 4), 0),
        ]
        for name, (kind, obj, *sizes), want in cases:
            with self.subTest(name):
                self.assertEqual(outcome(self.lent, kind, obj, *sizes), want)

    def test_copied_and_lent_arrays_give_the_same_values(self):
        support.need_module(self, "numpy")
        z = np.linspace(-2.0, 5.0, 12).reshape(3, 4) ** 3
        copies = [z.tolist(), z.astype(">f8"), np.asfortranarray(z), unaligned(z.ravel(), np.float64)]
        want = probe.prmsum(z, 3, 4, 2, 1)
        self.assertEqual(want, (float(z[2, 1]), sum(z.ravel().tolist())))
        for other in copies:
            with self.subTest(type(other).__name__):
                self.assertEqual(probe.prmsum(other, 3, 4, 2, 1), want)
        v = np.array([3, -7, 2**31 - 1, -2**31, 5], dtype=np.int32)
        self.assertEqual(probe.prisum(v, 4), probe.prisum(v.tolist(), 4))
        self.assertEqual(probe.prisum(v, 5), probe.prisum(v.astype(">i4"), 5))

    def test_large_copies_in_turn(self):
        # Copies of 128 KiB and more are kept for the next call: arrays of
        # other sizes in turn, given as lists, other dtypes and written
        # back, keep their own values.
        support.need_module(self, "numpy")
        for size in (300000, 20000, 700000, 300000, 160000, 1000000, 300000):
            v = np.linspace(-1.0, 1.0, size) + size
            with self.subTest(size=size):
                single = v.astype(np.float32)
                self.assertEqual(probe.prsum(single, size), probe.prsum(single.tolist(), size))
                self.assertEqual(probe.prisum(np.arange(size, dtype=np.int64) % 7, size), sum(k % 7 for k in range(size)))
                back = v.copy()
                probe.prscal(back, size - 1, 2.0)
                self.assertTrue(np.array_equal(back[:-1], 2.0 * v[:-1]))
                self.assertEqual(back[-1], v[-1])
                m = v[: size // 4 * 4].reshape(-1, 4)
                self.assertEqual(probe.prmsum(np.asfortranarray(m), m.shape[0], 4, 1, 2),
                                 (m[1, 2], sum(m.ravel().tolist())))

    def test_wrong_shapes_and_short_buffers_still_raise(self):
        support.need_module(self, "numpy")
        self.assertEqual(outcome(probe.prmlnt, np.zeros((4, 3)), 3, 4, 0.0),
                         shape_error("prmlnt", "z", "(4, 3)", "(3, 4)"))
        self.assertEqual(outcome(probe.prlent, np.zeros(2), 3, 0.0), OUT_OF_RANGE)
        self.assertEqual(outcome(probe.prmlnt, np.zeros(11), 3, 4, 0.0), OUT_OF_RANGE)
        # An array longer than n is written in its first n elements only.
        a = np.arange(4.0)
        probe.prscal(a, 3, 2.0)
        self.assertEqual(a.tolist(), [0.0, 2.0, 4.0, 3.0])


def strided(a):
    """A copy of the array whose last axis is every second element of a
    larger buffer: never lent, so the routine gets a copy for each argument
    it is given for, written back after the call in argument order."""
    a = np.asarray(a)
    twin = np.zeros(a.shape + (2,), dtype=a.dtype)[..., 0]
    twin[...] = a
    return twin


def frozen(a):
    a = np.array(a)
    a.flags.writeable = False
    return a


def message(func, *args):
    """The exception's type and whole text, or None."""
    try:
        func(*args)
    except Exception as e:  # noqa: BLE001
        return (type(e), str(e))
    return None


def values(results):
    """Routine results with every array turned into nested lists."""
    return [r.tolist() if hasattr(r, "tolist") else r for r in results]


class WrittenInPlaceTest(unittest.TestCase):
    """Arrays that the routine writes are lent to it as well when their
    buffer is writable, C-contiguous, aligned, native and of the routine's
    element type (the routine writes the caller's memory, no write-back);
    the results are those of lists and of copies in every case."""

    def setUp(self):
        support.need_module(self, "numpy")

    def test_which_written_arrays_are_lent(self):
        d = np.zeros(6)
        i = np.zeros(6, dtype=np.int32)
        m = np.zeros((3, 4))
        big = np.full(10, -7.0)
        cases = [
            ("float64", ("x", d, 6), 1),
            ("float64 longer than n", ("x", np.zeros(9), 6), 1),
            ("slice of a larger float64", ("x", big[2:8], 6), 1),
            ("array.array d", ("x", array.array("d", [0.0] * 6), 6), 1),
            ("memoryview of float64", ("x", memoryview(np.zeros(6)), 6), 1),
            ("float64 every second", ("x", np.zeros(12)[::2], 6), 0),
            ("float64 reversed", ("x", np.zeros(6)[::-1], 6), 0),
            ("float32", ("x", np.zeros(6, dtype=np.float32), 6), 0),
            ("float64 big-endian", ("x", np.zeros(6, dtype=">f8"), 6), 0),
            ("float64 unaligned", ("x", unaligned(np.zeros(6), np.float64), 6), 0),
            ("int32 as doubles", ("x", np.zeros(6, dtype=np.int32), 6), 0),
            ("list", ("x", [0.0] * 6, 6), 0),
            ("int32", ("v", i, 6), 1),
            ("array.array i", ("v", array.array("i", [0] * 6), 6), 1),
            ("int64 as ints", ("v", np.zeros(6, dtype=np.int64), 6), 0),
            ("int32 big-endian", ("v", np.zeros(6, dtype=">i4"), 6), 0),
            ("int32 every second", ("v", np.zeros(12, dtype=np.int32)[::2], 6), 0),
            ("matrix of the shape", ("z", m, 3, 4), 1),
            ("matrix flat", ("z", np.zeros(12), 3, 4), 1),
            ("matrix in Fortran order", ("z", np.asfortranarray(np.zeros((3, 4))), 3, 4), 0),
            ("matrix float32", ("z", np.zeros((3, 4), dtype=np.float32), 3, 4), 0),
            ("matrix of another shape", ("z", np.zeros((4, 3)), 3, 4), shape_error("prmwln", "z", "(4, 3)", "(3, 4)")),
        ]
        func = {"x": probe.prwlnt, "v": probe.priwln, "z": probe.prmwln}
        for name, (kind, obj, *sizes), want in cases:
            with self.subTest(name):
                where = address(obj) if hasattr(obj, "__len__") and not isinstance(obj, list) else 0.0
                self.assertEqual(outcome(func[kind], obj, *sizes, where), want)
                if isinstance(want, int):
                    # Lent or copied, the caller's array holds what was written.
                    count = sizes[0] * (sizes[1] if len(sizes) > 1 else 1)
                    got = np.asarray(obj, dtype=float).ravel()[:count]
                    expected = np.arange(count) + (1.0 if kind == "v" else 0.5)
                    expected = expected.astype(np.asarray(obj).dtype)  # as stored in an int array
                    self.assertEqual(got.tolist(), expected.tolist())
        # The slice was written in its own elements only.
        self.assertEqual(big.tolist(), [-7.0, -7.0, 0.5, 1.5, 2.5, 3.5, 4.5, 5.5, -7.0, -7.0])

    def routines(self):
        """(name, initial outputs, call): library routines that write arrays
        (whole, or as many elements as they report); call takes the output
        arrays and returns the routine's result."""
        gx, gy = np.arange(5.0), np.arange(4.0)
        grid = np.add.outer(np.sin(gx), 0.5 * gy)
        px, py = (a.ravel() for a in np.meshgrid(gx, gy))
        px = px + 0.1 * py
        pz = np.sin(px) + 0.5 * py
        n = len(px)
        tri = [np.zeros(2 * n + 1, dtype=np.int32) for _ in range(3)]
        nt = talvek.triang(np.r_[px, 0.0, 0.0, 0.0], np.r_[py, 0.0, 0.0, 0.0], n, *tri, 2 * n + 1)
        self.assertGreater(nt, 0)
        int_out = lambda count: np.zeros(count, dtype=np.int32)  # noqa: E731
        return [
            ("tripts", [np.zeros(40), np.zeros(40), int_out(8)],
             lambda xp, yp, nl: talvek.tripts(px, py, pz, n, *tri, nt, 0.9, xp, yp, 40, nl, 8)),
            ("conpts", [np.zeros(40), np.zeros(40), int_out(8)],
             lambda xr, yr, nr: talvek.conpts(gx, 5, gy, 4, grid, 0.9, xr, yr, 40, nr, 8)),
            ("trfmat", [np.zeros((3, 7))], lambda z2: talvek.trfmat(grid, 5, 4, z2, 3, 7)),
            ("txture", [np.zeros((6, 5), dtype=np.int32)], lambda m: talvek.txture(m, 6, 5)),
            ("bezier", [np.zeros(7), np.zeros(7)],
             lambda xp, yp: talvek.bezier([0.0, 1.0, 3.0, 4.0], [0.0, 2.0, 2.0, 0.0], 4, xp, yp, 7)),
            ("sortr2", [np.array([3.0, -1.0, 2.5, 8.0, 0.0]), np.array([1.0, 2.0, 3.0, 4.0, 5.0])],
             lambda x, y: talvek.sortr2(x, y, 5, "D")),
            ("trfco2", [np.array([1.0, 0.0, -2.0, 3.0]), np.array([1.0, 2.0, 0.5, -4.0])],
             lambda x, y: talvek.trfco2(x, y, 4, "RECT", "POLA")),
            ("trfco3", [np.array([1.0, 0.0, -2.0]), np.array([1.0, 2.0, 0.5]), np.array([0.5, -1.0, 2.0])],
             lambda x, y, z: talvek.trfco3(x, y, z, 3, "RECT", "SPHE")),
            # Written as far as the routine reports: copied, never lent
            # (histog leaves sorted values beyond the count in xh).
            ("histog", [np.full(6, -1.0), np.full(6, -1.0)],
             lambda xh, yh: talvek.histog([3.0, 1.0, 3.0, 2.0, 1.0, 3.0], 6, xh, yh)),
            ("triang", [int_out(9), int_out(9), int_out(9)],
             lambda a, b, c: talvek.triang([0.0, 1.0, 0.0, 1.0, 0.0, 0.0, 0.0], [0.0, 0.0, 1.0, 1.0, 0.0, 0.0, 0.0],
                                           4, a, b, c, 9)),
        ]

    def test_results_equal_those_of_lists_and_copies(self):
        for name, initial, call in self.routines():
            lent = [a.copy() for a in initial]
            want = call(*lent)
            want_arrays = values(lent)
            self.assertTrue(any(np.any(a != b) for a, b in zip(lent, initial)), name)  # the routine wrote
            kinds = [
                ("lists", lambda a: a.tolist(), lambda a: a),
                ("strided", strided, lambda a: a),
                ("float32 and int64", lambda a: a.astype(np.float32 if a.dtype == np.float64 else np.int64),
                 lambda a: np.asarray(a, dtype=np.float32 if np.asarray(a).dtype == np.float64 else np.int64)),
                ("Fortran order", lambda a: np.asfortranarray(a.copy()), lambda a: a),
                ("float64 and int32 in a larger buffer", lambda a: np.concatenate([a.ravel(), a.ravel()])[:a.size],
                 lambda a: a),
                # Buffers whose exporter points the view's shape and strides
                # into the view record itself: lent, and read while lent.
                ("array.array", module_array, lambda a: a),
                ("memoryview of array.array", lambda a: memoryview(module_array(a)), lambda a: a),
            ]
            for kind, make, expect in kinds:
                with self.subTest(routine=name, arrays=kind):
                    outs = [make(a) for a in initial]
                    self.assertEqual(call(*outs), want)
                    self.assertEqual(values([np.asarray(o).reshape(a.shape) for o, a in zip(outs, initial)]),
                                     values([expect(a) for a in lent]))
            with self.subTest(routine=name, arrays="read-only"):
                # As before: the routine runs, the write-back fails and the
                # arrays stay as they were.
                outs = [frozen(a) for a in initial]
                self.assertEqual(outcome(call, *outs), (ValueError, "assignment destination is read-only"))
                self.assertEqual(values(outs), values(initial))
            self.assertEqual(values(lent), want_arrays)

    def test_too_short_or_misshapen_writable_arrays_raise_as_before(self):
        calls = probe.prcall()
        short = np.full(2, 9.0)
        self.assertEqual(message(probe.prwlnt, short, 3, address(short)),
                         (MemoryError, "out of range: prwlnt() argument x has 2 elements, the routine reads 3"))
        self.assertEqual(message(probe.prmwln, np.zeros(11), 3, 4, 0.0),
                         (MemoryError, "out of range: prmwln() argument z has 11 elements, the routine reads 12 (3 x 4)"))
        self.assertEqual(probe.prcall(), calls)  # the routine was not called
        self.assertEqual(short.tolist(), [9.0, 9.0])
        xp = np.zeros(39)
        self.assertEqual(message(talvek.bezier, [0.0, 1.0], [0.0, 1.0], 2, xp, np.zeros(40), 40),
                         (MemoryError, "out of range: bezier() argument xp has 39 elements, the routine reads 40"))
        self.assertEqual(outcome(talvek.trfmat, np.zeros((5, 4)), 5, 4, np.zeros((7, 3)), 3, 7),
                         shape_error("trfmat", "z2", "(7, 3)", "(3, 7)"))

    def test_one_array_for_two_arguments_gives_the_result_of_copies(self):
        # The reference: the same call on a strided twin, which is copied
        # for each argument and written back in argument order.
        cases = [
            ("sortr2 x and y", np.array([3.0, -1.0, 2.5, 8.0, 0.0]), lambda a: talvek.sortr2(a, a, 5, "A")),
            ("trfco2 x and y", np.array([1.0, 0.0, -2.0, 3.0]), lambda a: talvek.trfco2(a, a, 4, "RECT", "POLA")),
            ("trfmat input and output", np.arange(16.0) ** 2, lambda z: talvek.trfmat(z, 4, 4, z, 3, 3)),
            ("bezier control points and curve", np.array([0.0, 1.0, 3.0, 4.0, 5.0, 6.0, 7.0]),
             lambda a: talvek.bezier(a, a[::-1].copy(), 4, a, np.zeros(7), 7)),
        ]
        for name, start, call in cases:
            with self.subTest(name):
                a, twin = start.copy(), strided(start)
                self.assertEqual(call(a), call(twin))
                self.assertEqual(a.tolist(), twin.tolist())

    def test_views_of_one_buffer(self):
        base = np.array([1.0, 0.0, -2.0, 3.0, 0.5, 2.0, -1.0, 4.0, 0.25, -3.0, 6.0, 1.5])
        cases = [
            # Two outputs that share elements 3 to 5.
            ("overlapping outputs", lambda b: talvek.trfco2(b[0:6], b[3:9], 6, "RECT", "POLA")),
            # Output over the input it reads.
            ("output over the input", lambda b: talvek.bezier(b[0:4], b[4:8], 4, b[2:9], np.zeros(7), 7)),
            ("input and output, matrices", lambda b: talvek.trfmat(b[0:12], 3, 4, b[4:10], 2, 3)),
            # Views that share no element: both lent, same result.
            ("separate halves", lambda b: talvek.sortr2(b[0:6], b[6:12], 6, "D")),
        ]
        for name, call in cases:
            with self.subTest(name):
                b, twin = base.copy(), strided(base)
                self.assertEqual(call(b), call(twin))
                self.assertEqual(b.tolist(), twin.tolist())
        # A slice is written in its own elements only.
        big = np.full(12, -7.0)
        talvek.bezier([0.0, 1.0, 3.0, 4.0], [0.0, 2.0, 2.0, 0.0], 4, big[2:9], big[9:12], 3)
        xp, yp = np.zeros(7), np.zeros(3)
        talvek.bezier([0.0, 1.0, 3.0, 4.0], [0.0, 2.0, 2.0, 0.0], 4, xp, yp, 3)
        self.assertEqual(big.tolist(), [-7.0, -7.0] + xp[:3].tolist() + [-7.0] * 4 + yp.tolist())

    def test_a_projection_function_keeps_written_arrays_copied(self):
        # The map conversions of trfrel call the script's projection; when
        # it raises, the method raises and the arrays are not written, as
        # for every array that is copied.
        r = support.run_python(textwrap.dedent("""\
            import numpy as np, talvek
            talvek.metafl("SVG")
            talvek.filmod("DELE")
            talvek.tlvini()
            x, y = np.array([10.0, 20.0, 30.0]), np.array([5.0, 6.0, 7.0])
            talvek.projct("MYPR")
            talvek.grafmp(-180.0, 180.0, -180.0, 90.0, -90.0, 90.0, -90.0, 30.0)
            def bad(u, v):
                raise KeyError("projection")
            talvek.setcbk(bad, "MYPR")
            try:
                talvek.trfrel(x, y, 3)
                print("RESULT no exception")
            except KeyError as e:
                print("RESULT raised", e)
            print("RESULT", x.tolist(), y.tolist())
            talvek.setcbk(lambda u, v: [u / 180.0, v / 90.0], "MYPR")
            talvek.trfrel(x, y, 3)
            print("RESULT", x.tolist() != [10.0, 20.0, 30.0])
            talvek.endgrf()
            talvek.tlvfin()
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual([line for line in r.stdout.splitlines() if line.startswith("RESULT ")],
                         ["RESULT raised 'projection'", "RESULT [10.0, 20.0, 30.0] [5.0, 6.0, 7.0]", "RESULT True"])


def module_array(a):
    """The values of a numpy array in an array.array of float64 or int32."""
    return array.array("d" if a.dtype == np.float64 else "i", a.ravel().tolist())


class XLike:
    """An array-like in the way of xarray's DataArray: numpy reads it through
    __array__, while its own items (by label) are not its values in order."""

    def __init__(self, values):
        self.values = values

    def __array__(self, dtype=None, copy=None):
        return np.asarray(self.values, dtype=dtype)

    def __len__(self):
        return len(self.values)

    def __getitem__(self, label):
        raise KeyError(label)


def as_numpy_reads(obj):
    """What numpy makes of an array argument: its values by position, with
    NaN where a masked array has masked values."""
    if isinstance(obj, np.ma.MaskedArray):
        return list(obj.astype(np.float64).filled(np.nan))
    return list(np.asarray(obj, dtype=np.float64))


def same_values(a, b):
    return len(a) == len(b) and all(x == y or (x != x and y != y) for x, y in zip(a, b))


class ArrayLikeTest(unittest.TestCase):
    """Arrays are read as numpy.asarray reads them: a pandas Series by
    position whatever its index, an object with __array__ through it, and
    the masked values of a masked array as NaN (missing data)."""

    def setUp(self):
        if not support.need_module(self, "numpy"):
            return
        self.pd = support.need_module(self, "pandas")

    def cases(self):
        pd = self.pd
        return [
            ("descending Series", pd.Series([10.0, 20.0, 40.0]).sort_values(ascending=False)),
            ("filtered Series", pd.Series([float(i * i) for i in range(10)])[5:]),
            ("masked array", np.ma.masked_array([10.0, 20.0, 40.0, 80.0], mask=[0, 1, 0, 0])),
            ("xarray-like", XLike([3.0, -1.0, 2.5])),
        ]

    def test_values_as_numpy_reads_them(self):
        for label, obj in self.cases():
            with self.subTest(label):
                want = as_numpy_reads(obj)
                got = probe.conv("doubles", obj, len(want))
                self.assertTrue(same_values(got, want), (got, want))
                # The same through a routine of the module: the fit of the
                # values against 0, 1, 2, ... is that of the plain list.
                x = [float(i) for i in range(len(want))]
                fit = talvek.linfit(x, obj, len(want), "NONE")
                self.assertTrue(same_values(list(fit), list(talvek.linfit(x, want, len(want), "NONE"))),
                                (fit, want))

    def test_descending_series_gives_the_slope_numpy_gives(self):
        y = self.pd.Series([10.0, 20.0, 40.0]).sort_values(ascending=False)
        b, a, r = talvek.linfit([0.0, 1.0, 2.0], y, 3, "NONE")  # slope, intercept, r
        self.assertAlmostEqual(b, np.polyfit([0.0, 1.0, 2.0], np.asarray(y), 1)[0])
        self.assertAlmostEqual(b, -15.0)

    def test_ints_matrices_and_masked_ints(self):
        pd = self.pd
        frame = pd.DataFrame([[1.0, 2.0, 3.0], [4.0, 5.0, 6.0]], index=[7, 3])
        self.assertEqual(probe.conv("matrix", frame, 2, 3), [1.0, 2.0, 3.0, 4.0, 5.0, 6.0])
        self.assertEqual(probe.conv("ints", pd.Series([5, 6, 7], index=[2, 1, 0]), 3), [5, 6, 7])
        # Rows of a nested list are read by position too.
        rows = [pd.Series([1.0, 2.0], index=[9, 8]), np.ma.masked_array([3.0, 4.0], mask=[1, 0])]
        self.assertTrue(same_values(probe.conv("matrix", rows, 2, 2), [1.0, 2.0, float("nan"), 4.0]))
        # numpy.ma.masked as a list item is missing data too.
        self.assertTrue(same_values(probe.conv("doubles", [1.0, np.ma.masked], 2), [1.0, float("nan")]))
        # An int array has no missing value: masked places raise, an
        # unmasked masked array gives its data.
        kind, text = outcome(probe.conv, "ints", np.ma.masked_array([1, 2], mask=[0, 1]), 2)
        self.assertIs(kind, ValueError)
        self.assertIn("masked", text)
        self.assertEqual(probe.conv("ints", np.ma.masked_array([1, 2], mask=[0, 0]), 2), [1, 2])


class MessagesTest(unittest.TestCase):
    """The messages name the method, the argument and the lengths."""

    def message(self, func, *args):
        try:
            func(*args)
        except Exception as e:  # noqa: BLE001
            return (type(e), str(e))
        self.fail("no exception")

    def test_too_short_sequences(self):
        cases = [
            ((talvek.linfit, [0.0, 1.0], Y, 3, "NONE"),
             "out of range: linfit() argument x has 2 elements, the routine reads 3"),
            ((talvek.linfit, X, [], 3, "NONE"),
             "out of range: linfit() argument y has 0 elements, the routine reads 3"),
            ((talvek.conmat, [[1.0, 2.0], [3.0, 4.0]], 3, 2, 0.5),
             "out of range: conmat() argument z has 4 elements, the routine reads 6 (3 x 2)"),
            ((probe.prcsum, [[[1.0]]], 1, 1, 2),
             "out of range: prcsum() argument c has 1 element, the routine reads 2 (1 x 1 x 2)"),
            ((probe.conv, "ints", [1], 2), "out of range: argument has 1 element, the routine reads 2"),
        ]
        for call, text in cases:
            with self.subTest(text):
                self.assertEqual(self.message(*call), (MemoryError, text))
        if support.need_module(self, "numpy"):
            self.assertEqual(self.message(talvek.linfit, np.zeros(2, dtype=np.float32), Y, 3, "NONE"),
                             (MemoryError, "out of range: linfit() argument x has 2 elements, the routine reads 3"))

    def test_shapes_of_numpy_matrices(self):
        support.need_module(self, "numpy")
        z = np.zeros((3, 4))
        self.assertEqual(self.message(talvek.conmat, z, 4, 3, 0.5),
                         shape_error("conmat", "z", "(3, 4)", "(4, 3)"))
        self.assertEqual(self.message(probe.prcsum, np.zeros((2, 3, 4)), 2, 4, 3),
                         shape_error("prcsum", "c", "(2, 3, 4)", "(2, 4, 3)"))
        # The quick plots check their matrix the same way.
        x, y = np.arange(4.0), np.arange(3.0)
        self.assertEqual(self.message(talvek.contour, np.zeros((3, 4)), x, y),
                         shape_error("contour", "z", "(3, 4)", "(4, 3)"))
        # A flat buffer of the right length, and nested lists of either
        # orientation, stay accepted.
        r = support.run_python(textwrap.dedent("""\
            import numpy as np, talvek
            talvek.metafl("PDF")
            talvek.tlvini()
            talvek.graf(0.0, 3.0, 0.0, 1.0, 0.0, 2.0, 0.0, 1.0)
            talvek.conmat(np.zeros(12), 4, 3, 0.5)
            talvek.conmat(np.zeros((4, 3), dtype=np.float32), 4, 3, 0.5)
            talvek.conmat([[0.0] * 4] * 3, 4, 3, 0.5)
            talvek.endgrf()
            talvek.tlvfin()
            print("drawn")
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("drawn", r.stdout)


class WriteBackTest(unittest.TestCase):
    def test_list_gets_first_n_items_replaced(self):
        seq = [1, 2, 3, "keep"]
        probe.back("doubles", [7, 8, 9], seq, 3)
        self.assertEqual(seq, [7.0, 8.0, 9.0, "keep"])
        self.assertIsInstance(seq[0], float)
        iseq = [0.5, 0.5, 0.5]
        probe.back("ints", [4, 5], iseq, 2)
        self.assertEqual(iseq, [4, 5, 0.5])
        self.assertIsInstance(iseq[0], int)

    def test_nested_matrix_is_filled_row_after_row(self):
        seq = [[0, 0, 0], [0, 0, 0]]
        probe.back("doubles", [1, 2, 3, 4, 5, 6], seq, 5)
        self.assertEqual(seq, [[1.0, 2.0, 3.0], [4.0, 5.0, 0]])

    def test_tuple_and_short_list_raise(self):
        self.assertEqual(outcome(probe.back, "doubles", [1, 2], (0, 0), 2)[0], TypeError)
        self.assertEqual(outcome(probe.back, "ints", [1, 2], [0], 2)[0], IndexError)

    def test_numpy_arrays_are_written(self):
        support.need_module(self, "numpy")
        a = np.zeros(4)
        probe.back("doubles", [1, 2, 3], a, 3)
        self.assertEqual(a.tolist(), [1.0, 2.0, 3.0, 0.0])
        i = np.zeros(3, dtype=np.int32)
        probe.back("ints", [-1, 2, 3], i, 3)
        self.assertEqual(i.tolist(), [-1, 2, 3])
        strided = np.zeros(6)[::2]
        probe.back("doubles", [1, 2, 3], strided, 3)
        self.assertEqual(strided.tolist(), [1.0, 2.0, 3.0])
        frozen = np.zeros(3)
        frozen.flags.writeable = False
        self.assertEqual(outcome(probe.back, "doubles", [1, 2, 3], frozen, 3)[0], ValueError)


if __name__ == "__main__":
    unittest.main()
