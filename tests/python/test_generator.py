"""The generator of the method table: what it derives from the header and
the table, and the rows it refuses."""

import ast
import importlib.util
import os
import re
import tempfile
import textwrap
import unittest

import support

HEADER = """
#include <stdio.h>
#ifdef __cplusplus
extern "C" {
#endif
/* a comment; with a semicolon */
void plain1(int n, double x, const char *text);
int value1(int a, int *out1, double *out2);
void fill(const double *x, const int *v, int n, double *back, int m);
void grid(const double *z, int nx, int ny);
void icube(const int *v, int n, int m, int k);
void buf(double x, char *buffer);
void inplace(char *text);
void stream(FILE *fp);
void bytes(const unsigned char *data, int n);
void io(int *v);
int counted(double *x, int n, int *count);
void sized(const double *x, int n, double *out, int *count);
int bout(char *buffer, int n);
void bvoid(char *buffer, int n);
typedef void (*Callback)(int id);
void withcb(int id, void (*cb)(int));
typedef void (*Notify)(double *x, int n);
void setnot(Notify cb, const char *key);
int valnot(Notify cb);
void twonot(Notify a, Notify b);
void arrnot(Notify cb, const double *x, int n);
long oldtype(long x);
#ifdef __cplusplus
}
#endif
"""


