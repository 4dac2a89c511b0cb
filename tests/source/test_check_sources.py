#!/usr/bin/env python3
"""The source-rule check on a small tree of its own: it names each kind of
break with its file and line, also where a device code hides under another
name, in a named constant, a class field, the device keyword, a comparison
over two lines or a file named like a format's, and leaves comments,
strings, the format files and the device table alone."""
import contextlib
import io
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import check_sources  # noqa: E402

FOUNDATION_OK = '#include "core/core.h"\n#include "talvek.h"\n#include <cmath>\n'

KERNEL = """\
// A comment may say ndev == 501 and device 801.
#include "core/core.h"
void a(PlotContext* ctx) {
  const char* s = "ndev < 101";
  if (qqdcls(ctx->core.ndev).flags & kDcPsFamily) return;
  const DeviceOps* o = qqdops(c.ndev);
  if (ctx->core.ndev == 511) return;
  const int dev = ctx->core.ndev;
  if (dev >= 501 && dev <= 600) return;
  switch (device) {
  }
  if (on(dev, {211, 221})) return;
  if (ctx->draw.pdops == &kSvgOps) return;
  if (801 == ndevice) return;
  if (x < 10) return;
}
"""

FORMAT = """\
#include "draw/device_ops.h"
void f(PlotContext* ctx) { if (ctx->core.ndev == 503) return; }
extern const DeviceOps kWidgetOps = {
    .name = "W",
};
"""


