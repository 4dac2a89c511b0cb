"""Byte arguments against the length their routine reads, for every method
that takes one, and ldimg's results for files that give no values."""

import os
import tempfile
import textwrap
import unittest

import talvek

import support


# method, arguments with "DATA" in the place of the byte argument, the bytes
# the routine reads for those sizes.
CASES = [
    ("writfl", (5, "DATA", 7), 7),
    ("wpixls", ("DATA", 0, 0, 2, 3), 6),
    ("wpxrow", ("DATA", 0, 0, 4), 4),
    ("wgimg", (1, "label", "DATA", 2, 3), 18),
    ("wgpimg", (1, "label", "DATA", 3, 2), 18),
    ("wgappb", (1, "DATA", 2, 2), 12),
    ("wgpopb", (1, "DATA", 1, 5), 15),
]


def with_data(args, data):
    return tuple(data if a == "DATA" else a for a in args)


class ByteArgumentTest(unittest.TestCase):
    def test_the_table_names_every_method_with_a_byte_argument(self):
        rows = {row["method"] for row in support.table_rows() if "s#" in row["args"]}
        self.assertEqual(rows, {c[0] for c in CASES})

    def test_one_byte_short_is_refused_before_the_call(self):
        # The routine is not called: nothing reaches the file (writfl) and
        # no warning is printed for the others.
        for method, args, need in CASES:
            for kind in (bytes, bytearray, memoryview):
                with self.subTest(method=method, kind=kind.__name__):
                    data = kind(bytes(need - 1))
                    with self.assertRaisesRegex(ValueError, r"%s\(\): byte argument of %d bytes, the routine reads %d"
                                                % (method, need - 1, need)):
                        getattr(talvek, method)(*with_data(args, data))

    def test_enough_bytes_reach_the_routine(self):
        r = support.run_python(textwrap.dedent("""\
            import talvek
            print(talvek.openfl("w.bin", 5, 1))
            print(talvek.writfl(5, bytes(range(10)), 7), talvek.closfl(5))
            print(open("w.bin", "rb").read() == bytes(range(7)))
            talvek.metafl("VIRT"); talvek.tlvini(); talvek.imgini()
            talvek.wpixls(bytes([3] * 6), 0, 0, 2, 3)
            talvek.wpxrow(bytes([4] * 4), 0, 5, 4)
            print(talvek.rpixls(0, 0, 2, 3), talvek.rpxrow(0, 5, 4))
            talvek.imgfin(); talvek.tlvfin()
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.split("\n")[:4],
                         ["0", "7 0", "True", repr(bytes([3] * 6)) + " " + repr(bytes([4] * 4))])

    def test_sizes_whose_bytes_do_not_fit_raise_instead_of_overflowing(self):
        huge = 2**31 - 1
        for method, args in [("wgimg", (1, "l", b"", huge, huge)), ("wgappb", (1, b"", huge, 3)),
                             ("wpixls", (b"", 0, 0, huge, huge)), ("writfl", (5, b"", huge))]:
            with self.subTest(method=method):
                with self.assertRaises((ValueError, MemoryError)):
                    getattr(talvek, method)(*args)


class LdimgTest(unittest.TestCase):
    def test_files_without_values_give_none_and_leave_no_exception(self):
        with tempfile.TemporaryDirectory() as tmp:
            empty = os.path.join(tmp, "empty.png")
            open(empty, "wb").close()
            text = os.path.join(tmp, "text.png")
            with open(text, "w") as f:
                f.write("not an image\n")
            truncated = os.path.join(tmp, "cut.png")
            with open(truncated, "wb") as f:
                f.write(b"\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\x00\x00")
            for path in (os.path.join(tmp, "missing.png"), empty, text, truncated, tmp):
                for n in (-1, 0, 3):
                    with self.subTest(path=os.path.basename(path), n=n):
                        self.assertIsNone(talvek.ldimg(path, n))
                        # Nothing is left pending: the next call works.
                        self.assertEqual(talvek.intcha(12), "12")


if __name__ == "__main__":
    unittest.main()