def load_generator():
    path = os.path.join(os.environ["TALVEK_SOURCE_DIR"], "tools", "gen_binding.py")
    found = importlib.util.spec_from_file_location("gen_binding", path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


gen = load_generator()


class GeneratorTest(unittest.TestCase):
    def generate(self, *rows):
        with tempfile.TemporaryDirectory() as tmp:
            header = os.path.join(tmp, "h.h")
            table = os.path.join(tmp, "t.tsv")
            with open(header, "w") as f:
                f.write(HEADER)
            with open(table, "w") as f:
                f.write("# comment\n\n" + "".join(r + "\n" for r in rows))
            return gen.generate(header, table, "h.h")

    def refuse(self, row, text):
        with self.assertRaises(gen.TableError) as cm:
            self.generate(row)
        self.assertIn(text, str(cm.exception))

    def test_header_prototypes(self):
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "h.h")
            with open(path, "w") as f:
                f.write(HEADER)
            routines = gen.parse_header(path)
        self.assertEqual([p[0] for p in routines["fill"]["params"]], ["E", "J", "i", "D", "i"])
        self.assertEqual(routines["value1"]["ret"], "i")
        self.assertEqual(routines["stream"]["params"][0][:2], ("F", "FILE*"))
        self.assertIsNotNone(routines["withcb"]["reason"])
        self.assertIsNotNone(routines["oldtype"]["reason"])
        self.assertNotIn("Callback", routines)
        # A typedef'd function pointer is a callback parameter.
        self.assertEqual(routines["setnot"]["params"][0][:2], ("c", "Notify"))
        self.assertIsNone(routines["setnot"]["reason"])
        self.assertNotIn("Notify", routines)

    def test_good_rows(self):
        text = self.generate(
            "plain1\tplain1\tids\t-\tplain\tkeep",
            "value1\tvalue1\ti\tidi\tvalue\tkeep",
            "fill\tfill\tOOiOi\t-\tarrays-back\trelease",
            "grid\tgrid\tOii\t-\tarrays\trelease\tz[nx,ny]",
            "buf\tbuf\td\ts\ttextbuf\tkeep\tbuffer:40",
            "inplace\tinplace\ts\ts\ttextbuf\tkeep",
            "stream\tstream\ti\t-\town\tkeep",
            "bytes\tbytes\ts#i\t-\tbytes\tkeep",
            "io\tio\ti\ti\tvalue\tkeep\tv:inout",
            "counted\tcounted\tOi\ti\tarrays-back\tkeep\tx:back=count",
            "alias\tplain1\tids\t-\tplain\tkeep",
            "bout\tbout\ti\ts#i\tbytes\trelease\tbuffer:bytes",
            "sized\tsized\tOiO\ti\town\tkeep\tout[hook] out:back=count",
            "setnot\tsetnot\tOs\t-\tcallback\tkeep",
            "texts\tplain1\tids\t-\tplain\tkeep\ttext:text",
        )
        # A callable: the wrapper keeps it and lends the thunk the trampoline
        # of its type.
        self.assertIn("{kCallback, 'c', \"O\", 0, {-1, -1, -1}, -1, true, false, 0, -1, "
                      "&callback_Notify, false, \"cb\"},", text)
        self.assertIn("extern const CallbackDesc callback_Notify;", text)
        self.assertIn("setnot(reinterpret_cast<Notify>(a[0].fn), a[1].s);", text)
        self.assertIn('{"setnot", "Os", "", "callback", kFamCallback, false', text)
        # An array sized by the row's hook: the size index kDimHook (-2).
        self.assertIn("{kArrayBack, 'D', \"O\", 1, {-2, -1, -1}, 3, true, false, 0, -1, nullptr, false, "
                      "\"out\"},", text)
        self.assertIn("{kBytesOut, 't', \"\", 1, {1, -1, -1}, -1, true, true, 0, -1, nullptr, false, "
                      "\"buffer\"},", text)
        self.assertIn('{"alias", "ids", "", "plain", kFamPlain, false', text)
        # A text in the character code of chacod: flagged on its parameter.
        self.assertIn("{kIn, 's', \"s\", 0, {-1, -1, -1}, -1, true, false, 0, -1, nullptr, true, \"text\"},",
                      text)
        self.assertIn("extern const Hooks hook_stream;", text)
        self.assertIn("{kArrayIn, 'E', \"O\", 1, {2, -1, -1}", text)
        self.assertIn("{kArrayBack, 'D', \"O\", 1, {4, -1, -1}", text)
        self.assertIn("{kArrayIn, 'E', \"O\", 2, {1, 2, -1}", text)
        self.assertIn("{kTextBuf, 't', \"\", 0, {-1, -1, -1}, -1, true, true, 40, -1, nullptr, false, "
                      "\"buffer\"}", text)
        self.assertIn("{kArrayBack, 'D', \"O\", 1, {1, -1, -1}, 2,", text)
        self.assertIn("//   withcb: a function-pointer parameter", text)
        names = [line.split('"')[1] for line in text.splitlines()
                 if line.startswith("    {\"") and "METH_VARARGS" in line]
        self.assertEqual(names, sorted(names))

    def test_refused_rows(self):
        cases = [
            ("nosuch\tnosuch\t-\t-\tplain\tkeep", "not declared"),
            ("plain1\tplain1\tid\t-\tplain\tkeep", "has no more"),
            ("plain1\tplain1\tidsi\t-\tplain\tkeep", "has 4 units, the routine takes 3"),
            ("plain1\tplain1\tiis\t-\tplain\tkeep", "needs argument unit d"),
            ("plain1\tplain1\tids\ti\tplain\tkeep", "does not end with the routine's value"),
            ("value1\tvalue1\ti\tii\tvalue\tkeep", "needs result unit 'd'"),
            ("value1\tvalue1\ti\tidi\tplain\tkeep", "family 'plain'"),
            ("value1\tvalue1\ti\tidi\tvalue\tmaybe", "lock must be"),
            ("value1\tvalue1\ti\tidi\tfancy\tkeep", "unknown family"),
            ("buf\tbuf\td\ts\ttextbuf\tkeep", "needs a buffer size note"),
            ("grid\tgrid\tOii\t-\tarrays\tkeep\tz[nx,nope]", "no int input parameter"),
            ("grid\tgrid\tOii\t-\tarrays\tkeep\tq[nx]", "no parameter of the routine"),
            ("grid\tgrid\tOii\t-\tarrays\tkeep\tz:fast", "unknown note"),
            ("stream\tstream\ti\t-\tplain\tkeep", "needs family 'own'"),
            ("icube\ticube\tOiii\t-\tarrays\tkeep\tv[n,m,k]", "cubes are converted as doubles"),
            ("withcb\twithcb\tiO\t-\tcallback\tkeep", "cannot pass"),
            ("setnot\tsetnot\tOs\t-\tplain\tkeep", "needs family 'callback'"),
            ("setnot\tsetnot\tis\t-\tcallback\tkeep", "needs argument unit O"),
            ("valnot\tvalnot\tO\ti\tcallback\tkeep", "takes one callable"),
            ("twonot\ttwonot\tOO\t-\tcallback\tkeep", "takes one callable"),
            ("arrnot\tarrnot\tOOi\t-\tcallback\tkeep", "takes one callable"),
            ("plain1\tplain1\tids\t-\tcallback\tkeep", "takes one callable"),
            ("fill\tfill\tOOiOi\t-\tarrays\tkeep", "writes none back"),
            ("counted\tcounted\tOi\ti\tarrays-back\tkeep\tx:back=n", "no int output parameter"),
            ("Bad\tplain1\tids\t-\tplain\tkeep", "lowercase identifier"),
            ("plain1\tplain1\tiXs\t-\tplain\tkeep", "unknown format unit"),
            ("plain1\tplain1\tids", "columns"),
            ("bout\tbout\ti\tsi\tbytes\tkeep\tbuffer:bytes", "needs result unit 's#'"),
            ("bout\tbout\ti\ts#i\tvalue\tkeep\tbuffer:bytes", "needs family 'bytes'"),
            ("plain1\tplain1\tids\t-\tplain\tkeep\tn:text", "text note on 'n'"),
            ("bout\tbout\ti\ts#i\tbytes\tkeep\tbuffer:bytes buffer:text", "text note on 'buffer'"),
            ("plain1\tplain1\tids\t-\tplain\tkeep\treturn:text", "'return:text' needs"),
            ("plain1\tplain1\tids\t-\tplain\tkeep\ttext:text wtext", "either in the widget encoding"),
            ("bvoid\tbvoid\ti\ts#\tbytes\tkeep\tbuffer:bytes", "returns its length as int"),
            ("plain1\tplain1\tids\t-\tplain\tkeep\tn:bytes", "no char* parameter"),
            ("sized\tsized\tOiO\ti\tarrays-back\tkeep\tout[hook]", "whose hook sets it"),
            ("bout\tbout\ti\ts#i\town\tkeep\tbuffer:bytes buffer[hook]", "whose hook sets it"),
        ]
        for row, text in cases:
            with self.subTest(row=row):
                self.refuse(row, text)

    def test_duplicate_method(self):
        with self.assertRaises(gen.TableError) as cm:
            self.generate("plain1\tplain1\tids\t-\tplain\tkeep",
                          "plain1\tplain1\tids\t-\tplain\tkeep")
        self.assertIn("occurs twice", str(cm.exception))

    def test_module_table_generates(self):
        src = os.environ["TALVEK_SOURCE_DIR"]
        text = gen.generate(os.path.join(src, "include", "talvek.h"),
                            os.environ["TALVEK_BINDING_TABLE"])
        self.assertIn("const int kMethodCount = %d;" % len(support.table_rows()), text)


