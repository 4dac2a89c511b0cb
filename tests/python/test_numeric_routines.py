"""The numeric utilities through the module: results and write-back."""

import math
import unittest

import talvek


class NumericRoutines(unittest.TestCase):
    def test_bits_and_digits(self):
        # Bit positions count from the most significant bit.
        self.assertEqual(talvek.bitsi2(4, 0xABCD, 4, 0, 12), 0xB)
        self.assertEqual(talvek.bitsi4(8, 0x12345678, 8, 0, 24), 0x34)
        self.assertEqual(talvek.intlen(-123), 4)
        self.assertEqual(talvek.intcha(-123), "-123")

    def test_histogram_writes_back_its_classes(self):
        xh = [0.0] * 6
        yh = [0.0] * 6
        n = talvek.histog([3.0, 1.0, 3.0, 2.0, 3.0], 5, xh, yh)
        self.assertEqual(n, 3)
        self.assertEqual(xh[:3], [1.0, 2.0, 3.0])
        self.assertEqual(yh[:3], [1.0, 1.0, 3.0])
        self.assertEqual(xh[3:], [0.0] * 3)  # only as many as reported
        self.assertEqual(talvek.histog([], 0, xh, yh), 0)

    def test_polygon_clip(self):
        xo = [9.0] * 10
        yo = [9.0] * 10
        n = talvek.polclp([0, 4, 4, 0], [0, 0, 4, 4], 4, xo, yo, 10, 2.0, "LEFT")
        self.assertGreater(n, 0)
        self.assertTrue(all(x >= 2.0 for x in xo[:n]))
        self.assertEqual(xo[n:], [9.0] * (10 - n))

    def test_coordinate_conversions_round_trip(self):
        x, y, z = [1.0, 0.0], [1.0, 2.0], [1.0, 3.0]
        talvek.trfco3(x, y, z, 2, "RECT", "SPHE")
        talvek.trfco3(x, y, z, 2, "SPHE", "RECT")
        for got, want in zip(x + y + z, [1.0, 0.0, 1.0, 2.0, 1.0, 3.0]):
            self.assertAlmostEqual(got, want, places=9)
        a = [90.0]
        talvek.trfco1(a, 1, "DEGR", "RADI")
        self.assertAlmostEqual(a[0], 1.5707963, places=5)
        p, q = [1.0], [1.0]
        talvek.trfco2(p, q, 1, "RECT", "POLA")
        self.assertAlmostEqual(q[0], 2 ** 0.5, places=9)

    def test_matrix_resampling_keeps_the_layout(self):
        z = [[0.0, 1.0, 2.0], [10.0, 11.0, 12.0]]  # 2 x 3, x-major
        out = [[0.0] * 3 for _ in range(2)]
        talvek.trfmat(z, 2, 3, out, 2, 3)
        self.assertEqual(out, z)

    def test_gridding(self):
        zmat = [[0.0] * 3 for _ in range(3)]
        self.assertIsNone(talvek.getmat([0.5], [0.5], [7.0], 1, zmat, 3, 3, -1.0))
        self.assertIsNone(talvek.getmat([], [], [], 0, zmat, 3, 3, -1.0))

    def test_gridding_sizes_that_no_matrix_matches(self):
        # The work arrays of the routine are sized by the matrix sizes; they
        # are allocated after the matrix converted, so a size near INT_MAX
        # raises the converter's error instead of asking for gigabytes.
        zmat = [[0.0] * 3 for _ in range(3)]
        for nx, ny in ((2**31 - 1, 3), (3, 2**31 - 1), (2**31 - 1, 2**31 - 1)):
            with self.subTest(nx=nx, ny=ny), self.assertRaises(MemoryError) as caught:
                talvek.getmat([0.5], [0.5], [7.0], 1, zmat, nx, ny, -1.0)
            self.assertTrue(str(caught.exception).startswith("out of range: getmat() argument zmat has 9 "
                                                             "elements, the routine reads "), caught.exception)
        self.assertEqual(zmat, [[0.0] * 3 for _ in range(3)])


