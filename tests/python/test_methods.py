"""Each library routine of the module, compared with the same calls made
from C (results and console output), and what the wrappers add."""

import datetime
import os
import tempfile
import unittest

import support
import talvek


def results(completed):
    return completed.stderr.splitlines()


class SameAsCTest(unittest.TestCase):
    """The same command sequences through C and through the module give the
    same results and the same console text."""

    def compare(self, commands):
        c = support.run_c_reference(commands)
        self.assertEqual(c.returncode, 0, c.stderr)
        py = support.run_module_commands(commands)
        self.assertEqual(py.returncode, 0, py.stderr)
        self.assertEqual(results(py), results(c))
        self.assertEqual(py.stdout, c.stdout)
        return c

    def test_dates(self):
        c = self.compare([
            ("incdat", 2, 1, 2000),  # no base date yet: warning
            ("trfdat", 5),
            ("basdat", 1, 1, 2000),
            ("incdat", 2, 1, 2000),
            ("incdat", 1, 3, 2000),
            ("incdat", 31, 12, 1999),
            ("trfdat", 366),
            ("trfdat", -1),
            ("trfdat", 100000),
            ("nwkday", 17, 12, 2024),
            ("nwkday", 29, 2, 2023),  # invalid date: warning, 0
            ("nwkday", 1, 13, 2024),
            ("basdat", 31, 2, 2000),  # invalid: warning, base date kept
            ("incdat", 2, 1, 2000),
        ])
        self.assertIn("Warning", c.stdout)

    def test_texts_and_numbers(self):
        self.compare([
            ("fcha", 3.14159, 3),
            ("fcha", 2.5, 0),
            ("fcha", -2.5, -1),
            ("fcha", -0.0004, 2),
            ("fcha", 1e60, 12),
            ("fcha", -1.2345678901234567e70, 5),
            ("fcha", float("nan"), 2),
            ("fcha", float("-inf"), 2),
            ("trmlen", "abc   "),
            ("trmlen", "   "),
            ("trmlen", " a b "),
            ("upstr", "hello World 42 äö"),
            ("upstr", "ABC"),
        ])

    def test_linfit(self):
        self.compare([
            ("linfit", 3, "0,1,2", "1,3,5", "NONE"),
            ("linfit", 4, "1,2,3,4", "2,4.5,5.5,8.25", "NONE"),
            ("linfit", 3, "1,1,1", "1,2,3", "NONE"),
            ("linfit", 1, "1", "1", "NONE"),  # warning 2, outputs untouched
            ("linfit", 3, "0,1,2", "1,3,5", "XXXX"),  # unknown mode: warning 2
            ("linfit", 3, "0,1,2", "1,3,5", "ALL"),  # needs an axis system: warning 3
        ])

    def test_messages(self):
        self.compare([
            ("errmod", "XXXX", "ON"),
            ("errmod", "WARN", "OFF"),
            ("errmod", "XXXX", "ON"),  # warnings off: silent
            ("errmod", "WARN", "ON"),
            ("unit", 0),
            ("errmod", "XXXX", "ON"),  # messages off: silent
            ("unit", 1),
            ("errmod", "YYYY", "ON"),
            ("errdev", "BAD"),
            ("delglb",),
            ("thrfin",),  # thread mode not started: message
            ("thrini", 0),  # invalid: message
            ("thrini", 2),
            ("basdat", 1, 1, 2000),
            ("incdat", 5, 1, 2000),
            ("thrini", 2),  # already called: message
            ("thrfin",),
        ])