DOC_HEADER = """
/* ---- Section one ------------------------------------------------------ */

/* Alpha and beta: alpha draws, beta erases. */
void alpha(int n);
void beta(int n);

/* Gamma alone. */
void gamma1(void);

void delta(void);
/* ---- Section two, a heading over
   two lines --------------------------------------------------------------- */
void epsilon(void);
/* ---- Widgets ---------------------------------------------------------------
   A dialog: the text after the heading. */
int zeta(int id);
/* first comment */
/* second comment, the nearer one */
void eta(double x,
         double y);
// a line comment
void theta(void);
/* A callback: gets x and y. */
typedef void (*Cb)(double *x, double *y);
"""

# The comment format: a description, entries for the parameters (one entry
# may name several), "Returns:" and "Warnings:"; continuation lines are
# indented further than their entry's first line.
ENTRY_HEADER = """
/* Fits a line through the points. Call it inside an axis system; a mode: inside a
   line is no entry, nor is
   Default: a word that names no parameter.
   x, y: the points, in user coordinates.
   n: number of points.
   mode: "LINE" draws the line, "NONE" nothing;
         the default is "NONE".
     z: indented further, so it continues the entry of mode.
   a, b, r: slope, intercept and correlation.
   Returns: the number of points used.
   Warnings: 2 for an unknown mode. */
int fitter(const double *x, const double *y, int n, const char *mode, double *a, double *b,
           double *r);
/*
 * Star style: turns values over.
 *   x: the values.
 *   n: their count.
 *   y: only in the second prototype of the group.
 */
void turn1(double *x, int n);
void turn2(double *x, double *y, int n);
/* Two sizes of different types in one entry.
   nx, scale: columns and their scale. */
void mixed(int nx, double scale);
"""

ENTRY_ROWS = ["fitter\tfitter\tOOis\tdddi\tarrays\trelease",
              "turn1\tturn1\tOi\t-\tarrays-back\tkeep",
              "turn2\tturn2\tOOi\t-\tarrays-back\tkeep",
              "mixed\tmixed\tid\t-\tplain\tkeep"]

