"""setvar and the quick-plot variable table."""

import unittest

import support
import talvek

NAMES = ("ERASE H HNAME HSYMBL HTITLE INCMRK MARKER POLCRV T1 T2 T3 T4 X XAUTO XDIG XLAB XLEN "
         "XMAX XMIN XOR XPOS XRES XSCL XSTEP XTIC Y YAUTO YDIG YLAB YLEN YMAX YMIN YOR YPOS YRES "
         "YSCL YSTEP YTIC Z ZAUTO ZDIG ZLAB ZLEN ZMAX ZMIN ZOR ZSCL ZSTEP ZTIC X3LEN Y3LEN Z3LEN "
         "X3VIEW Y3VIEW Z3VIEW VTITLE CONSHD").split()
TEXTS = {"POLCRV", "T1", "T2", "T3", "T4", "X", "XLAB", "XSCL", "Y", "YLAB", "YSCL", "Z", "ZLAB",
         "ZSCL", "CONSHD"}
DOUBLES = {"XMAX", "XMIN", "XOR", "XSTEP", "YMAX", "YMIN", "YOR", "YSTEP", "ZMAX", "ZMIN", "ZOR",
           "ZSTEP", "X3LEN", "Y3LEN", "Z3LEN", "X3VIEW", "Y3VIEW", "Z3VIEW"}


def sample(name):
    return "text of " + name if name in TEXTS else 2.5 if name in DOUBLES else 7


class SetvarTest(unittest.TestCase):
    def test_all_57_names_store_their_kind(self):
        self.assertEqual(len(NAMES), 57)
        for name in NAMES:
            with self.subTest(name=name):
                self.assertIsNone(talvek.setvar(name, sample(name)))
                self.assertEqual(talvek._qp_var(name), sample(name))

    def test_names_in_any_case_and_the_script_text_stays(self):
        name = "xMin"
        talvek.setvar(name, -3.5)
        self.assertEqual(name, "xMin")
        self.assertEqual(talvek._qp_var("XMIN"), -3.5)
        self.assertEqual(talvek._qp_var("xmin"), -3.5)

    def test_int_is_accepted_for_a_double(self):
        talvek.setvar("YMIN", 0)
        value = talvek._qp_var("YMIN")
        self.assertEqual(value, 0.0)
        self.assertIsInstance(value, float)

    def test_text_is_replaced(self):
        talvek.setvar("T2", "first")
        talvek.setvar("T2", "second title, longer than the first")
        self.assertEqual(talvek._qp_var("T2"), "second title, longer than the first")
        talvek.setvar("T2", "")
        self.assertEqual(talvek._qp_var("T2"), "")

    def test_errors(self):
        cases = [
            (("NOSUCH", 1), ValueError, "undefined variable"),
            (("", 1), ValueError, "undefined variable"),
            (("XMI", 1.0), ValueError, "undefined variable"),
            (("XMIN ", 1.0), ValueError, "undefined variable"),
            ((5, 1), TypeError, "must be str"),
            (("XMIN", "low"), TypeError, "must be float"),
            (("XDIG", 1.5), TypeError, "must be int"),
            (("T1", 5), TypeError, "must be str"),
            (("XDIG", 2 ** 32), OverflowError, "32 bits"),
            (("T1", "a\0b"), ValueError, "embedded null character"),
            (("X\0MIN", 1.0), ValueError, "embedded null character"),
        ]
        for args, error, text in cases:
            with self.subTest(args=args):
                with self.assertRaises(error) as cm:
                    talvek.setvar(*args)
                self.assertIn(text, str(cm.exception))

    def test_wrong_kind_stores_nothing(self):
        talvek.setvar("XTIC", 3)
        with self.assertRaises(TypeError):
            talvek.setvar("XTIC", "many")
        self.assertEqual(talvek._qp_var("XTIC"), 3)

    def test_unset_variable_reads_none(self):
        done = support.run_python("import talvek\n"
                                  "print([talvek._qp_var(n) for n in ('ZOR', 'T1', 'XDIG')])\n"
                                  "talvek.setvar('T1', 'x')\n"
                                  "print(talvek._qp_var('T1'))\n")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout, "[None, None, None]\nx\n")
        with self.assertRaises(ValueError):
            talvek._qp_var("NOSUCH")


if __name__ == "__main__":
    unittest.main()