class MethodTest(unittest.TestCase):
    def setUp(self):
        talvek.delglb()

    def test_linfit_results(self):
        a, b, r = talvek.linfit([0, 1, 2], [1, 3, 5], 3, "NONE")
        self.assertEqual((a, b), (2.0, 1.0))
        self.assertAlmostEqual(r, 1.0, places=12)
        self.assertIsNone(talvek.linfit([0, 1, 2], [1, 3, 5], 0, "NONE"))
        self.assertEqual(talvek.linfit([1.0], [2.0], 1, "NONE"), (0.0, 0.0, 0.0))

    def test_dates_against_the_calendar(self):
        base = datetime.date(1999, 12, 30)
        talvek.basdat(base.day, base.month, base.year)
        for days in (0, 1, 2, 59, 60, 366, 10000, -1, -400):
            d = base + datetime.timedelta(days=days)
            with self.subTest(days=days):
                self.assertEqual(talvek.trfdat(days), (d.day, d.month, d.year))
                self.assertEqual(talvek.incdat(d.day, d.month, d.year), days)
                self.assertEqual(talvek.nwkday(d.day, d.month, d.year), d.isoweekday())

    def test_delglb_drops_the_base_date(self):
        talvek.basdat(1, 1, 2000)
        self.assertEqual(talvek.incdat(2, 1, 2000), 1)
        talvek.delglb()
        self.assertEqual(talvek.incdat(2, 1, 2000), 0)  # warns: no base date

    def test_fcha_uses_the_whole_80_byte_buffer(self):
        # Longer than 48 bytes; the exact text is compared with C above.
        text = talvek.fcha(1e60, 12)
        self.assertGreater(len(text), 60)
        self.assertEqual(text[-13], ".")
        self.assertEqual(talvek.fcha(3.14159, 3), "3.142")
        self.assertLessEqual(len(talvek.fcha(-1e300, 30)), 79)

    def test_upstr_returns_a_copy_and_leaves_the_argument(self):
        text = "Mixed case"
        self.assertEqual(talvek.upstr(text), "MIXED CASE")
        self.assertEqual(text, "Mixed case")
        self.assertEqual(talvek.upstr(""), "")
        self.assertEqual(talvek.upstr("grüße"), "GRüßE")  # only a..z change

    def test_trmlen_counts_bytes_of_the_text_in_its_character_code(self):
        self.assertEqual(talvek.trmlen("ab  "), 2)
        self.assertEqual(talvek.trmlen("é "), 1)  # one byte of STAN
        talvek.chacod("UTF8")
        try:
            self.assertEqual(talvek.trmlen("é "), 2)
        finally:
            talvek.chacod("STAN")

    def test_unit_switches_messages(self):
        code = ("import talvek\n"
                "talvek.errmod('AAAA', 'ON')\n"
                "talvek.unit(0)\n"
                "talvek.errmod('BBBB', 'ON')\n"
                "talvek.unit(7)\n"
                "talvek.errmod('CCCC', 'ON')\n")
        done = support.run_python(code)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("(AAAA)", done.stdout)
        self.assertNotIn("BBBB", done.stdout)
        self.assertIn("(CCCC)", done.stdout)
        self.assertIn(" <<<< Warning 2: Incorrect parameter in errmod!", done.stdout)

    def test_errdev_and_errfil_send_warnings_to_a_file(self):
        with tempfile.TemporaryDirectory() as tmp:
            code = ("import talvek\n"
                    "talvek.errfil('warn.txt')\n"
                    "talvek.errdev('FILE')\n"
                    "talvek.errmod('QQQQ', 'ON')\n")
            done = support.run_python(code, cwd=tmp)
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertNotIn("QQQQ", done.stdout)
            with open(os.path.join(tmp, "warn.txt"), encoding="latin-1") as f:
                self.assertIn("Incorrect parameter in errmod!   (QQQQ)", f.read())

    def test_thread_mode_in_a_child(self):
        code = ("import threading, talvek\n"
                "talvek.thrini(3)\n"
                "talvek.basdat(1, 1, 2000)\n"
                "seen = []\n"
                "t = threading.Thread(target=lambda: seen.append(talvek.incdat(2, 1, 2000)))\n"
                "t.start(); t.join()\n"
                "print(seen[0], talvek.incdat(2, 1, 2000))\n"
                "talvek.thrfin()\n")
        done = support.run_python(code)
        self.assertEqual(done.returncode, 0, done.stderr)
        # The other thread has a context of its own, without the base date.
        self.assertIn("No base date is defined with basdat", done.stdout)
        self.assertTrue(done.stdout.rstrip().endswith("0 1"), done.stdout)


if __name__ == "__main__":
    unittest.main()
