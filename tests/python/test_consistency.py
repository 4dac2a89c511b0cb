"""The data table of the module against the documented formats of the
module functions."""

import unittest

import documented_formats
import support

# Where the module knowingly differs from the documented form, and why.
DEVIATIONS = {
    # The routine upper-cases a copy of the script's text; the copy is the
    # method's result (the script's own text is never written).
    "upstr": ("s", "s", "textbuf"),
    # The UTF-8 text the routine writes is returned before its byte count;
    # the script's own text argument is never written.
    "intutf": ("Oisi", "si", "arrays"),
    # One triangle: the four lists are converted with three elements each
    # (a size hook), since the routine has no count to size them by.
    "zbftri": ("OOOO", "", "own"),
    # One triangle as well: tria3d and trifll have no count either.
    "tria3d": ("OOO", "", "own"),
    "trifll": ("OO", "", "own"),
    # The routine's value is a double and comes back as a Python float, as
    # documented; the unit "f" would first narrow it to single precision.
    "z3dpos": ("ddd", "d", "value"),
}


class ConsistencyTest(unittest.TestCase):
    def test_every_row_has_its_documented_formats(self):
        for row in support.table_rows():
            name = row["method"]
            with self.subTest(method=name):
                self.assertIn(name, documented_formats.FORMATS, "not a documented module function")
                args, results, family = DEVIATIONS.get(name, documented_formats.FORMATS[name])
                self.assertEqual(row["args"], args)
                self.assertIn(row["result"], results.split("|"))
                if family is not None:
                    self.assertEqual(row["family"], family)

    def test_method_names_occur_once(self):
        names = [row["method"] for row in support.table_rows()]
        self.assertEqual(len(names), len(set(names)))

    def test_routine_is_the_method_name_except_documented_aliases(self):
        aliases = {"vscl3d": "vltfil", "hpgmog": "hpgmod", "polar": "grafp"}
        for row in support.table_rows():
            with self.subTest(method=row["method"]):
                self.assertEqual(row["routine"], aliases.get(row["method"], row["method"]))


if __name__ == "__main__":
    unittest.main()
