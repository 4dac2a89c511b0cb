#!/usr/bin/env python3
"""The layer check on a small tree and layer order of its own: it names each
include that goes up the order with its file and line, finds cycles through
several folders, resolves includes relative to the including file, treats
the area headers as the lowest folder's and leaves comments alone."""
import contextlib
import io
import pathlib
import sys
import tempfile
import textwrap
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import check_layers  # noqa: E402

ORDER = textwrap.dedent("""\
    # Architecture

    Some text before the order.

    ```layers
    core             # the foundation
    draw
    text
    binding installer
    ```

    ```text
    other
    block
    ```
    """)

# A tree that is a hierarchy: every include goes down the order, the
# foundation's context.h includes the area headers, the area headers include
# each other, and a comment or a string may name any header.
CLEAN = {
    "core/context.h": '#pragma once\n#include "draw/draw_area.h"\n#include "text/text_area.h"\n',
    "core/core.h": '#pragma once\n#include "core/context.h"\n#include <cstdio>\n',
    "core/messages.cpp": ('#include "core.h"\n'
                          '// #include "text/text.h" in a comment is no include\n'
                          '/*\n#include "draw/pen.h"\n*/\n'
                          'const char* s = "#include \\"text/text.h\\"";\n'),
    "draw/draw_area.h": '#pragma once\n#include <cstdint>\n#include "text/text_area.h"\n',
    "draw/pen.h": '#pragma once\n#include "core/context.h"\n',
    "draw/pen.cpp": '#include "pen.h"\n#include "core/core.h"\n#include "talvek.h"\n#include "generated.inc"\n',
    "text/text_area.h": '#pragma once\n#include "core/core.h"\n',
    "text/text.cpp": '#include "../draw/pen.h"\n#include "draw/draw_area.h"\n',
    "binding/module.cpp": '#include "text/text_area.h"\n#include "draw/pen.h"\n',
    "installer/main.cpp": '#include "core/core.h"\n',
}


class CheckLayersTest(unittest.TestCase):
    def make_tree(self, root, files, order=ORDER):
        src = root / "src"
        for rel, text in files.items():
            path = src / rel
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        doc = root / "ARCHITECTURE.md"
        doc.write_text(order)
        return src, doc

    def run_check(self, src, doc):
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            rc = check_layers.main(["--src", str(src), "--order", str(doc)])
        return rc, out.getvalue().splitlines()

    def test_a_hierarchy_passes(self):
        with tempfile.TemporaryDirectory() as tmp:
            rc, lines = self.run_check(*self.make_tree(pathlib.Path(tmp), CLEAN))
        self.assertEqual(rc, 0, lines)
        self.assertEqual(lines, ["layers: every include goes down the order core < draw < text < binding installer"])

    def test_each_include_up_the_order_is_named_with_its_line(self):
        files = dict(CLEAN)
        files.update({
            # The foundation calls up; a relative include climbs to a higher
            # folder; a folder includes one of its own layer.
            "core/messages.cpp": '#include "core.h"\n#include "draw/pen.h"\n',
            "draw/pen.cpp": '#include "pen.h"\n\n  #  include "../text/text.h"\n',
            "text/text.h": "#pragma once\n",
            "binding/module.cpp": '#include "installer/setup.h"\n',
            "installer/setup.h": "#pragma once\n",
            # An area header counts as the foundation's: it may not include
            # the rest of its own folder.
            "draw/draw_area.h": '#pragma once\n#include "draw/pen.h"\n',
        })
        with tempfile.TemporaryDirectory() as tmp:
            rc, lines = self.run_check(*self.make_tree(pathlib.Path(tmp), files))
        self.assertEqual(rc, 1)
        self.assertEqual(lines, [
            "binding/module.cpp:1: binding includes installer/setup.h, which is not below it in the layer order",
            "core/messages.cpp:2: core includes draw/pen.h, which is not below it in the layer order",
            "draw/draw_area.h:2: area header includes draw/pen.h, which is not below it in the layer order",
            "draw/pen.cpp:3: draw includes text/text.h, which is not below it in the layer order",
            "cycle: core, draw, text include each other",
        ])

    def test_a_cycle_through_several_folders_is_found(self):
        # draw -> core and text -> draw go down; core -> text closes a
        # cycle through all three, which no pair of folders shows alone.
        files = dict(CLEAN)
        files["core/messages.cpp"] = '#include "text/text_area.h"\n#include "text/text.h"\n'
        files["text/text.h"] = '#pragma once\n#include "draw/pen.h"\n'
        with tempfile.TemporaryDirectory() as tmp:
            rc, lines = self.run_check(*self.make_tree(pathlib.Path(tmp), files))
        self.assertEqual(rc, 1)
        self.assertEqual(lines, [
            "core/messages.cpp:2: core includes text/text.h, which is not below it in the layer order",
            "cycle: core, draw, text include each other",
        ])

    def test_the_order_names_every_folder(self):
        files = dict(CLEAN)
        files["plots/bars.cpp"] = '#include "core/core.h"\n'
        order = ORDER.replace("binding installer", "binding installer\nwidgets")
        with tempfile.TemporaryDirectory() as tmp:
            rc, lines = self.run_check(*self.make_tree(pathlib.Path(tmp), files, order))
        self.assertEqual(rc, 1)
        self.assertEqual(lines, [
            "plots/: folder is not in the layer order",
            "widgets/: folder of the layer order does not exist",
        ])

    def test_a_broken_order_is_refused(self):
        cases = [
            ("no block", "# Architecture\n\n```text\ncore\n```\n", "no ```layers block"),
            ("empty block", "```layers\n# nothing\n```\n", "names no folder"),
            ("a folder twice", "```layers\ncore\ndraw core\n```\n", "folder core is named twice"),
        ]
        for name, order, message in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as tmp:
                rc, lines = self.run_check(*self.make_tree(pathlib.Path(tmp), CLEAN, order))
                self.assertEqual(rc, 1)
                self.assertEqual(len(lines), 1, lines)
                self.assertIn(message, lines[0])

    def test_comments_are_blanked_line_for_line_and_strings_kept(self):
        text = 'a // x\n/* #include "b"\n*/ #include "c.h" "d/*e*/"\n'
        blanked = check_layers.strip_comments(text)
        self.assertEqual(blanked.count("\n"), text.count("\n"))
        self.assertNotIn('"b"', blanked)
        self.assertIn('#include "c.h" "d/*e*/"', blanked)


if __name__ == "__main__":
    unittest.main()