def number_text(x, d):
    """fcha's text for x with d decimals, made with Python's exact integers:
    the value scaled and rounded half up in doubles as the library does,
    then its exact digits; a text longer than 79 characters is written in
    exponent form instead (exponent_text)."""
    given = d
    a = abs(x)
    while d > 0 and math.isinf(a * 10.0 ** d):
        d -= 1
    y = math.floor(a * 10.0 ** d + 0.5) if d > 0 else math.floor(a + 0.5)
    digits = str(y)
    if d > 0:
        digits = digits.rjust(d + 1, "0")
        digits = digits[:-d] + "." + digits[-d:]
    elif d == 0:
        digits += "."
    text = ("-" if x < 0 else "") + digits
    if text.startswith("-") and set(text[1:]) <= {"0", "."}:
        text = text[1:]
    return text if len(text) <= 79 else exponent_text(x, given)


def exponent_text(x, d):
    """The exponent form of fcha: the correctly rounded mantissa with d
    decimals (as many as fit in 79 characters), "E" and the exponent."""
    decimals = min(max(d, 0), 300)
    while True:
        mantissa, exponent = ("%.*e" % (decimals, abs(x))).split("e")
        text = ("-" if x < 0 else "") + mantissa + ("." if d == 0 else "") + "E%d" % int(exponent)
        if len(text) <= 79 or decimals == 0:
            return text
        decimals = max(decimals - (len(text) - 79), 0)


class NumbersThatDoNotFit(unittest.TestCase):
    """fcha writes a number whose fixed-point text is longer than 79
    characters in exponent form, and flen counts what fcha writes."""

    def test_huge_and_tiny_values_read_back(self):
        cases = [(1e120, 0), (-1e120, 0), (1e79, 2), (9.99999e100, 2), (-2e150, -1),
                 (-1.7e308, 3), (2.5e80, 40), (1.5e-90, 95), (-3e-5, 90),
                 (6.02214076e23, 60), (1.0, 2**31 - 1), (-2.5, 100), (4.9e-324, 400)]
        for x, d in cases:
            with self.subTest(x=x, d=d):
                text = talvek.fcha(x, d)
                self.assertLessEqual(len(text), 79)
                self.assertIn("E", text)
                back = float(text)
                self.assertLessEqual(abs(back - x), 0.01 * abs(x), text)
                self.assertEqual(text, exponent_text(x, d))
                self.assertEqual(talvek.flen(x, d), len(text))

    def test_lengths_of_numbers_that_fit(self):
        # flen is the length of fcha's text, also where the text has no
        # sign (-0.001 with 2 decimals is 0.00) or is no number (NaN).
        cases = [(12.345, 2), (-12.345, 2), (9.996, 2), (0.4, -1), (999.5, -1), (-7.0, 0), (0.0, 3),
                 (-0.001, 2), (float("nan"), 1), (float("-inf"), 0), (1e77, 0), (-1e76, 0), (1e30, 40)]
        for x, d in cases:
            with self.subTest(x=x, d=d):
                text = talvek.fcha(x, d)
                self.assertNotIn("E", text)
                self.assertEqual(talvek.flen(x, d), len(text))
                if math.isfinite(x):
                    self.assertAlmostEqual(float(text), x, delta=0.5 * 10.0 ** -max(d, 0))


class NumberText(unittest.TestCase):
    def test_digits_of_every_magnitude_are_exact(self):
        # From 1e15 to the largest double, on both sides of 2^63 and 2^64,
        # with 0 to 3 decimals and none at all (-1).
        values = [1.2345678901234567 * 10.0 ** e for e in range(15, 309)]
        values += [2.0 ** 63, 2.0 ** 63 + 2048, 2.0 ** 64 - 2048, 2.0 ** 64, 2.0 ** 64 + 4096,
                   9.2e18, 9.3e18, 1.7976931348623157e308, -1e308, -3.3e200]
        for x in values:
            for d in (-1, 0, 1, 3):
                with self.subTest(x=x, d=d):
                    self.assertEqual(talvek.fcha(x, d), number_text(x, d))

    def test_decimal_counts_at_the_int_limits(self):
        # The text of the largest count that changes anything (309), at
        # once; INT_MIN decimals give the rounded integer.
        for x in (1.0, -2.5, 0.0, 1e-300, 123.456):
            with self.subTest(x=x):
                self.assertEqual(talvek.fcha(x, 2**31 - 1), talvek.fcha(x, 309))
                self.assertEqual(talvek.fcha(x, -2**31), number_text(x, -1))
        self.assertEqual(talvek.fcha(0.0, 2**31 - 1), "0." + "0" * 75 + "E0")


if __name__ == "__main__":
    unittest.main()
