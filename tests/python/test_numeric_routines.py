"""The numeric utilities through the module: results and write-back."""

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


if __name__ == "__main__":
    unittest.main()
