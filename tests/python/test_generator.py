"""The generator of the method table: what it derives from the header and
the table, and the rows it refuses."""

import importlib.util
import os
import tempfile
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


if __name__ == "__main__":
    unittest.main()