LEVEL_SOURCES = {
    "a.cpp": r"""
        // qqlevl(3, 3, "commented") in a comment does not count
        namespace {
        PlotContext* helper(const char* name) { return qqlevl(2, 3, name); }
        }  // namespace
        extern "C" void direct(int n) {
          const char* s = "qqlevl(0, 0, \"in a string\") {";
          PlotContext* ctx = qqlevl(1, 3, "direct");
        }
        extern "C" void viahelper(void) {
          if (PlotContext* ctx = helper("viahelper")) ctx->n = 1;
        }
        extern "C" void param(double x) { qqpctx("param")->x = x; }
        extern "C" void nocheck(void) { std::puts("{"); }
        extern "C" void callspublic(void) { direct(1); }
        extern "C" void several(const char* key) {
          PlotContext* ctx = qqlevl(0, 3, "several");
          if (key[0] == 'A' && !qqlevl(2, 3, "several")) return;
        }
        """,
    "sub/b.cpp": """
        static PlotContext* helper(const char* name) { return qqlevl(0, 1, name); }
        extern "C" void other(void) { helper("other"); }
        """,
}

OWN_FRAGMENT = '''\
"""The fragment's own docstring."""
def mine(a: int, b: _Floats = ..., /, *rest: float) -> None:
    """Mine: a and b.

    Levels: {levels:plain1}."""
'''


