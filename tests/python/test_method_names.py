"""The functions of the module against the documented list of module
functions (documented_formats.FORMATS, plus the binding's own quick plots
and setvar)."""

import unittest

import documented_formats
import support

# The binding's own functions: quick plots and the variable table.
OWN_FUNCTIONS = frozenset("plot scattr plot3 surf3 surface surshade contour conshade setvar".split())

# Functions for tests and tools only (leading underscore).
TEST_HOOKS = frozenset("_methods _qp_var _fire_callback".split())


def module_functions():
    talvek = __import__("talvek")
    return {name for name in dir(talvek)
            if not name.startswith("__") and callable(getattr(talvek, name))}


class MethodNames(unittest.TestCase):
    def test_every_documented_function_exists(self):
        documented = set(documented_formats.FORMATS) | OWN_FUNCTIONS
        missing = sorted(documented - module_functions())
        self.assertEqual(missing, [], "documented functions missing from the module")

    def test_no_function_beyond_the_documented_ones(self):
        documented = set(documented_formats.FORMATS) | OWN_FUNCTIONS | TEST_HOOKS
        self.assertEqual(sorted(module_functions() - documented), [])

    def test_every_table_row_is_a_module_function(self):
        functions = module_functions()
        for row in support.table_rows():
            with self.subTest(method=row["method"]):
                self.assertIn(row["method"], functions)


if __name__ == "__main__":
    unittest.main()