class CheckSourcesTest(unittest.TestCase):
    def make_tree(self, root, kernel=KERNEL, context_h=None, foundation=None):
        src = root / "src"
        for rel in ("core/core.h", "core/messages.cpp", "core/dates.cpp", "core/sort.cpp"):
            path = src / rel
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(FOUNDATION_OK)
        (src / "core/context.h").write_text(
            context_h or '#include "draw/draw_area.h"\n#include "core/core_area.h"\n')
        if foundation:
            for rel, text in foundation.items():
                (src / rel).write_text(text)
        (src / "draw").mkdir(exist_ok=True)
        (src / "formats").mkdir(exist_ok=True)
        (src / "draw/devices.cpp").write_text("int x(int ndev) { return ndev == 201 ? 1 : 0; }\n")
        (src / "formats/widget.cpp").write_text(FORMAT)
        (src / "draw/draw_area.h").write_text("struct DrawArea {};\n")
        (src / "axes").mkdir(exist_ok=True)
        (src / "axes/kernel.cpp").write_text(kernel)
        return src

    def run_check(self, src):
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            rc = check_sources.main(["--src", str(src)])
        return rc, out.getvalue().splitlines()

    def test_each_kind_of_branch_is_named_with_its_line(self):
        with tempfile.TemporaryDirectory() as tmp:
            rc, lines = self.run_check(self.make_tree(pathlib.Path(tmp)))
        self.assertEqual(rc, 1)
        self.assertEqual(lines, [
            "axes/kernel.cpp:7: reads the device code outside the device table",
            "axes/kernel.cpp:7: branches on a device code",
            "axes/kernel.cpp:8: reads the device code outside the device table",
            "axes/kernel.cpp:9: branches on a device code",
            "axes/kernel.cpp:10: branches on a device code",
            "axes/kernel.cpp:12: branches on a device code",
            "axes/kernel.cpp:13: names the operations table of a format",
            "axes/kernel.cpp:14: branches on a device code",
        ])

    def test_a_clean_tree_passes(self):
        clean = '#include "core/core.h"\nvoid a(PlotContext* ctx) { if (qqdflg(ctx, kDcScreen)) return; }\n'
        with tempfile.TemporaryDirectory() as tmp:
            rc, lines = self.run_check(self.make_tree(pathlib.Path(tmp), kernel=clean))
        self.assertEqual(rc, 0, lines)

    def test_foundation_files_include_no_higher_subsystem(self):
        clean = "void a() {}\n"
        bad = {
            "core/messages.cpp": '#include "core/core.h"\n#include "draw/pen.h"\n',
            "core/dates.cpp": '// #include "text/text.h" in a comment is no include\n#include "text/text.h"\n',
        }
        with tempfile.TemporaryDirectory() as tmp:
            src = self.make_tree(pathlib.Path(tmp), kernel=clean,
                                 context_h='#include "axes/axes.h"\n#include "text/text_area.h"\n',
                                 foundation=bad)
            rc, lines = self.run_check(src)
        self.assertEqual(rc, 1)
        self.assertEqual(sorted(lines), sorted([
            "core/context.h:1: foundation file includes axes/axes.h",
            "core/dates.cpp:2: foundation file includes text/text.h",
            "core/messages.cpp:2: foundation file includes draw/pen.h",
        ]))

    def test_every_file_of_core_is_foundation(self):
        # A file added to core/, also in a folder below it, is held to the
        # rule without being listed anywhere.
        with tempfile.TemporaryDirectory() as tmp:
            src = self.make_tree(pathlib.Path(tmp), kernel="void a() {}\n")
            (src / "core/extra").mkdir()
            (src / "core/extra/new_util.cpp").write_text('#include "core/core.h"\n#include "session/plot.h"\n')
            (src / "core/new_util.h").write_text('#pragma once\n#include "formats/svg.h"\n')
            rc, lines = self.run_check(src)
        self.assertEqual(rc, 1)
        self.assertEqual(lines, [
            "core/extra/new_util.cpp:2: foundation file includes session/plot.h",
            "core/new_util.h:2: foundation file includes formats/svg.h",
        ])

    def test_a_table_outside_the_formats_folder_makes_no_format_file(self):
        # Only the formats folder holds format files: a DeviceOps table
        # defined elsewhere does not allow its file to branch on codes.
        with tempfile.TemporaryDirectory() as tmp:
            src = self.make_tree(pathlib.Path(tmp), kernel="void a() {}\n")
            (src / "draw/stray.cpp").write_text(FORMAT)
            rc, lines = self.run_check(src)
        self.assertEqual(rc, 1)
        self.assertEqual(lines, [
            "draw/stray.cpp:2: reads the device code outside the device table",
            "draw/stray.cpp:2: branches on a device code",
            "draw/stray.cpp:3: names the operations table of a format",
        ])

    def check_files(self, files):
        """Runs the check on the small tree with a clean kernel and `files`
        (path relative to src -> text) added; the findings."""
        with tempfile.TemporaryDirectory() as tmp:
            src = self.make_tree(pathlib.Path(tmp), kernel="void a() {}\n")
            for rel, text in files.items():
                (src / rel).parent.mkdir(parents=True, exist_ok=True)
                (src / rel).write_text(text)
            return self.run_check(src)

    def test_a_format_file_hands_the_code_to_no_other_function(self):
        # The device code leaves a format file only through the device-table
        # queries and the functions of the format files, and is kept in no
        # field of a record; a variable made from it counts as the code. The callee compares it under a name of
        # its own (code, kind), which the hand-over already betrays.
        gadget = """\
#include "draw/device_ops.h"
int own_rule(int code) { return code == 503 ? 1 : 0; }
int gadget_open(PlotContext* ctx) {
  CoreArea& c = ctx->core;
  win_open(ctx, c.ndev, 1);
  const int kind = c.ndev - 600;
  const int copy = kind;
  picture(ctx,
          copy);
  own_rule(c.ndev);
  other_rule(c.ndev);
  win_open(ctx, qqdwin(c.ndev), c.ndev == 81);
  const int slot = qqdwin(c.ndev) - 1;
  const bool eps = c.ndev == 503;
  win_open(ctx, slot, eps);
  picture(ctx, qqdcls(c.ndev).picture);
  ctx->ptr.pwin->code = c.ndev - 72;
  ctx->ptr.pwin->eps = c.ndev == 503;
  return 0;
}
constexpr DeviceOps kGadgetOps = {.open = gadget_open};
"""
        kernel = """\
void win_open(PlotContext* ctx, int code, int large) { if (code == 81) return; }
void picture(PlotContext* ctx, int kind) { if (kind == 2) return; }
"""
        rc, lines = self.check_files({"formats/gadget.cpp": gadget, "screen/windows.cpp": kernel,
                                      "formats/widget.cpp": FORMAT + "int other_rule(int c) { return c; }\n"})
        self.assertEqual(rc, 1)
        self.assertEqual(lines, [
            "formats/gadget.cpp:5: hands the device code to win_open outside the format files",
            "formats/gadget.cpp:9: hands the device code to picture outside the format files",
            "formats/gadget.cpp:16: keeps the device code in the field code",
        ])

    def test_named_constants_and_comparisons_over_lines(self):
        kernel = """\
constexpr int kPdfDevice = 511;
void a(PlotContext* ctx, int dev, int device) {
  if (dev == kPdfDevice) return;
  if (device !=
      PDF_CODE) return;
  if (kScreenCode
      <= device) return;
  if (ctx->core.ndev
      == 511) return;
  if (qqdcls(
          ctx->core.ndev).flags & kDcScreen) return;
  const int n = qqdwin(ctx->core.ndev);
  if (n == 3 || dev->colour == kRed) return;
}
"""
        rc, lines = self.check_files({"axes/kernel.cpp": kernel})
        self.assertEqual(rc, 1)
        self.assertEqual(lines, [
            "axes/kernel.cpp:3: branches on a device code",
            "axes/kernel.cpp:4: branches on a device code",
            "axes/kernel.cpp:6: branches on a device code",
            "axes/kernel.cpp:8: reads the device code outside the device table",
            "axes/kernel.cpp:8: branches on a device code",
        ])

    def test_the_code_range_and_hatch_of_a_device_class(self):
        kernel = """\
void a(PlotContext* ctx) {
  if (qqdcls(ctx->core.ndev).lo == 0) return;
  const DeviceClass& cls = qqdcls(ctx->core.ndev);
  if (cls.hi > 500 || cls.driver < 4) return;
  auto* p = &qqdcls(ctx->core.ndev);
  const int first = p->lo;
  if (qqdcls(ctx->core.ndev).hatch > 0.0) return;
  const double own = qqdcls(ctx->core.ndev).hatch;
  if (qqdcls(ctx->core.ndev).flags & kDcPsFamily) return;
}
"""
        rc, lines = self.check_files({"plots/kernel.cpp": kernel})
        self.assertEqual(rc, 1)
        self.assertEqual(lines, [
            "plots/kernel.cpp:2: reads the code range of a device class",
            "plots/kernel.cpp:4: reads the code range of a device class",
            "plots/kernel.cpp:6: reads the code range of a device class",
            "plots/kernel.cpp:7: branches on the hatch of a device class",
        ])

    def test_the_device_keyword(self):
        kernel = """\
struct Area { char cdev[5]; };
void a(PlotContext* ctx) {
  CoreArea& c = ctx->core;
  if (std::strcmp(getmfl(), "PDF") == 0) return;
  if (std::strncmp(c.cdev, "PDF", 3) == 0) return;
  if (c.cdev[0] == 'P') return;
  qqwstr(ctx, 240, c.cdev);
}
"""
        rc, lines = self.check_files({"session/kernel.cpp": kernel})
        self.assertEqual(rc, 1)
        self.assertEqual(lines, [
            "session/kernel.cpp:4: asks for the device keyword",
            "session/kernel.cpp:4: branches on the device keyword",
            "session/kernel.cpp:5: branches on the device keyword",
            "session/kernel.cpp:6: branches on the device keyword",
        ])

    def test_a_file_is_a_format_file_by_its_table_not_its_name(self):
        # A file named like a format's (a companion of widget.cpp, a pdf_
        # file of the formats or the drawing folder) is held to the rule;
        # a new file that defines a table of its own is a format file
        # without being listed anywhere.
        branch = "bool g(const CoreArea& c) { return c.ndev != 511; }\n"
        gadget = ("bool g(const CoreArea& c) { return c.ndev != 511; }\n"
                  "static const DeviceOps kGadgetOps = {\n  .name = \"G\",\n};\n")
        rc, lines = self.check_files({"formats/widget_document.cpp": branch, "formats/pdf_extra.cpp": branch,
                                      "draw/pdf_extra.cpp": branch, "formats/gadget.cpp": gadget})
        self.assertEqual(rc, 1)
        self.assertEqual(lines, [
            "draw/pdf_extra.cpp:1: reads the device code outside the device table",
            "draw/pdf_extra.cpp:1: branches on a device code",
            "formats/pdf_extra.cpp:1: reads the device code outside the device table",
            "formats/pdf_extra.cpp:1: branches on a device code",
            "formats/widget_document.cpp:1: reads the device code outside the device table",
            "formats/widget_document.cpp:1: branches on a device code",
        ])

    def test_comments_and_strings_are_blanked_line_for_line(self):
        text = 'a // ndev == 1\n/* x\nndev < 2 */ b "ndev" \'n\'\n'
        blanked = check_sources.strip_code(text)
        self.assertEqual(blanked.count("\n"), text.count("\n"))
        self.assertNotIn("ndev", blanked)
        self.assertIn("b", blanked)


if __name__ == "__main__":
    unittest.main()