class DocumentationGenerator(unittest.TestCase):
    """How the generator documents the methods: the header's comments, the
    level checks of the library's sources, the docstrings in the C++ file
    and the stub."""

    def test_header_comments_document_their_group_of_prototypes(self):
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "h.h")
            with open(path, "w") as f:
                f.write(DOC_HEADER)
            docs, typedefs = gen.header_docs(path)
        self.assertEqual(docs["alpha"], "Alpha and beta: alpha draws, beta erases.")
        self.assertEqual(docs["beta"], docs["alpha"])
        self.assertEqual(docs["gamma1"], "Gamma alone.")
        # A blank line ends the group; a section heading documents nothing,
        # the text after it does.
        self.assertNotIn("delta", docs)
        self.assertNotIn("epsilon", docs)
        self.assertEqual(docs["zeta"], "A dialog: the text after the heading.")
        self.assertEqual(docs["eta"], "second comment, the nearer one")
        self.assertEqual(docs["theta"], "a line comment")
        self.assertEqual(docs["Cb"], "A callback: gets x and y.")
        self.assertEqual(typedefs["Cb"], ["x", "y"])

    def test_comment_entries_are_parsed_by_the_parameters_of_the_group(self):
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "h.h")
            with open(path, "w") as f:
                f.write(ENTRY_HEADER)
            docs, _ = gen.header_comments(path)
            descriptions, _ = gen.header_docs(path)
        fitter = docs["fitter"]
        self.assertEqual(fitter["text"], "Fits a line through the points. Call it inside an axis "
                                         "system; a mode: inside a line is no entry, nor is "
                                         "Default: a word that names no parameter.")
        self.assertEqual(descriptions["fitter"], fitter["text"])
        self.assertEqual(fitter["entries"], [
            (("x", "y"), "the points, in user coordinates."),
            (("n",), "number of points."),
            (("mode",), '"LINE" draws the line, "NONE" nothing; the default is "NONE". '
                        "z: indented further, so it continues the entry of mode."),
            (("a", "b", "r"), "slope, intercept and correlation."),
        ])
        self.assertEqual(fitter["returns"], "the number of points used.")
        self.assertEqual(fitter["warnings"], "2 for an unknown mode.")
        # A group shares its comment: the names of all its prototypes count.
        self.assertIs(docs["turn1"], docs["turn2"])
        self.assertEqual(docs["turn1"]["text"], "Star style: turns values over.")
        self.assertEqual([names for names, _ in docs["turn1"]["entries"]], [("x",), ("n",), ("y",)])
        self.assertIsNone(docs["turn1"]["returns"])

    def test_docstrings_tell_what_the_arguments_and_results_mean(self):
        with tempfile.TemporaryDirectory() as tmp:
            header = os.path.join(tmp, "h.h")
            table = os.path.join(tmp, "t.tsv")
            with open(header, "w") as f:
                f.write(ENTRY_HEADER)
            with open(table, "w") as f:
                f.write("".join(r + "\n" for r in ENTRY_ROWS))
            _, stub = gen.build(header, table, "h.h")
        doc = {n.name: ast.get_docstring(n) for n in ast.parse(stub).body if isinstance(n, ast.FunctionDef)}
        self.assertEqual(doc["fitter"].split("\n\n", 1)[1], "\n".join([
            "x, y: sequences of n floats \u2014 the points, in user coordinates.",
            "n: int \u2014 number of points.",
            'mode: str \u2014 "LINE" draws the line, "NONE" nothing; the default is',
            '  "NONE". z: indented further, so it continues the entry of mode.',
            "With n below 1 nothing is converted and the routine is not called; the",
            "results are then zeros.",
            "Returns (a, b, r, value): float, float, float, int.",
            "  a, b, r: slope, intercept and correlation.",
            "  the number of points used.",
            "Warnings: 2 for an unknown mode.",
        ]))
        self.assertIn("x: list of n floats, written back in place \u2014 the values.\n"
                      "n: int \u2014 their count.\nWith", doc["turn1"])
        self.assertIn("y: list of n floats, written back in place \u2014 only in the second", doc["turn2"])
        # One entry for arguments of different types: one line, each typed.
        self.assertIn("nx: int, scale: float \u2014 columns and their scale.", doc["mixed"])

    def test_levels_come_from_the_level_checks_of_the_sources(self):
        with tempfile.TemporaryDirectory() as tmp:
            for name, text in LEVEL_SOURCES.items():
                os.makedirs(os.path.dirname(os.path.join(tmp, name)), exist_ok=True)
                with open(os.path.join(tmp, name), "w") as f:
                    f.write(textwrap.dedent(text))
            names = ["direct", "viahelper", "param", "nocheck", "callspublic", "several", "other"]
            levels = gen.scan_levels(tmp, names)
            with self.assertRaises(gen.TableError) as cm:
                gen.scan_levels(tmp, ["direct", "ghost"])
        self.assertEqual(levels, {
            "direct": ((1, 3), ()),          # comments and strings do not count
            "viahelper": ((2, 3), ()),       # the helper of its own file
            "other": ((0, 1), ()),           # its file's helper of the same name
            "param": ("param", ()),
            "nocheck": (None, ()),
            "callspublic": ((1, 3), ()),     # the check of the routine it calls
            "several": ((0, 3), ((2, 3),)),  # some arguments meet a second check
        })
        self.assertIn("ghost", str(cm.exception))
        self.assertEqual(gen.level_line(((0, 3), ((2, 3),))),
                         "Levels: 0-3 (any); some arguments need levels 2-3.")
        self.assertEqual(gen.level_line(((2, 3), ((3, 3),))),
                         "Levels: 2-3 (inside an axis system); some arguments need level 3.")
        self.assertEqual(gen.level_line((None, ())), "Levels: 0-3 (any).")
        # A setting routine takes effect before tlvini too, but tlvini resets it.
        self.assertEqual(gen.level_line(("param", ())), "Levels: 1-3 (a call before tlvini gives "
                                                        "warning 3, and tlvini resets the setting).")
        # ... unless tlvini leaves the setting alone.
        for name in sorted(gen.KEPT_BY_TLVINI):
            self.assertEqual(gen.level_line(("param", ()), name),
                             "Levels: 1-3 (a call before tlvini gives warning 3, and the setting "
                             "holds for the plot).")

    def test_python_names_of_the_parameters(self):
        self.assertEqual([gen.python_name(n) for n in ("x", "from", "lambda", "None", "xor_")],
                         ["x", "from_", "lambda_", "None_", "xor_"])

    def test_docstrings_and_stub_of_the_rows(self):
        rows = ["fill\tfill\tOOiOi\t-\tarrays-back\trelease",
                "value1\tvalue1\ti\tidi\tvalue\tkeep",
                "counted\tcounted\tOi\ti\tarrays-back\tkeep\tx:back=count",
                "bout\tbout\ti\ts#i\tbytes\trelease\tbuffer:bytes",
                "setnot\tsetnot\tOs\t-\tcallback\tkeep",
                "texts\tplain1\tids\t-\tplain\tkeep\ttext:text",
                "grid\tgrid\tOii\t-\tarrays\trelease\tz[nx,ny]"]
        with tempfile.TemporaryDirectory() as tmp:
            header = os.path.join(tmp, "h.h")
            table = os.path.join(tmp, "t.tsv")
            with open(header, "w") as f:
                f.write(HEADER.replace("void grid(", "/* A grid. */\nvoid grid("))
            with open(table, "w") as f:
                f.write("".join(r + "\n" for r in rows))
            cpp, stub = gen.build(header, table, "h.h")
        defs = {n.name: n for n in ast.parse(stub).body if isinstance(n, ast.FunctionDef)}
        self.assertEqual(sorted(defs), ["bout", "counted", "fill", "grid", "setnot", "texts", "value1"])
        doc = {name: ast.get_docstring(node) for name, node in defs.items()}
        # Without the sources the docstrings tell no levels.
        self.assertFalse(any("Levels" in d for d in doc.values()))
        # The fixture's first comment documents every prototype up to grid.
        self.assertEqual(doc["fill"], "a comment; with a semicolon\n\n"
                                      "x: sequence of n floats\n"
                                      "v: sequence of n ints\n"
                                      "n: int\n"
                                      "back: list of m floats, written back in place\n"
                                      "m: int\n"
                                      "With n or m below 1 nothing is converted and the routine is not called.\n"
                                      "Returns None.")
        self.assertEqual(ast.unparse(defs["fill"].args),
                         "x: _Floats, v: _Ints, n: int, back: _FloatList, m: int, /")
        self.assertIn("Returns (out1, out2, value): int, float, int.", doc["value1"])
        self.assertEqual(ast.unparse(defs["value1"].returns), "tuple[int, float, int]")
        self.assertIn("x: list of n floats, written back in place: the first count items", doc["counted"])
        self.assertIn("Returns count: int.", doc["counted"])
        self.assertIn("Returns (buffer, length): bytes, int.", doc["bout"])
        self.assertIn("cb: callable(x, n)", doc["setnot"])
        self.assertEqual(ast.unparse(defs["setnot"].args.posonlyargs[0].annotation), "Callable[..., Any]")
        self.assertIn("Calls the library routine plain1.", doc["texts"])
        self.assertIn("text: str (in the character code of chacod)", doc["texts"])
        self.assertTrue(doc["grid"].startswith("A grid.\n\nz: matrix of nx by ny floats"), doc["grid"])
        self.assertEqual(ast.unparse(defs["grid"].args.posonlyargs[0].annotation), "_FloatMatrix")
        # The C++ file holds the same docstring after the text signature, as
        # literals that a C compiler reads as Python reads a bytes literal.
        for name, signature in (("fill", "fill(x, v, n, back, m, /)"), ("grid", "grid(z, nx, ny, /)"),
                                ("value1", "value1(a, /)")):
            with self.subTest(method=name):
                m = re.search(r'\{"%s", m_%s, METH_VARARGS,\n((?:\s*"(?:[^"\\]|\\.)*"\n?)+)\}' % (name, name),
                              cpp)
                literal = b"".join(ast.literal_eval("b" + part)
                                   for part in re.findall(r'"(?:[^"\\]|\\.)*"', m.group(1)))
                self.assertEqual(literal.decode("utf-8"), signature + "\n--\n\n" + doc[name])

    def test_c_literals_carry_any_text(self):
        text = 'line "one" \\ back\nzwei: \u00e4\u00f6\u00fc \u20ac\n\n\x01 end 0'
        literal = gen.c_text(text)
        parts = re.findall(r'"(?:[^"\\]|\\.)*"', literal)
        self.assertEqual(b"".join(ast.literal_eval("b" + p) for p in parts).decode("utf-8"), text)
        self.assertTrue(all(32 <= ord(c) < 127 or c == "\n" for c in literal))

    def test_own_functions_come_from_their_stub_fragment(self):
        levels = {"plain1": ((1, 3), ())}

        def parse(source):
            with tempfile.TemporaryDirectory() as tmp:
                path = os.path.join(tmp, "own.pyi")
                with open(path, "w") as f:
                    f.write(source)
                return gen.parse_own(path, levels)

        [(name, doc, stub)] = parse(OWN_FRAGMENT)
        self.assertEqual(name, "mine")
        self.assertEqual(doc, "mine(a, b=..., /, *rest)\n--\n\nMine: a and b.\n\nLevels: 1-3 (inside a plot).")
        node = ast.parse(stub).body[0]
        self.assertEqual(ast.unparse(node.args), "a: int, b: _Floats=..., /, *rest: float")
        self.assertEqual(ast.get_docstring(node), doc.split("--\n\n", 1)[1])
        cases = [
            ('def f(a: int) -> None:\n    """Doc."""\n', "positional arguments only"),
            ('def f(a: int, /) -> None:\n    pass\n', "no docstring"),
            ('def f(a: int, /):\n    """Doc."""\n', "no return type"),
            ('def f() -> None:\n    """{levels:nosuch}."""\n', "names no routine"),
            ('x = 1\n', "only function definitions"),
        ]
        for source, text in cases:
            with self.subTest(source=source):
                with self.assertRaises(gen.TableError) as cm:
                    parse(source)
                self.assertIn(text, str(cm.exception))


if __name__ == "__main__":
    unittest.main()
