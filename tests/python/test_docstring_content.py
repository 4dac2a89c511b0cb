"""What the docstrings tell a reader who has no other document: every
routine has a description, the argument lines say what the arguments mean
and not only their types, the module has a docstring of its own, and the
keyword lists of metafl and setpag are complete against the tables of the
library's sources."""

import inspect
import os
import re
import unittest

import talvek

SOURCE = os.environ["TALVEK_SOURCE_DIR"]
MEANING = " \u2014 "


def body(name):
    """A method's docstring without its text signature."""
    doc = getattr(talvek, name).__doc__
    return doc.split("\n--\n\n", 1)[1] if "\n--\n\n" in doc else doc


def argument_lines(name):
    """The argument lines of a method's docstring, each with its
    continuation lines joined: the lines of its last paragraph that begin
    with names of its parameters, then ": "."""
    params = set(inspect.signature(getattr(talvek, name)).parameters)
    out = []
    for line in body(name).split("\n\n")[-1].split("\n"):
        if line.startswith("  ") and out and out[-1] is not None:
            out[-1] += " " + line.strip()
            continue
        head = line.split(": ", 1)[0] if ": " in line else ""
        names = head.split(", ") if head else []
        out.append(line if names and all(n in params for n in names) else None)
    return [line for line in out if line is not None]


def table_keys(path, table):
    """The quoted keys of one table of a source file, trailing blanks cut."""
    with open(os.path.join(SOURCE, path), encoding="utf-8") as f:
        text = f.read()
    m = re.search(r"\b%s\[\]\s*=\s*\{(.*?)\n\};" % table, text, re.S)
    return [k.rstrip() for k in re.findall(r'\{"([^"]*)"', m.group(1))]


class Content(unittest.TestCase):
    def test_every_routine_has_a_description(self):
        missing = []
        for method, routine, *_ in talvek._methods():
            first = body(method).split("\n\n", 1)
            if len(first) < 2 or first[0].startswith("Calls the library routine") or not first[0].strip():
                missing.append(routine)
        self.assertEqual(missing, [], "%d routines without a description" % len(missing))

    def test_nine_in_ten_argument_lines_say_what_the_arguments_mean(self):
        lines, bare = 0, []
        for method, *_ in talvek._methods():
            for line in argument_lines(method):
                lines += 1
                meaning = line.split(MEANING, 1)[1].strip() if MEANING in line else ""
                if not meaning:
                    bare.append("%s: %s" % (method, line))
        self.assertGreater(lines, 1000)
        self.assertLessEqual(len(bare) * 10, lines,
                             "%d of %d argument lines tell only the type, e.g.\n%s"
                             % (len(bare), lines, "\n".join(bare[:40])))

    def test_the_argument_lines_are_found_as_written(self):
        # The reader of the argument lines above, on lines of known layout.
        self.assertEqual(argument_lines("metafl")[0].split(":")[0], "format")
        self.assertEqual(argument_lines("curve")[0].split(":")[0], "x, y")

    def test_metafl_names_every_output_keyword(self):
        keys = table_keys("src/draw/devices.cpp", "kDeviceTable")
        self.assertIn("PNG", keys)
        self.assertIn("SVG", keys)
        doc = body("metafl")
        missing = [k for k in keys if '"%s"' % k not in doc]
        self.assertEqual(missing, [])

    def test_setpag_names_every_page_format_in_both_orientations(self):
        keys = table_keys("src/session/page.cpp", "kPageFormats")
        self.assertIn("DA4L", keys)
        doc = body("setpag")
        missing = [k for key in keys for k in (key, key[:3] + "P") if '"%s"' % k not in doc]
        self.assertEqual(missing, [])

    def test_the_module_has_a_docstring_with_the_levels_and_the_guide(self):
        doc = talvek.__doc__
        self.assertIsNotNone(doc)
        for word in ("metafl", "tlvini", "graf", "endgrf", "tlvfin", "docs/guide.md"):
            self.assertIn(word, doc)
        self.assertLess(doc.index("tlvini"), doc.index("endgrf"))
        self.assertLess(doc.index("endgrf"), doc.index("tlvfin"))


if __name__ == "__main__":
    unittest.main()
