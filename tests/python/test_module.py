"""The module object, its method table and the parsing of arguments."""

import importlib
import sys
import unittest

import support
import talvek


class ImportTest(unittest.TestCase):
    def test_import_twice_gives_the_same_module(self):
        again = importlib.import_module("talvek")
        self.assertIs(again, talvek)
        import talvek as third  # noqa: F401  (a plain second import statement)
        self.assertIs(third, talvek)
        self.assertIs(sys.modules["talvek"], talvek)

    def test_import_touches_no_library_state(self):
        # thrini tells when a routine has made a context before it; after a
        # bare import it must be silent, after a routine it must complain.
        quiet = support.run_python("import talvek\ntalvek.thrini(2)\ntalvek.thrfin()\n")
        self.assertEqual(quiet.returncode, 0, quiet.stderr)
        self.assertEqual(quiet.stdout, "")
        loud = support.run_python("import talvek\ntalvek.basdat(1, 1, 2000)\ntalvek.thrini(2)\n"
                                  "talvek.thrfin()\n")
        self.assertEqual(loud.returncode, 0, loud.stderr)
        self.assertIn(">>>> A TALVEK routine is called before thrini!", loud.stdout)

    def test_every_row_is_a_function_and_the_table_matches_the_data_table(self):
        rows = support.table_rows()
        compiled = {m[0]: m for m in talvek._methods()}
        self.assertEqual(sorted(compiled), sorted(r["method"] for r in rows))
        for r in rows:
            with self.subTest(method=r["method"]):
                self.assertTrue(callable(getattr(talvek, r["method"])))
                self.assertEqual(compiled[r["method"]],
                                 (r["method"], r["routine"], r["args"], r["result"], r["family"],
                                  r["lock"]))
        self.assertTrue(callable(talvek.setvar))

    def test_method_table_is_in_alphabetical_order(self):
        names = [m[0] for m in talvek._methods()]
        self.assertEqual(names, sorted(names))


class ArgumentTest(unittest.TestCase):
    def setUp(self):
        talvek.delglb()

    def test_keyword_arguments_raise_type_error_for_every_method(self):
        for name, _, args, *_ in talvek._methods():
            with self.subTest(method=name):
                with self.assertRaisesRegex(TypeError, "keyword"):
                    getattr(talvek, name)(x=1)
        with self.assertRaisesRegex(TypeError, "keyword"):
            talvek.setvar(name="XMIN", value=1.0)

    def test_wrong_argument_counts(self):
        cases = [
            (talvek.delglb, (1,), "delglb() takes no arguments (1 given)"),
            (talvek.thrfin, (None,), "thrfin() takes no arguments (1 given)"),
            (talvek.basdat, (1, 1), "basdat() takes exactly 3 arguments (2 given)"),
            (talvek.thrini, (), "thrini() takes exactly 1 argument (0 given)"),
            (talvek.linfit, ([1], [1], 1, "NONE", 5), "linfit() takes exactly 4 arguments (5 given)"),
            (talvek.setvar, ("XMIN",), "setvar() takes exactly 2 arguments (1 given)"),
        ]
        for func, args, message in cases:
            with self.subTest(message=message):
                with self.assertRaises(TypeError) as cm:
                    func(*args)
                self.assertEqual(str(cm.exception), message)

    def test_argument_types(self):
        cases = [
            (talvek.basdat, (1.0, 1, 2000), TypeError, "argument 1 must be int, not float"),
            (talvek.basdat, (1, "1", 2000), TypeError, "argument 2 must be int, not str"),
            (talvek.basdat, (1, 1, None), TypeError, "argument 3 must be int, not NoneType"),
            (talvek.fcha, ("1.5", 2), TypeError, "argument 1 must be float, not str"),
            (talvek.errdev, (1,), TypeError, "argument 1 must be str, not int"),
            (talvek.errdev, (b"CONS",), TypeError, "argument 1 must be str, not bytes"),
            (talvek.trmlen, ("a\0b",), ValueError, "embedded null character"),
            (talvek.basdat, (2 ** 31, 1, 2000), OverflowError, "does not fit in 32 bits"),
            (talvek.basdat, (1, -2 ** 31 - 1, 2000), OverflowError, "does not fit in 32 bits"),
            (talvek.incdat, (1, 1, 2 ** 64), OverflowError, "does not fit in 32 bits"),
            (talvek.fcha, (10 ** 400, 2), OverflowError, "too large"),
        ]
        for func, args, error, text in cases:
            with self.subTest(func=func.__name__, args=args):
                with self.assertRaises(error) as cm:
                    func(*args)
                self.assertIn(text, str(cm.exception))

    def test_integer_limits_bools_and_index_objects_are_accepted(self):
        self.assertEqual(talvek.trfdat(2 ** 31 - 1), (0, 0, 0))  # no base date: warns, zeros
        self.assertEqual(talvek.trfdat(-2 ** 31), (0, 0, 0))
        talvek.basdat(True, 1, 2000)  # a bool is an int: day 1
        self.assertEqual(talvek.incdat(2, 1, 2000), 1)

        class Index:
            def __index__(self):
                return 2

        self.assertEqual(talvek.incdat(Index(), 1, 2000), 1)
        self.assertEqual(talvek.fcha(2, 1), "2.0")  # an int where a float is expected

    def test_failed_parse_calls_nothing(self):
        talvek.basdat(1, 1, 2000)
        with self.assertRaises(OverflowError):
            talvek.basdat(1, 1, 2 ** 40)
        self.assertEqual(talvek.incdat(1, 1, 2001), 366)  # base date unchanged


if __name__ == "__main__":
    unittest.main()
