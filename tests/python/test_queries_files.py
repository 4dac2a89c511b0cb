"""Queries, clipping settings, the routines of screen windows and user files
by unit number, through the module: results as Python values, byte
results as bytes, the warnings on the console, and the files read back
with Python's own file objects."""

import os
import tempfile
import unittest

from support import run_python
from support import script as support_script


def script(body):
    """A child script with a plot open on the text metafile."""
    return support_script(body, """
        talvek.metafl("VAZA")
        talvek.tlvini()
        talvek.errmod("PROT", "OFF")
        """)


def run(body):
    r = run_python(script(body))
    if r.returncode != 0:
        raise AssertionError(r.stderr)
    return r.stdout.splitlines()


class Queries(unittest.TestCase):
    def test_display_before_a_plot(self):
        r = run_python(support_script("""
            print("level", talvek.getlev())
            print("display", talvek.getdsp(), talvek.getbpp(), talvek.getscr())
            print("window", talvek.getwin())
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        lines = r.stdout.splitlines()
        self.assertIn("level 0", lines)
        self.assertIn("display WIND 24 (1920, 1080)", lines)
        # getwin needs a plot: warning 3, and the zeroed outputs.
        self.assertIn(" <<<< Warning 3: Incorrect level in getwin!   ( 0)", lines)
        self.assertIn("window (0, 0, 0, 0)", lines)

    def test_setters_and_queries(self):
        lines = run("""
            talvek.clpwin(100, 200, 300, 400)
            print("clp", talvek.getclp())
            talvek.setclr(9)
            print("lit", talvek.getlit(1, 2, 3, 0, 0, 1))
            print("bpp", talvek.getbpp())
            print("win", talvek.getwin())
            print("xid", talvek.getxid("SCRE"), talvek.getxid("WIND"))
            print("bad", talvek.getxid("DESK"))
            talvek.nograf()
            talvek.nobar()
            talvek.graf3(0, 10, 0, 2, 0, 10, 0, 2, -5, 15, -5, 5)
            print("grf", talvek.getgrf("z"))
            """)
        self.assertIn("clp (100, 200, 300, 400)", lines)
        self.assertIn("lit 9", lines)
        self.assertIn("win (0, 0, 0, 0)", lines)
        self.assertIn("xid -1 0", lines)
        self.assertIn(" <<<< Warning 2: Incorrect parameter in getxid!   (DESK)", lines)
        self.assertIn("bad -1", lines)
        self.assertIn("grf (-5.0, 15.0, -5.0, 5.0)", lines)
        bpp = [l for l in lines if l.startswith("bpp ")]
        self.assertEqual(len(bpp), 1)
        self.assertGreater(int(bpp[0].split()[1]), 0)


class Clipping(unittest.TestCase):
    def test_window_border_and_mode(self):
        lines = run("""
            talvek.clpwin(-5, 10, 100, 100)
            talvek.clpwin(0, 0, 99999, 10)
            print("clp", talvek.getclp())
            talvek.clpbor("AXIS")
            talvek.clpmod("CIRC")
            talvek.clpmod("OVAL")
            talvek.graf(0, 10, 0, 2, 0, 10, 0, 2)
            talvek.clpbor("AXIS")
            talvek.clpbor("SIDE")
            talvek.endgrf()
            talvek.tlvfin()
            talvek.clpmod("NONE")
            """)
        self.assertIn(" <<<< Warning 2: Incorrect parameter in clpwin!   ( -5)", lines)
        self.assertIn(" <<<< Warning 2: Incorrect parameter in clpwin!", lines)
        self.assertIn(" <<<< Warning 3: Incorrect level in clpbor!   ( 1)", lines)
        self.assertIn(" <<<< Warning 2: Incorrect parameter in clpmod!   (OVAL)", lines)
        self.assertIn(" <<<< Warning 2: Incorrect parameter in clpbor!   (SIDE)", lines)
        self.assertIn(" <<<< Warning 3: Incorrect level in clpmod!   ( 0)", lines)
        # The refused windows left the whole page.
        clp = [l for l in lines if l.startswith("clp ")]
        self.assertEqual(len(clp), 1)
        self.assertEqual(clp[0].split()[1:3], ["(0,", "0,"])


class Windows(unittest.TestCase):
    def test_routines_need_a_screen_output(self):
        lines = run("""
            talvek.opnwin(2)
            talvek.selwin(2)
            talvek.clswin(2)
            talvek.hidwin(2, "YES")
            talvek.wintit("Title")
            talvek.winico("none.ico")
            talvek.opnwin(9)
            talvek.pagwin(0, 10)
            talvek.pagwin(640, 480)
            print("id", talvek.winid())
            talvek.tlvfin()
            print("id", talvek.winid())
            """)
        for name in ("opnwin", "selwin", "clswin", "hidwin", "wintit", "winico"):
            self.assertIn(" <<<< Warning 56: Incorrect file format in %s!" % name, lines)
        self.assertIn(" <<<< Warning 2: Incorrect parameter in opnwin!   ( 9)", lines)
        self.assertIn(" <<<< Warning 2: Incorrect parameter in pagwin!   ( 0)", lines)
        self.assertIn("id 0", lines)
        self.assertIn(" <<<< Warning 3: Incorrect level in winid!   ( 0)", lines)

    def test_argument_types(self):
        r = run_python(support_script("""
            for call in (lambda: talvek.opnwin("2"), lambda: talvek.hidwin(2),
                         lambda: talvek.pagwin(1.5, 2)):
                try:
                    call()
                    print("called")
                except TypeError:
                    print("TypeError")
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.split(), ["TypeError"] * 3)


class UserFiles(unittest.TestCase):
    def test_write_append_read_and_positions(self):
        with tempfile.TemporaryDirectory() as tmp:
            r = run_python(support_script("""
                data = bytes(range(256))
                print("open", talvek.openfl("data.bin", 4, 1))
                print("write", talvek.writfl(4, data, 256))
                print("close", talvek.closfl(4))
                print("append", talvek.openfl("data.bin", 4, 2), talvek.writfl(4, b"tail\\0", 5),
                      talvek.closfl(4))
                print("read", talvek.openfl("data.bin", 99, 0))
                part, n = talvek.readfl(99, 10)
                print("part", part == data[:10], n)
                print("posi", talvek.posifl(99, 250), talvek.tellfl(99))
                rest, n = talvek.readfl(99, 100)
                print("short", rest == data[250:] + b"tail\\0", n, type(rest).__name__)
                print("end", talvek.readfl(99, 100))
                print("skip", talvek.skipfl(99, -5), talvek.tellfl(99), talvek.skipfl(99, -1000))
                print("size0", talvek.readfl(99, 0))
                print("closed", talvek.closfl(99), talvek.readfl(99, 4), talvek.tellfl(99),
                      talvek.writfl(99, b"x", 1), talvek.skipfl(99, 1), talvek.posifl(99, 0))
                """), cwd=tmp)
            self.assertEqual(r.returncode, 0, r.stderr)
            lines = r.stdout.splitlines()
            self.assertEqual(lines, [
                "open 0", "write 256", "close 0", "append 0 5 0", "read 0", "part True 10",
                "posi 0 250", "short True 11 bytes", "end (b'', 0)", "skip 0 256 1", "size0 (b'', 0)",
                "closed 0 (b'', -1) -1 -1 -1 -1"])
            with open(os.path.join(tmp, "data.bin"), "rb") as f:
                self.assertEqual(f.read(), bytes(range(256)) + b"tail\0")

    def test_units_and_open_results(self):
        with tempfile.TemporaryDirectory() as tmp:
            with open(os.path.join(tmp, "a.bin"), "wb") as f:
                f.write(b"abc")
            r = run_python(support_script("""
                print("range", talvek.openfl("a.bin", 100, 0), talvek.openfl("a.bin", 1, 3),
                      talvek.readfl(-1, 4), talvek.closfl(100))
                print("missing", talvek.openfl("missing.bin", 1, 0))
                print("first", talvek.openfl("a.bin", 1, 0), talvek.openfl("a.bin", 1, 1))
                print("still", talvek.readfl(1, 8))
                """), cwd=tmp)
            self.assertEqual(r.returncode, 0, r.stderr)
            lines = r.stdout.splitlines()
            self.assertIn(" <<<< Warning 2: Incorrect parameter in OPENFL!   ( 100)", lines)
            self.assertIn(" <<<< Warning 2: Incorrect parameter in OPENFL!   ( 3)", lines)
            self.assertIn(" <<<< Warning 2: Incorrect parameter in CLOSFL!   ( 100)", lines)
            self.assertIn("range -1 -1 (b'', -1) -1", lines)
            self.assertIn("missing 1", lines)
            # The second open of unit 1 (for writing) is refused and did not
            # truncate the file.
            self.assertIn("first 0 2", lines)
            self.assertIn("still (b'abc', 3)", lines)
            with open(os.path.join(tmp, "a.bin"), "rb") as f:
                self.assertEqual(f.read(), b"abc")

    def test_writfl_reads_no_more_than_it_is_given(self):
        r = run_python(support_script("""
            talvek.openfl("w.bin", 2, 1)
            try:
                talvek.writfl(2, b"ab", 100)
                print("called")
            except ValueError as e:
                print("ValueError", e)
            print(talvek.writfl(2, "text", 4), talvek.closfl(2), open("w.bin", "rb").read())
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        lines = r.stdout.splitlines()
        self.assertTrue(lines[0].startswith("ValueError writfl(): byte argument of 2 bytes"), lines)
        self.assertEqual(lines[1], "4 0 b'text'")


if __name__ == "__main__":
    unittest.main()
