"""The generic wrapper on the shapes of methods that the library does not
use yet, through the test module talvek_probe (its own table, the same
generator and wrapper): matrices, cubes, arrays written back, counts
reported by the routine, in-out values, byte buffers, text buffers."""

import unittest

import support
import talvek_probe as probe

np = support.numpy


class CallCounter:
    def __enter__(self):
        self.before = probe.prcall()
        return self

    def __exit__(self, *exc):
        self.calls = probe.prcall() - self.before
        return False


class FrameTest(unittest.TestCase):
    def assertNotCalled(self, func, *args, error=None):
        with CallCounter() as c:
            if error:
                with self.assertRaises(error):
                    func(*args)
            else:
                func(*args)
        self.assertEqual(c.calls, 0)

    def test_matrix_and_outputs(self):
        self.assertEqual(probe.prmsum([[1, 2, 3], [4, 5, 6]], 2, 3, 1, 2), (6.0, 21.0))
        self.assertEqual(probe.prmsum([1, 2, 3, 4, 5, 6], 2, 3, 0, 1), (2.0, 21.0))
        self.assertEqual(probe.primsm([[1, 2], [3, 4]], 2, 2), 10)
        # An output the routine leaves alone stays 0.0.
        self.assertEqual(probe.prmsum([[1, 2], [3, 4]], 2, 2, 9, 9), (0.0, 10.0))
        self.assertEqual(probe.prcsum([[[1, 2], [3, 4]], [[5, 6], [7, 8]]], 2, 2, 2), (8.0, 36.0))

    def test_guards(self):
        self.assertEqual(probe.prsum([], 0), 0.0)
        self.assertNotCalled(probe.prsum, "anything", 0)
        self.assertNotCalled(probe.prmsum, None, 2, 0, 0, 0)
        self.assertEqual(probe.prmsum(None, 0, 5, 0, 0), (0.0, 0.0))
        self.assertIsNone(probe.prcsum(None, 1, 1, 0))  # result None when skipped
        # A size that is not guarded: the routine runs with n 0 and an empty
        # array; a negative size fails to convert.
        with CallCounter() as c:
            self.assertEqual(probe.prcnt([], 0), 0)
        self.assertEqual(c.calls, 1)
        with self.assertRaisesRegex(MemoryError, "out of memory"):
            probe.prcnt([], -1)

    def test_write_back(self):
        x = [1.0, 2.0, 3.0, 4.0]
        probe.prscal(x, 3, 2.0)
        self.assertEqual(x, [2.0, 4.0, 6.0, 4.0])
        v = [1, -2, 3]
        probe.prineg(v, 3)
        self.assertEqual(v, [-1, 2, -3])
        z = [[0, 0, 0], [0, 0, 0]]
        probe.prmfil(z, 2, 3)
        self.assertEqual(z, [[0.0, 1.0, 2.0], [100.0, 101.0, 102.0]])
        flat = [0] * 7
        probe.prmfil(flat, 2, 3)
        self.assertEqual(flat, [0.0, 1.0, 2.0, 100.0, 101.0, 102.0, 0])

    def test_write_back_counts_from_the_routine(self):
        x = [5.0, -1.0, 7.0, -2.0, 9.0]
        self.assertEqual(probe.prkeep(x, 4), 2)
        self.assertEqual(x, [5.0, 7.0, 7.0, -2.0, 9.0])
        y = [-1.0, 3.0, "kept"]
        self.assertEqual(probe.prkepo(y, 2), 1)
        self.assertEqual(y, [3.0, 3.0, "kept"])
        self.assertEqual(probe.prkepo([-1.0], 0), 0)

    def test_output_sequence_must_be_writable(self):
        for seq in ((1.0, 2.0), "12", b"\x01\x02", [(1.0, 2.0)]):
            with self.subTest(seq=seq):
                kind = probe.prmfil if isinstance(seq, list) else probe.prscal
                args = (seq, 1, 2) if kind is probe.prmfil else (seq, 2, 2.0)
                with CallCounter() as c:
                    with self.assertRaisesRegex(TypeError, "output sequence must be a list"):
                        kind(*args)
                self.assertEqual(c.calls, 0)

    def test_failed_write_back_raises(self):
        class Fussy(list):
            def __setitem__(self, i, v):
                raise KeyError("refused")

        with self.assertRaises(KeyError):
            probe.prscal(Fussy([1.0, 2.0]), 2, 3.0)

    def test_numpy_write_back(self):
        support.need_module(self, "numpy")
        a = np.array([1.0, 2.0, 3.0])
        probe.prscal(a, 3, -1.0)
        self.assertEqual(a.tolist(), [-1.0, -2.0, -3.0])
        m = np.zeros((2, 3))
        probe.prmfil(m, 2, 3)
        self.assertEqual(m.tolist(), [[0.0, 1.0, 2.0], [100.0, 101.0, 102.0]])
        i = np.array([4, 5], dtype=np.int32)
        probe.prineg(i, 2)
        self.assertEqual(i.tolist(), [-4, -5])

    def test_inout(self):
        self.assertEqual(probe.prinou(41, 1.25), (42, 2.5))

    def test_bytes(self):
        self.assertEqual(probe.prbsum(b"\x01\x02\x03", 3), 6)
        self.assertEqual(probe.prbsum(bytearray(b"\x05\x05"), 1), 5)
        self.assertEqual(probe.prbsum(memoryview(b"\x01\x01\x01\x01"), 4), 4)
        self.assertEqual(probe.prbsum("AB", 2), 131)
        self.assertEqual(probe.prbsum(b"", 0), 0)
        self.assertNotCalled(probe.prbsum, b"\x01\x02", 3, error=ValueError)
        with self.assertRaisesRegex(ValueError, "byte argument of 2 bytes, the routine reads 3"):
            probe.prbsum(b"\x01\x02", 3)
        with self.assertRaises(TypeError):
            probe.prbsum([1, 2], 2)

    def test_byte_results(self):
        # Size 0: the routine runs without a buffer and tells the size.
        self.assertEqual(probe.prbout(0), (b"", 11))
        self.assertEqual(probe.prbout(20), (b"probe-bytes", 11))
        # Never more bytes than the buffer holds, whatever the routine says.
        self.assertEqual(probe.prbout(4), (b"prob", 11))
        self.assertIsInstance(probe.prbout(20)[0], bytes)
        # Below 0: not called at all.
        self.assertNotCalled(probe.prbout, -1)
        self.assertEqual(probe.prbout(-5), (b"", 0))

    def test_text_buffers(self):
        self.assertEqual(probe.prtext(12), "<x>-12")
        self.assertEqual(probe.prtext(-2 ** 31), "<x>--2147483648")
        text = "abc"
        self.assertEqual(probe.prrev(text), ("cba", 3))
        self.assertEqual(text, "abc")
        self.assertEqual(probe.prrev(""), ("", 0))

    def test_conversion_errors_call_nothing(self):
        self.assertNotCalled(probe.prmsum, [[1, 2], [3]], 2, 2, 0, 0, error=ValueError)
        self.assertNotCalled(probe.prscal, [1.0, "x"], 2, 2.0, error=ValueError)


if __name__ == "__main__":
    unittest.main()
