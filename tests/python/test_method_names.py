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

# Functions whose routines are being built elsewhere and are not merged
# into this branch yet (shaded surfaces and vertex arrays; 3-D arrows,
# vector fields and cell plots; 3-D curves and bars; triangle and 3-D
# filled contours, 3-D stream lines and isosurfaces; widget options,
# setters, getters, lists, dialogs and tables; the quick surface plots).
# Empty this list when that work is merged: every name must then exist.
NOT_YET_MERGED = frozenset("""
surshd surshc surtri surfcp tria3d trifll triflc vtx3d vtxc3d vtxn3d
vectr3 field field3d vecfld vecf3d vecmat vecmat3d
crvmat crvqdr crvt3d crvtri cross
curv3d curv4d curve3 curvx3 curvy3 thkc3d bars3d
confll conshd3d stream3d stmtri stmpts3d suriso isopts
dwgbut dwgerr dwgfil dwglis dwgmsg dwgtxt msgbox
gwgatt gwgbox gwgfil gwgflt gwgint gwglis gwgsiz gwgtbf gwgtbi gwgtbl gwgtbs
itmcat itmcnt itmncat itmstr
swgatt swgbgd swgbox swgbut swgclr swgdrw swgfgd swgfil swgflt swgfnt swgfoc swghlp
swgint swgiop swgjus swglis swgmix swgmrg swgoff swgopt swgpop swgpos swgray swgscl
swgsiz swgspc swgstp swgtbf swgtbi swgtbl swgtbs swgtit swgtxt swgtyp swgval swgwin swgwth
wgbox wgdlis wglis wgtbl
qplsur plot3 surface surshade
""".split())


def module_functions():
    talvek = __import__("talvek")
    return {name for name in dir(talvek)
            if not name.startswith("__") and callable(getattr(talvek, name))}


class MethodNames(unittest.TestCase):
    def test_every_documented_function_exists(self):
        documented = set(documented_formats.FORMATS) | OWN_FUNCTIONS
        missing = sorted(documented - module_functions() - NOT_YET_MERGED)
        self.assertEqual(missing, [], "documented functions missing from the module")

    def test_no_function_beyond_the_documented_ones(self):
        documented = set(documented_formats.FORMATS) | OWN_FUNCTIONS | TEST_HOOKS
        self.assertEqual(sorted(module_functions() - documented), [])

    def test_not_yet_merged_names_are_documented_and_really_missing(self):
        # The list only excuses names that are documented and still absent:
        # a name that arrives must leave the list, a typo cannot hide one.
        documented = set(documented_formats.FORMATS) | OWN_FUNCTIONS
        self.assertEqual(sorted(NOT_YET_MERGED - documented), [])
        self.assertEqual(sorted(NOT_YET_MERGED & module_functions()), [])

    def test_every_table_row_is_a_module_function(self):
        functions = module_functions()
        for row in support.table_rows():
            with self.subTest(method=row["method"]):
                self.assertIn(row["method"], functions)


if __name__ == "__main__":
    unittest.main()
