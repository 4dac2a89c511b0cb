"""Spline interpolation through the module: `spline` against an independent
B-spline evaluation (SciPy), the output size that `splmod` and `tlvini`
set, and the write-back of the points delivered."""

import ast
import textwrap
import unittest

from support import run_python

import support

try:
    import numpy
    from scipy.interpolate import BSpline, make_interp_spline
except ImportError:  # reported by need_module in the tests
    pass


def script(body):
    """A child script with an open plot (no protocol) that runs body."""
    return textwrap.dedent("""\
        import talvek
        talvek.tlvini()
        talvek.errmod("PROT", "OFF")
        """) + textwrap.dedent(body)


def run(body):
    r = run_python(script(body))
    if r.returncode != 0:
        raise AssertionError(r.stderr)
    return r.stdout


def knots(tau, k):
    """The knots of B-spline order k for the abscissae tau: k at the first
    point, interior knots at the midpoints of neighbouring data (odd k) or
    at the data without k/2 at each end (even k), k just behind the last
    point (1e-7 in single precision)."""
    n = len(tau)
    t = [tau[0]] * k
    if k % 2:
        e = (k - 1) // 2
        t += [(tau[i - e - 1] + tau[i - e]) / 2.0 for i in range(k, n)]
    else:
        t += [tau[i - k // 2] for i in range(k, n)]
    end = float(numpy.float32(1e-7))
    return t + [tau[-1] + end] * k


X = [-2.0, -1.3, -0.2, 0.0, 0.7, 1.9, 2.4, 3.8, 4.0, 5.5, 7.1, 8.0, 9.6, 11.0]
Y = [1.5, -0.7, 2.2, 2.0, -1.1, 0.4, 3.3, 3.0, -2.5, 0.0, 1.2, 6.1, -0.3, 2.0]


class AgainstScipy(unittest.TestCase):
    def setUp(self):
        support.need_module(self, "numpy")
        support.need_module(self, "scipy.interpolate")
    def spline_points(self, m, npts, x, y):
        out = run("""
            talvek.splmod(%d, %d)
            xs = [0.0] * %d
            ys = [0.0] * %d
            n = talvek.spline(%r, %r, %d, xs, ys)
            print(repr((n, xs, ys)))
            """ % (m, npts, npts + 1, npts + 1, x, y, len(x)))
        return ast.literal_eval(out.splitlines()[-1])

    def test_values_match_the_collocation_solution(self):
        for m in (2, 3, 4, 5, 6, 7):
            with self.subTest(order=m):
                npts = 150
                n, xs, ys = self.spline_points(m, npts, X, Y)
                self.assertEqual(n, npts + 1)
                k = m + 1
                t = numpy.array(knots(X, k))
                ref = make_interp_spline(numpy.array(X), numpy.array(Y), k=m, t=t)
                # The abscissae are equidistant, the end points are the data.
                d = (X[-1] - X[0]) / npts
                self.assertEqual((xs[0], ys[0]), (X[0], Y[0]))
                self.assertEqual((xs[-1], ys[-1]), (X[-1], Y[-1]))
                for j in range(1, npts):
                    self.assertEqual(xs[j], X[0] + j * d)
                want = ref(numpy.array(xs[1:-1]))
                diff = numpy.max(numpy.abs(numpy.array(ys[1:-1]) - want))
                self.assertLess(diff, 1e-9)
                # The reference passes through the data too.
                self.assertLess(numpy.max(numpy.abs(ref(numpy.array(X)) - numpy.array(Y))), 1e-9)

    def test_values_match_a_bspline_of_the_solved_coefficients(self):
        # The same comparison with the coefficients solved by a dense
        # collocation matrix of SciPy's B-spline basis.
        m, k, npts = 3, 4, 97
        t = numpy.array(knots(X, k))
        a = BSpline.design_matrix(numpy.array(X), t, m).toarray()
        c = numpy.linalg.solve(a, numpy.array(Y))
        ref = BSpline(t, c, m)
        n, xs, ys = self.spline_points(m, npts, X, Y)
        self.assertEqual(n, npts + 1)
        diff = numpy.max(numpy.abs(numpy.array(ys[1:-1]) - ref(numpy.array(xs[1:-1]))))
        self.assertLess(diff, 1e-9)


class OutputSize(unittest.TestCase):
    def test_default_lists_hold_all_points_delivered(self):
        out = run("""
            x = [0.0, 1.0, 2.0, 3.0, 4.0, 5.0]
            y = [0.0, 1.0, 4.0, 9.0, 16.0, 25.0]
            xs, ys = [0.0] * 201, [0.0] * 201
            print(talvek.spline(x, y, 6, xs, ys), xs[100], round(ys[100], 9), xs[-1], ys[-1])
            try:
                talvek.spline(x, y, 6, [0.0] * 200, [0.0] * 200)
            except MemoryError as e:
                print("MemoryError", e)
            """)
        lines = out.splitlines()
        self.assertEqual(lines[-2], "201 2.5 6.25 5.0 25.0")
        # The later of two failed conversions stands.
        self.assertEqual(lines[-1], "MemoryError out of range: spline() argument ys has 200 elements, "
                                    "the routine reads 201")

    def test_splmod_sets_the_size_and_only_reported_points_are_written(self):
        out = run("""
            x = [0.0, 1.0, 2.0, 3.0, 4.0, 5.0]
            y = [1.0, 3.0, 5.0, 7.0, 9.0, 11.0]
            talvek.splmod(3, 10)
            xs, ys = [-1.0] * 14, [-1.0] * 14
            print(talvek.spline(x, y, 6, xs, ys))
            print(xs)
            print(ys)
            talvek.splmod(3, 3)             # refused; the size stays
            print(talvek.spline(x, y, 6, [0.0] * 11, [0.0] * 11))
            talvek.splmod(3, 40000)         # refused by the routine, size 40000
            try:
                talvek.spline(x, y, 6, [0.0] * 11, [0.0] * 11)
            except MemoryError as e:
                print("MemoryError", e)
            xs = [-1.0] * 40000
            print(talvek.spline(x, y, 6, xs, [0.0] * 40000), xs[10], xs[11])
            talvek.tlvfin()
            talvek.tlvini()                 # back to 200 points
            try:
                talvek.spline(x, y, 6, [0.0] * 11, [0.0] * 11)
            except MemoryError as e:
                print("MemoryError", e)
            print(talvek.spline(x, y, 6, [0.0] * 201, [0.0] * 201))
            """)
        lines = out.splitlines()
        self.assertEqual(lines[0], "11")
        self.assertEqual(ast.literal_eval(lines[1]),
                         [0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0, 4.5, 5.0, -1.0, -1.0, -1.0])
        ys = ast.literal_eval(lines[2])
        for j in range(11):
            self.assertAlmostEqual(ys[j], 1.0 + j, places=12)
        self.assertEqual(ys[11:], [-1.0] * 3)
        self.assertIn(" <<<< Warning 2: Incorrect parameter in splmod!   ( 3)", lines[3])
        self.assertEqual(lines[4], "11")
        self.assertIn(" <<<< Warning 2: Incorrect parameter in splmod!   ( 40000)", lines[5])
        self.assertEqual(lines[6], "MemoryError out of range: spline() argument ys has 11 elements, "
                                   "the routine reads 40000")
        self.assertEqual(lines[7], "11 5.0 -1.0")
        self.assertEqual(lines[8], "MemoryError out of range: spline() argument ys has 11 elements, "
                                   "the routine reads 201")
        self.assertEqual(lines[9], "201")

    def test_no_points_when_the_routine_refuses(self):
        out = run("""
            xs, ys = [7.0] * 201, [7.0] * 201
            print(talvek.spline([0.0, 1.0, 2.0], [0.0, 1.0, 0.0], 3, xs, ys), xs[0])
            print(talvek.spline([0.0, 2.0, 1.0, 3.0], [0.0, 1.0, 0.0, 1.0], 4, xs, ys), xs[0])
            # A count below 1 converts nothing and does not call the routine.
            print(talvek.spline(None, "no list", 0, None, None))
            print(talvek.spline([], [], -3, [], []))
            """)
        self.assertEqual(out.splitlines(), [
            " <<<< Warning 31: Incorrect number of points for spline interpolation in spline!   ( 3)",
            "0 7.0",
            " <<<< Warning 32: No increasing x coordinates for spline interpolation in spline!",
            "0 7.0",
            "0",
            "0",
        ])

    def test_splmod_called_while_the_arguments_are_converted(self):
        # An element whose conversion (its __index__) calls splmod changes
        # the point count after the output lists were sized: a count that
        # grew refuses the call with the error of a list too short for it
        # (nothing written, no write past the arrays); a count that shrank
        # is delivered.
        out = run("""
            class Meddler:
                def __init__(self, value, npts):
                    self.value, self.npts = value, npts
                def __index__(self):
                    talvek.splmod(3, self.npts)
                    return self.value
            x = [0.0, 1.0, 2.0, 3.0, 4.0, 5.0]
            y = [0.0, 1.0, 4.0, 9.0, 16.0, 25.0]
            xs, ys = [7.0] * 201, [7.0] * 201
            for args in ((x[:5] + [Meddler(5, 30000)], y, 6, xs, ys),
                         (x, y, 6, xs[:200] + [Meddler(7, 30000)], ys)):
                try:
                    print(talvek.spline(*args))
                except MemoryError as e:
                    print("MemoryError", e, xs[0], ys[0])
            talvek.splmod(3, 200)
            print(talvek.spline(x, y[:5] + [Meddler(25, 10)], 6, xs, ys), xs[10], xs[11])
            """)
        # The count grew while x converted (caught before the call), and
        # while xs converted (ys then is too short for it).
        self.assertEqual(out.splitlines()[-3:],
                         ["MemoryError out of range: spline() arguments xs and ys have 201 elements, "
                          "the routine writes 30001 7.0 7.0",
                          "MemoryError out of range: spline() argument ys has 201 elements, the routine "
                          "reads 30001 7.0 7.0", "11 5.0 7.0"])

    def test_output_lists_must_be_writable(self):
        out = run("""
            try:
                talvek.spline([0.0, 1.0, 2.0, 3.0], [0.0] * 4, 4, (0.0,) * 201, [0.0] * 201)
            except TypeError as e:
                print("TypeError")
            """)
        self.assertEqual(out.splitlines()[-1], "TypeError")


if __name__ == "__main__":
    unittest.main()
